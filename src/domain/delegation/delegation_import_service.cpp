#include "domain/delegation/delegation_import_service.h"

#include "core/exceptions.h"
#include "core/utils/german_text.h"
#include "data/database/tables/settings_table.h"
#include "data/database/tables/members_table.h"
#include "domain/common/text_rules.h"
#include "domain/delegation/call_list_files.h"
#include "domain/members/listed_members.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace tavrel {

namespace {

DataMode otherMode(DataMode mode)
{
    return mode.isElectionUnit() ? DataMode::localGroup : DataMode::electionUnit;
}

[[noreturn]] void refuseOtherMode(DataMode listMode, DataMode mode)
{
    throw TransferRefused(QStringLiteral("Diese Anrufliste gehört zur %1, geöffnet ist die %2. Bitte zuerst zur %1 "
                                      "wechseln; es wurde nichts übernommen.")
                           .arg(dataModeListName(listMode), dataModeListName(mode)));
}

// The readers refuse a list whose member number breaks the rule of member numbers; a
// list that reached the screen another way (a kept list, one built in the program) is
// refused here, naming the member, before the phone list could store the number.
void refuseBrokenMemberNumbers(const QList<CallListMember>& members)
{
    for (qsizetype i = 0; i < members.size(); ++i) {
        const CallListMember& member = members[i];
        if (!member.hasMemberId())
            continue;
        if (const std::optional<QString> problem = memberNumberProblem(*member.memberId))
            throw TransferRefused(QStringLiteral("Mitglied %1 (%2): %3 Es wurde nichts übernommen.")
                                      .arg(QString::number(i + 1), visibleControlCharacters(member.displayName()),
                                           *problem));
    }
}

// The delegate of the mode whose name equals `name` in any letter case.
std::optional<qint64> delegateNamed(const DelegateService& delegates, const QString& name, DataMode mode)
{
    const QString wanted = name.toLower();
    for (const DelegateData& delegate : delegates.getAllDelegates(mode))
        if (delegate.name.toLower() == wanted)
            return delegate.id;
    return std::nullopt;
}

} // namespace

int TransferPlan::markedCount() const
{
    return int(std::count_if(candidates.begin(), candidates.end(), [](const CallListMember& m) { return m.hasMark(); }));
}

QString TransferPlan::confirmationText() const
{
    QString text = germanCountOf(candidates.size(), QStringLiteral("Mitglied wird"), QStringLiteral("Mitglieder werden"))
        + QStringLiteral(" dem Delegierten zugeordnet.");
    if (const int marked = markedCount(); marked > 0)
        text += QStringLiteral("\nDavon ") + germanCount(marked)
                + QStringLiteral(" mit Anruf-Status (erreicht/nicht erreicht).");
    if (!unlisted.isEmpty())
        text += QStringLiteral("\nDavon ") + germanCount(unlisted.size())
                + QStringLiteral(" nicht in der Mitgliederliste.");
    if (!delegateExists)
        text += QStringLiteral("\nDer Delegierte \u201E%1\u201C wird neu angelegt.").arg(delegateName);
    return text;
}

QString TransferCounts::noticeText() const
{
    QStringList parts{germanCount(assigned) + QStringLiteral(" zugeordnet")};
    if (calls > 0)
        parts << germanCountOf(calls, QStringLiteral("Anruf"), QStringLiteral("Anrufe"));
    if (replaced > 0)
        parts << germanCount(replaced) + QStringLiteral(" ersetzt");
    if (kept > 0)
        parts << germanCount(kept) + QStringLiteral(" behalten");
    if (unlisted > 0)
        parts << germanCount(unlisted) + QStringLiteral(" nicht in der Mitgliederliste");
    return parts.join(QStringLiteral(" · "));
}

DelegationImportService::DelegationImportService(std::shared_ptr<AppDatabase> database, const Clock& clock)
    : DatabaseService(database), m_delegates(database, clock), m_phoneList(database, clock)
{
}

std::optional<CallList> DelegationImportService::loadSavedState() const
{
    // A plain read: it needs no write lock, so another program writing does not keep
    // the list away.
    const QList<db::SqlRow> rows =
        database().customSelect(QStringLiteral("SELECT delegation_import_state FROM settings ORDER BY id LIMIT 1"));
    if (rows.isEmpty() || db::isNull(rows.first().at(0)))
        return std::nullopt;
    const QString kept = db::Codec<QString>::decode(rows.first().at(0));
    if (kept.isEmpty())
        return std::nullopt;
    return readCallListState(kept);
}

void DelegationImportService::saveState(const CallList& list) const
{
    SettingsChanges changes;
    changes.delegationImportState = callListStateJson(list);
    database().updateSettings(changes);
}

QString DelegationImportService::transferDelegateName(const CallList& list)
{
    const QString named = list.delegateName.value_or(QString()).trimmed();
    return named.isEmpty() ? QStringLiteral("Import") : named;
}

CallList DelegationImportService::openCallListFile(const QString& path, const std::function<void()>& checkpoint)
{
    QByteArray bytes = readDelegationFile(path);
    if (checkpoint)
        checkpoint();
    CallList list = readCallListFile(QFileInfo(path).fileName(), bytes, checkpoint);
    bytes.clear();
    // The transfer makes the list's delegate under this name: a name it would refuse is
    // refused now, before anything is shown or kept.
    if (const std::optional<QString> refusal = DelegateService::nameRefusal(transferDelegateName(list)))
        throw ImportException(QStringLiteral("Die Datei ist keine gültige Anrufliste: %1").arg(*refusal));
    return list;
}

TransferPlan DelegationImportService::planTransfer(const CallList& list, DataMode mode) const
{
    if (list.dataMode && *list.dataMode != mode)
        refuseOtherMode(*list.dataMode, mode);
    refuseBrokenMemberNumbers(list.members);
    TransferPlan plan;
    plan.mode = mode;
    plan.candidates = transferCandidates(list.members);
    plan.delegateName = transferDelegateName(list);
    plan.delegateColor = list.delegateColor;
    if (plan.candidates.isEmpty())
        return plan;

    AppDatabase& db = database();
    // A list of the other mode that does not say so: none of its numbers is a member of
    // this mode, but some are of the other one. Of this mode's members, the phone list
    // shows those the member lists show (listedMember).
    for (const CallListMember& member : std::as_const(plan.candidates))
        plan.unlisted.insert(*member.memberId);
    const QSet<QString> numbers = plan.unlisted;
    int inMode = 0;
    int inOther = 0;
    const auto& m = db.members;
    const db::Expr listed = listedMember(m);
    for (const db::SqlRow& row :
         db.customSelect(QStringLiteral("SELECT member_id, data_mode, (") + listed.sql() + QStringLiteral(") FROM ")
                             + db::quoted(m.actualTableName()),
                         listed.values())) {
        const QString number = db::Codec<QString>::decode(row.at(0));
        if (!numbers.contains(number))
            continue;
        if (DataMode::fromStored(db::Codec<QString>::decode(row.at(1))) != mode) {
            ++inOther;
            continue;
        }
        ++inMode;
        if (db::Codec<bool>::decode(row.at(2)))
            plan.unlisted.remove(number);
    }
    if (inMode == 0 && inOther > 0)
        refuseOtherMode(otherMode(mode), mode);

    plan.delegateExists = delegateNamed(m_delegates, plan.delegateName, mode).has_value();
    // A delegate the transfer could not make is told before any question (a kept list of
    // an earlier version may carry such a name).
    if (!plan.delegateExists)
        DelegateService::checkName(plan.delegateName);
    const CallRecordsByMember records = m_phoneList.getAllCallRecordsGrouped(mode);
    for (const CallListMember& member : std::as_const(plan.candidates)) {
        if (!member.hasMark())
            continue;
        const auto found = records.constFind(*member.memberId);
        if (found != records.cend() && !found->isEmpty())
            plan.conflicts.append({member, found->first()});
    }
    return plan;
}

TransferCounts DelegationImportService::transfer(const TransferPlan& plan, const QHash<QString, bool>& keepExisting,
                                                const std::function<void(double)>& progress) const
{
    constexpr qsizetype kMembersPerReport = 256;
    const auto report = [&progress](double fraction) {
        if (progress)
            progress(fraction);
    };
    return database().transaction([&] {
        TransferCounts counts;
        std::optional<qint64> delegateId = delegateNamed(m_delegates, plan.delegateName, plan.mode);
        if (!delegateId) {
            delegateId = m_delegates.createDelegate(plan.delegateName, plan.mode, plan.delegateColor).id;
            counts.delegateCreated = true;
        }
        QStringList numbers;
        for (const CallListMember& member : plan.candidates)
            numbers << *member.memberId;
        m_delegates.assignDelegates(numbers, delegateId, plan.mode);
        counts.unlisted = int(plan.unlisted.size());
        counts.assigned = int(numbers.size()) - counts.unlisted;
        // Assigning is one statement; the call records take the rest of the way.
        report(0.2);

        qsizetype done = 0;
        for (const CallListMember& member : plan.candidates) {
            if (++done % kMembersPerReport == 0)
                report(0.2 + 0.8 * double(done) / double(plan.candidates.size()));
            if (!member.hasMark())
                continue;
            // A member the phone list does not show is counted among the unlisted alone.
            const bool listed = !plan.unlisted.contains(*member.memberId);
            const auto tally = [listed](int& count) { count += listed ? 1 : 0; };
            const auto decision = keepExisting.constFind(*member.memberId);
            if (decision == keepExisting.cend()) {
                tally(counts.calls);
            } else if (*decision) {
                tally(counts.kept);
                continue;
            } else {
                m_phoneList.deleteCallRecordsForMember(*member.memberId, plan.mode);
                tally(counts.replaced);
            }
            const std::optional<QString> notes = member.callNotes.isEmpty()
                                                     ? std::nullopt
                                                     : std::optional<QString>(member.callNotes.join(QLatin1Char('\n')));
            // A member carrying both marks counts as reached.
            m_phoneList.addCallRecord(*member.memberId, plan.mode, notes, member.reached);
        }
        return counts;
    });
}

} // namespace tavrel
