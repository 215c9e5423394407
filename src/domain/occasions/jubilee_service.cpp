/*
 * Lists members whose years since entry make a jubilee in a given year, month or date range.
 * Candidates come from activeMembersByDate with a date test built from qualifies or inRange, so
 * whole rows are loaded only for possible matches. collect then applies the group filter, attaches
 * the years and anniversary date, and sorts by that date. The year rules come from the settings
 * unless only standard jubilees are asked for. A range query reads members and settings once and
 * runs collect for each calendar year it covers.
 */
#include "domain/occasions/jubilee_service.h"

#include "data/database/tables/members_table.h"
#include "data/database/tables/settings_table.h"
#include "domain/members/member_category_service.h"
#include "domain/members/member_dates.h"

#include <algorithm>

namespace tavrel {

namespace {

void sortByDate(QList<JubileeMember>& jubilees)
{
    // Stable, so members with the same anniversary keep query order.
    std::stable_sort(jubilees.begin(), jubilees.end(),
                     [](const JubileeMember& a, const JubileeMember& b) { return a.jubileeDate < b.jubileeDate; });
}

} // namespace

JubileeService::JubileeService(std::shared_ptr<AppDatabase> database, const Clock& clock)
    : DatabaseService(std::move(database)), m_clock(clock)
{
}

bool JubileeService::isStandardJubilee(int years)
{
    // For example, 25, 40, 50, 60, 65 and 70 qualify; 30 and 55 do not.
    return years == 25 || years == 40 || years == 50 || (years >= 60 && years % 5 == 0);
}

bool JubileeService::isListed(int years, std::optional<int> extraYear, std::optional<int> showAllFromYear)
{
    // Zero or negative years (entry in or after the year) are never listed, even when the show-all
    // setting is 0 or less.
    if (years < 1)
        return false;
    const bool jubilee = isStandardJubilee(years) || (extraYear && years == *extraYear);
    // A show-all setting of 10 lists every year from 10 on, in addition to the standard and extra
    // years.
    return jubilee || (showAllFromYear && years >= *showAllFromYear);
}

JubileeService::YearRules JubileeService::rulesFor(JubileeYears years) const
{
    // Standard-only ignores the settings, so no settings read is needed.
    if (years == JubileeYears::standardOnly)
        return {};
    const SettingsData settings = database().getSettings();
    auto asInt = [](const std::optional<qint64>& value) -> std::optional<int> {
        if (!value)
            return std::nullopt;
        // Clamped before narrowing, so a stored 64-bit value outside the int range can't wrap:
        // 5000000000 becomes 1000000.
        return static_cast<int>(std::clamp<qint64>(*value, -1000000, 1000000));
    };
    return {asInt(settings.jubileeCustomYear), asInt(settings.jubileeShowAllFromYear)};
}

bool JubileeService::qualifies(const QDate& entry, int year, const JubileeQuery& query, const YearRules& rules)
{
    // Years count by calendar year alone, so a member who entered in December 2000 counts 25 years
    // for all of 2025. The month limit compares the entry month.
    return isListed(year - entry.year(), rules.extraYear, rules.showAllFromYear)
        && (!query.month || entry.month() == *query.month);
}

bool JubileeService::inRange(const QDate& entry, const JubileeDateRange& range, const JubileeQuery& query,
                             const YearRules& rules)
{
    // Each calendar year the range touches is tried: 15 Dec 2024 to 15 Jan 2025 tests 2024 and
    // 2025, and the anniversary itself must lie inside the range.
    for (int year = range.from.year(); year <= range.to.year(); ++year) {
        const QDate date = anniversaryInYear(entry, year);
        // The anniversary of a 29 February entry is 1 March in years without that day, and that is
        // the date checked against the range.
        if (qualifies(entry, year, query, rules) && date >= range.from && date <= range.to)
            return true;
    }
    return false;
}

QList<JubileeMember> JubileeService::collect(const QList<MemberData>& members, int year, const JubileeQuery& query,
                                             const YearRules& rules) const
{
    const QDateTime now = m_clock.now();
    QList<JubileeMember> result;
    for (const MemberData& member : members) {
        // Members without an entry date are skipped here.
        if (!member.entryDate)
            continue;
        const QDate entry = member.entryDate->date();
        // Repeats the date test of the database pass, so members read for a range are kept only in
        // the years where they qualify. The group filter judges every member against the same now.
        if (!qualifies(entry, year, query, rules) || !groupFilterMatches(member, query.filter, query.dataMode, now))
            continue;
        result.append({member, year - entry.year(), anniversaryInYear(entry, year)});
    }
    sortByDate(result);
    return result;
}

QList<JubileeMember> JubileeService::getJubilees(int year, const JubileeQuery& query) const
{
    const YearRules rules = rulesFor(query.years);
    const QList<MemberData> members =
        activeMembersByDate(database(), query.dataMode, database().members.entryDate,
                            [&](const QDate& entry) { return qualifies(entry, year, query, rules); });
    return collect(members, year, query, rules);
}

QList<JubileeMember> JubileeService::getCurrentMonthJubilees(DataMode dataMode, const QString& filter) const
{
    // The month limit compares only the entry month, so all of this month's anniversaries are
    // listed, including those already past.
    const QDate today = m_clock.today();
    JubileeQuery query;
    query.dataMode = dataMode;
    query.filter = filter;
    query.month = today.month();
    return getJubilees(today.year(), query);
}

QList<JubileeMember> JubileeService::getJubileesInRange(const JubileeDateRange& range, DataMode dataMode,
                                                        const QString& filter) const
{
    // The members and settings are read once; the rule runs for every year.
    JubileeQuery query;
    query.dataMode = dataMode;
    query.filter = filter;
    // A range always applies the year rules from the settings.
    const YearRules rules = rulesFor(JubileeYears::withSettings);
    const QList<MemberData> members =
        activeMembersByDate(database(), dataMode, database().members.entryDate,
                            [&](const QDate& entry) { return inRange(entry, range, query, rules); });
    QList<JubileeMember> result;
    for (int year = range.from.year(); year <= range.to.year(); ++year) {
        // A member may appear once for each year of the range. Each year's part is sorted by date
        // and the years ascend, so the list as a whole ascends by date.
        for (const JubileeMember& jubilee : collect(members, year, query, rules))
            if (jubilee.jubileeDate >= range.from && jubilee.jubileeDate <= range.to)
                result.append(jubilee);
    }
    return result;
}

} // namespace tavrel
