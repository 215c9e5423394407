/*
 * Finds members' birthdays for today, for a given month and for the coming week. Each query reads
 * its candidates through activeMembersByDate, which tests only the birth date before loading whole
 * rows. Today's and the month's lists then apply the group filter. The upcoming list applies no
 * filter and sorts by the next birthday. The clock is read once per query, so every member is
 * judged against the same moment.
 */
#include "domain/occasions/birthday_service.h"

#include "data/database/tables/members_table.h"
#include "domain/members/member_category_service.h"
#include "domain/members/member_dates.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace tavrel {

namespace {

// Milliseconds in a 24-hour day; dividing a span by it truncates toward zero.
constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;

// The members born on a day that passes `test` who pass the group filter, in query order.
QList<MemberData> birthdaysMatching(AppDatabase& database, DataMode dataMode, const QString& filter,
                                    const QDateTime& now, const std::function<bool(const QDate&)>& test)
{
    QList<MemberData> result;
    for (const MemberData& member : activeMembersByDate(database, dataMode, database.members.birthDate, test)) {
        if (groupFilterMatches(member, filter, dataMode, now))
            result.append(member);
    }
    return result;
}

qint64 wholeDaysUntil(const QDateTime& now, const QDate& day)
{
    // The part day is dropped: at 18:00, a midnight 7 days and 6 hours ahead counts as 7 days.
    return now.msecsTo(startOfLocalDay(day)) / kDayMs;
}

} // namespace

BirthdayService::BirthdayService(std::shared_ptr<AppDatabase> database, const Clock& clock)
    : DatabaseService(std::move(database)), m_clock(clock)
{
}

QDate BirthdayService::nextBirthday(const QDate& birthDate, const QDateTime& now)
{
    const QDate thisYear = anniversaryInYear(birthDate, now.date().year());
    // Today's midnight lies before any later moment of today, so from just after 00:00 onward,
    // today's birthday moves to next year.
    if (startOfLocalDay(thisYear) < now)
        return anniversaryInYear(birthDate, now.date().year() + 1);
    return thisYear;
}

QList<MemberData> BirthdayService::getTodayBirthdays(DataMode dataMode, const QString& filter) const
{
    const QDateTime now = m_clock.now();
    const QDate today = now.date();
    return birthdaysMatching(database(), dataMode, filter, now, [&](const QDate& birth) {
        return birth.month() == today.month() && birth.day() == today.day();
    });
}

QMap<int, QList<MemberData>> BirthdayService::getMonthlyBirthdays(int month, DataMode dataMode,
                                                                  const QString& filter) const
{
    QMap<int, QList<MemberData>> byDay;
    for (const MemberData& member : birthdaysMatching(database(), dataMode, filter, m_clock.now(),
                                                      [&](const QDate& birth) { return birth.month() == month; }))
        byDay[member.birthDate->date().day()].append(member);
    return byDay;
}

QList<MemberData> BirthdayService::getUpcomingBirthdays(DataMode dataMode) const
{
    const QDateTime now = m_clock.now();
    QList<MemberData> upcoming =
        activeMembersByDate(database(), dataMode, database().members.birthDate, [&](const QDate& birth) {
            const qint64 days = wholeDaysUntil(now, nextBirthday(birth, now));
            // Together with the truncation, a birthday whose midnight is up to 7 days and just
            // under a day ahead is still listed.
            return days >= 0 && days <= kUpcomingDays;
        });
    // Same-day birthdays keep query order.
    std::stable_sort(upcoming.begin(), upcoming.end(), [&](const MemberData& a, const MemberData& b) {
        // Sorted by the next date, not by the birth date, so a January birthday seen in late
        // December comes after the December ones.
        return nextBirthday(a.birthDate->date(), now) < nextBirthday(b.birthDate->date(), now);
    });
    return upcoming;
}

} // namespace tavrel
