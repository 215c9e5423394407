/*
 * Implements the delegate service over the delegates and phone-list entries tables. A delegate's
 * name passes nameRefusal before any insert or update, and writes of several statements run inside
 * db.transaction. Both reads of assignments share entryCountsForDelegate, which joins
 * entryHasDelegate to an EXISTS test against the members the lists show, so getMembersByDelegate
 * and getDelegateMemberCounts agree on which entries count. getAllDelegates sorts by name in C++,
 * and findOrCreateByName searches its result before creating.
 */
#include "domain/phone_list/delegate_service.h"

#include "core/exceptions.h"
#include "core/utils/name_collation.h"
#include "data/database/tables/delegates_table.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/phone_list_entries_table.h"
#include "domain/common/text_rules.h"
#include "domain/members/listed_members.h"

namespace tavrel {

namespace {

// An entry of a delegate of its mode whose member the phone list shows: one of the
// members of the entry's mode that the member lists show.
db::Expr entryCountsForDelegate(const AppDatabase& db)
{
    const auto& e = db.phoneListEntries;
    const auto& m = db.members;
    const db::Expr listed = listedMember(m);
    // The subquery ties a member row to the entry by member number and by mode, and carries
    // listedMember's SQL together with its bound values, so the placeholders of the combined
    // expression stay matched to their values.
    const db::Expr ofListedMember = db::Expr::custom(
        QStringLiteral("EXISTS (SELECT 1 FROM ") + db::quoted(m.actualTableName()) + QStringLiteral(" WHERE ")
            + m.memberId.qualifiedName() + QStringLiteral(" = ") + e.memberId.qualifiedName() + QStringLiteral(" AND ")
            + m.dataMode.qualifiedName() + QStringLiteral(" = ") + e.dataMode.qualifiedName() + QStringLiteral(" AND ")
            + listed.sql() + QLatin1Char(')'),
        listed.values());
    // Both must hold: an entry whose delegate exists but whose member is not listed is left out,
    // as is a listed member whose delegate id names no delegate of its mode.
    return DelegateService::entryHasDelegate(db) && ofListedMember;
}

} // namespace

DelegateService::DelegateService(std::shared_ptr<AppDatabase> database, const Clock& clock)
    : DatabaseService(std::move(database)), m_clock(clock)
{
}

std::optional<QString> DelegateService::nameRefusal(const QString& name)
{
    // A name of only spaces gets the blank message before the length and line rules are asked.
    if (name.trimmed().isEmpty())
        return QStringLiteral("Bitte einen Namen für den Delegierten eingeben.");
    return textRuleProblem(name, {QStringLiteral("Der Name des Delegierten"), TextLines::one, kMaxNameLength});
}

void DelegateService::checkName(const QString& name)
{
    if (const std::optional<QString> refusal = nameRefusal(name))
        throw AppException(*refusal);
}

db::Expr DelegateService::entryHasDelegate(const AppDatabase& db)
{
    const auto& e = db.phoneListEntries;
    const auto& d = db.delegates;
    // The subquery is correlated on the outer entry's mode, so an id of a delegate of the other
    // mode matches nothing; a NULL delegate id is never IN the set in SQL, so an unassigned entry
    // fails too.
    return db::Expr::custom(e.delegateId.qualifiedName() + QStringLiteral(" IN (SELECT ") + d.id.qualifiedName()
                            + QStringLiteral(" FROM ") + db::quoted(d.actualTableName()) + QStringLiteral(" WHERE ")
                            + d.dataMode.qualifiedName() + QStringLiteral(" = ") + e.dataMode.qualifiedName()
                            + QLatin1Char(')'));
}

QList<DelegateData> DelegateService::getAllDelegates(DataMode dataMode) const
{
    AppDatabase& db = database();
    const auto& d = db.delegates;
    // Read by creation and put in name order here: SQLite would order the names by
    // their bytes (capitals first, umlauts after z).
    return sortedByName(db.select(d).where(d.dataMode.equals(dataMode.storedText())).orderBy({d.id.asc()}).get(),
                        [](const DelegateData& delegate) -> const QString& { return delegate.name; });
}

// Colour and notes are stored as given, and creation and change time share one clock reading.
DelegateData DelegateService::createDelegate(const QString& name, DataMode dataMode, std::optional<qint64> color,
                                             const std::optional<QString>& notes) const
{
    checkName(name);
    requireTextRule(notes, notesRule());
    DelegateChanges row = DelegateChanges::insert(name);
    row.dataMode = dataMode.storedText();
    row.color = color;
    row.notes = notes;
    row.createdAt = row.updatedAt = m_clock.now();
    AppDatabase& db = database();
    // The returned row carries the id the database gave it.
    return db.insertReturning(db.delegates, row);
}

void DelegateService::updateDelegate(qint64 id, const QString& name, const std::optional<QString>& notes,
                                     std::optional<qint64> color) const
{
    checkName(name);
    requireTextRule(notes, notesRule());
    DelegateChanges changes;
    changes.name = name;
    changes.notes = notes;
    changes.color = color;
    changes.updatedAt = m_clock.now();
    AppDatabase& db = database();
    // A missing id matches no row, writes nothing and raises nothing.
    db.update(db.delegates).where(db.delegates.id.equals(id)).write(changes);
}

void DelegateService::deleteDelegate(qint64 id) const
{
    AppDatabase& db = database();
    db.transaction([&] {
        // Only the assignment goes: the entries keep their change time, documents mark
        // and call records.
        PhoneListEntryChanges released;
        // An explicitly empty value is written, not skipped, and no change time is set, so only
        // the delegate column changes.
        released.delegateId = std::optional<qint64>();
        db.update(db.phoneListEntries).where(db.phoneListEntries.delegateId.equals(id)).write(released);
        // The delete follows the release in the same transaction, so a failing delete also undoes
        // the releases.
        db.deleteFrom(db.delegates).where(db.delegates.id.equals(id)).go();
    });
}

MembersByDelegate DelegateService::getMembersByDelegate(DataMode dataMode) const
{
    AppDatabase& db = database();
    const auto& e = db.phoneListEntries;
    MembersByDelegate members;
    for (const PhoneListEntryData& entry :
         db.select(e).where(e.dataMode.equals(dataMode.storedText()) && entryCountsForDelegate(db)).get())
        members[*entry.delegateId].append(entry.memberId);
    return members;
}

DelegateMemberCounts DelegateService::getDelegateMemberCounts(DataMode dataMode) const
{
    // Counted by SQLite: the phone list refreshes the counts after every assignment, so
    // they should not cost a read of every entry.
    AppDatabase& db = database();
    const db::Expr assigned = entryCountsForDelegate(db);
    // The mode's placeholder comes first in the text, so its value precedes the assigned
    // condition's values; each row is (delegate_id, count).
    const QList<db::SqlRow> rows =
        db.customSelect(QStringLiteral("SELECT delegate_id, count(*) FROM phone_list_entries WHERE data_mode = ? AND ")
                            + assigned.sql() + QStringLiteral(" GROUP BY delegate_id"),
                        QList<db::SqlValue>{dataMode.storedText()} + assigned.values());
    DelegateMemberCounts counts;
    for (const db::SqlRow& row : rows)
        counts.insert(db::Codec<qint64>::decode(row.at(0)), static_cast<int>(db::Codec<qint64>::decode(row.at(1))));
    return counts;
}

qint64 DelegateService::findOrCreateByName(const QString& name, DataMode dataMode) const
{
    AppDatabase& db = database();
    // The search and a possible insert share one transaction, so the lookup and the new row stay
    // consistent.
    return db.transaction([&] {
        // Both sides are lowered: "anna" finds "Anna"; with several matches the first in name
        // order wins.
        const QString wanted = name.toLower();
        for (const DelegateData& delegate : getAllDelegates(dataMode))
            if (delegate.name.toLower() == wanted)
                return delegate.id;
        return createDelegate(name, dataMode, std::nullopt).id;
    });
}

void DelegateService::assignDelegate(const QString& memberId, std::optional<qint64> delegateId,
                                     DataMode dataMode) const
{
    assignDelegates({memberId}, delegateId, dataMode);
}

void DelegateService::assignDelegates(const QStringList& memberIds, std::optional<qint64> delegateId,
                                      DataMode dataMode) const
{
    AppDatabase& db = database();
    const auto& e = db.phoneListEntries;
    const QString mode = dataMode.storedText();
    // A number that makes a new entry is one that may be stored; an entry kept from
    // before is assigned or released whatever it holds.
    db.transaction([&] {
        // Read once, so every entry updated in the call gets the same change time.
        const QDateTime now = m_clock.now();
        for (const QString& memberId : memberIds) {
            const std::optional<PhoneListEntryData> entry =
                db.select(e).where(e.memberId.equals(memberId) && e.dataMode.equals(mode)).getSingleOrNull();
            if (!entry) {
                // Only a member number that would create a new entry is checked; a refusal throws
                // and rolls back every member already handled.
                checkMemberNumber(memberId);
                PhoneListEntryChanges row = PhoneListEntryChanges::insert(memberId);
                row.dataMode = mode;
                row.delegateId = delegateId;
                db.insert(e, row);
                continue;
            }
            PhoneListEntryChanges changes;
            changes.delegateId = delegateId;
            changes.updatedAt = now;
            db.update(e).where(e.id.equals(entry->id)).write(changes);
        }
    });
}

} // namespace tavrel
