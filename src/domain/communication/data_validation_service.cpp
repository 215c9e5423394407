/*
 * Picks out the members of one data mode whose data are out of date or who lack family legal
 * protection. The static rules (isOutdated, outdatedCondition, isFamRsMissing, groupContainsAny)
 * serve both as SQL conditions and as tests on loaded values. The list methods load whole rows and
 * filter them in memory. The count methods read only two columns through countShown and apply the
 * same rules, leaving out the default excluded groups from wordsLeftOut. "Now" always comes from
 * the injected clock, never from the system directly.
 */
#include "domain/communication/data_validation_service.h"

#include "data/database/member_list_row.h"
#include "data/database/tables/members_table.h"
#include "domain/communication/excluded_groups.h"

namespace tavrel {

namespace {

// The active members of one mode: active and not in the exit process.
db::Expr activeOfMode(const MembersTable& m, DataMode dataMode)
{
    // The mode is compared as its stored text, the form in which the dataMode column holds it.
    return m.isActive.equals(true) && m.isInExitProcess.equals(false) && m.dataMode.equals(dataMode.storedText());
}

} // namespace

DataValidationService::DataValidationService(std::shared_ptr<AppDatabase> database, const Clock& clock)
    : DatabaseService(std::move(database)), m_clock(clock)
{
}

QDateTime DataValidationService::outdatedCutoff(const QDateTime& now)
{
    // The cut-off is a fixed number of seconds back, not a calendar year. From 2024-03-01 it lands
    // on 2023-03-02, because the span crosses 29 February.
    return now.addSecs(-kOutdatedAfterSecs);
}

bool DataValidationService::isOutdated(const std::optional<QDateTime>& mteSince, const QDateTime& now)
{
    // An absent MTE date never counts as out of date, and the comparison is strict.
    return mteSince && *mteSince < outdatedCutoff(now);
}

// The condition is built from the same cut-off as isOutdated, so a query and a test on a loaded
// row start from the same instant.
db::Expr DataValidationService::outdatedCondition(const MembersTable& members, const QDateTime& now)
{
    // Stored dates are whole seconds; NULL compares as neither before nor after.
    return db::Expr::custom(members.mteSince.qualifiedName() + QStringLiteral(" < ?"),
                            {db::Codec<QDateTime>::secondsNotBefore(outdatedCutoff(now))});
}

bool DataValidationService::isFamRsMissing(const std::optional<QString>& famRs)
{
    if (!famRs)
        return true;
    // The text is trimmed and lower-cased before the comparison, so " Nein " and "NEIN" count as
    // missing. Only the exact text "0" matches, so "0.0" counts as present.
    const QString value = famRs->trimmed().toLower();
    return value.isEmpty() || value == QLatin1String("0") || value == QLatin1String("nein");
}

bool DataValidationService::groupContainsAny(const std::optional<QString>& contributionGroup,
                                             const QStringList& words)
{
    // With no words there is nothing to exclude, and with no group there is nothing to match, so
    // both cases return false before any lower-casing.
    if (!contributionGroup || words.isEmpty())
        return false;
    const QString group = contributionGroup->toLower();
    for (const QString& word : words)
        if (group.contains(word.toLower()))
            return true;
    return false;
}

QList<MemberListRow> DataValidationService::getOutdatedMembers(DataMode dataMode,
                                                               const QStringList& excludedWords) const
{
    const auto& m = database().members;
    QList<MemberListRow> rows = readMemberListRows(
        database(), activeOfMode(m, dataMode) && outdatedCondition(m, m_clock.now()), {m.mteSince.asc()});
    // The exclusion runs in memory after the query, because it is a lower-cased substring test
    // over a list of words.
    if (!excludedWords.isEmpty())
        rows.removeIf([&](const MemberListRow& row) { return groupContainsAny(row.contributionGroup, excludedWords); });
    return rows;
}

QList<MemberListRow> DataValidationService::getMembersWithoutFamRs(DataMode dataMode) const
{
    // Every active member of the mode is read without any order. The FamRS rule runs in C++
    // because it trims and lower-cases the text. Unlike the count, this list leaves out no
    // contribution group.
    QList<MemberListRow> rows = readMemberListRows(database(), activeOfMode(database().members, dataMode), {});
    rows.removeIf([](const MemberListRow& row) { return !isFamRsMissing(row.famRs); });
    return rows;
}

int DataValidationService::countMembersWithoutFamRs(DataMode dataMode) const
{
    const auto& m = database().members;
    // The famRs column goes to the same isFamRsMissing test, and countShown also drops the default
    // excluded groups. The count can therefore be lower than the size of getMembersWithoutFamRs.
    return countShown(activeOfMode(m, dataMode), m.famRs.qualifiedName(), [](const std::optional<QString>& famRs) {
        return isFamRsMissing(famRs);
    });
}

int DataValidationService::countOutdatedMembers(DataMode dataMode) const
{
    const auto& m = database().members;
    // The selected "column" is the literal 1, and the picking lambda accepts every row. Only the
    // group exclusion thins out what the SQL condition returned.
    return countShown(activeOfMode(m, dataMode) && outdatedCondition(m, m_clock.now()), QStringLiteral("1"),
                      [](const std::optional<QString>&) { return true; });
}

int DataValidationService::countShown(const db::Expr& condition, const QString& column,
                                      const std::function<bool(const std::optional<QString>&)>& picks) const
{
    // Only the two columns the rules need are read, not whole rows.
    const auto& m = database().members;
    // `column` and the condition's SQL are pasted into the statement text. The condition's values
    // are bound to its placeholders in order.
    const QList<db::SqlRow> values = database().customSelect(
        QStringLiteral("SELECT %1, %2 FROM members WHERE %3").arg(column, m.contributionGroup.qualifiedName(), condition.sql()),
        condition.values());
    const auto text = [](const db::SqlValue& value) {
        // A NULL becomes nothing, so isFamRsMissing sees an absent flag and groupContainsAny sees
        // no group.
        return db::isNull(value) ? std::nullopt : std::optional<QString>(db::Codec<QString>::decode(value));
    };
    // With nothing let in, this holds the words of every excluded group, which are the lists'
    // defaults.
    const QStringList leftOut = wordsLeftOut();
    int count = 0;
    for (const db::SqlRow& row : values) {
        if (picks(text(row.at(0))) && !groupContainsAny(text(row.at(1)), leftOut))
            ++count;
    }
    return count;
}

} // namespace tavrel
