// The birthday rules with a fixed clock: today's list, a month's map by day, and the
// coming week with its roll-over into January and 29 February.

#include "core/data_mode.h"
#include "dashboard_test_support.h"
#include "data/database/tables/members_table.h"
#include "domain/occasions/birthday_service.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

using Birthdays = ServiceTest<BirthdayService>;

// Judging by the expectations, the fixture's default clock stands on a 15 June: only members born
// on 15 June, active, not in exit, with a date and of the local group are listed. Bea comes before
// Anna, so the result is in query order, not sorted by name.
TEST_F(Birthdays, TodayOnlyActiveMembersOfTheModeInQueryOrder)
{
    MemberChanges inactive = bornOn(QStringLiteral("Inaktiv"), QDate(1980, 6, 15));
    inactive.isActive = false;
    MemberChanges leaving = bornOn(QStringLiteral("Austritt"), QDate(1980, 6, 15));
    leaving.isInExitProcess = true;
    insertMembers(*db, {bornOn(QStringLiteral("Bea"), QDate(1990, 6, 15)), bornOn(QStringLiteral("Morgen"), QDate(1990, 6, 16)),
                        bornOn(QStringLiteral("WB"), QDate(1970, 6, 15), QStringLiteral("lf")),
                        memberRow(QStringLiteral("OhneDatum")), inactive, leaving,
                        bornOn(QStringLiteral("Anna"), QDate(2001, 6, 15))});

    EXPECT_EQ(firstNames(service.getTodayBirthdays(DataMode::localGroup)), (QStringList{"Bea", "Anna"}));
    // The election unit lists only the member stored with "lf".
    EXPECT_EQ(firstNames(service.getTodayBirthdays(DataMode::electionUnit)), QStringList{"WB"});
}

TEST_F(Birthdays, TodayWithGroupFilter)
{
    MemberChanges senior = bornOn(QStringLiteral("Senior"), QDate(1950, 6, 15));
    senior.contributionGroup = QStringLiteral("Senioren");
    MemberChanges seniorLf = bornOn(QStringLiteral("Alt"), QDate(1950, 6, 15), QStringLiteral("lf"));
    insertMembers(*db, {senior, bornOn(QStringLiteral("Jung"), QDate(2005, 6, 15)),
                        bornOn(QStringLiteral("Jung"), QDate(2005, 6, 15), QStringLiteral("lf")), seniorLf});

    // Filter keys are lower case while the stored group reads "Senioren", yet they still match.
    EXPECT_EQ(firstNames(service.getTodayBirthdays(DataMode::localGroup, QStringLiteral("jugend"))),
              QStringList{"Jung"});
    EXPECT_EQ(firstNames(service.getTodayBirthdays(DataMode::localGroup, QStringLiteral("senioren"))),
              QStringList{"Senior"});
    // In the election unit the senior and civil-servant keys filter nothing.
    EXPECT_EQ(firstNames(service.getTodayBirthdays(DataMode::electionUnit, QStringLiteral("senioren"))),
              firstNames(service.getTodayBirthdays(DataMode::electionUnit)));
    // Both "lf" members, whatever their group, so the key filters nothing here.
    EXPECT_EQ(firstNames(service.getTodayBirthdays(DataMode::electionUnit, QStringLiteral("beamte"))).size(), 2);
}

struct LeapTodayCase {
    QDateTime now;
    bool listed;
};

class LeapDayToday : public Birthdays, public ::testing::WithParamInterface<LeapTodayCase> {};

// A 29 February birthday counts as today only on a real 29 February; in 2025 it is listed neither
// on 28 February nor on 1 March.
TEST_P(LeapDayToday, ListedOnlyOnTheTwentyNinth)
{
    clock.set(GetParam().now);
    insertMembers(*db, {bornOn(QStringLiteral("Schalt"), QDate(2000, 2, 29))});
    EXPECT_EQ(service.getTodayBirthdays(DataMode::localGroup).size(), GetParam().listed ? 1 : 0)
        << GetParam().now.toString(Qt::ISODate).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Days, LeapDayToday,
                         ::testing::Values(LeapTodayCase{at(2025, 2, 28, 12), false},
                                           LeapTodayCase{at(2025, 3, 1, 12), false},
                                           LeapTodayCase{at(2024, 2, 29, 12), true},
                                           LeapTodayCase{at(2024, 3, 1, 12), false}));

TEST_F(Birthdays, MonthlyMapByAscendingDay)
{
    insertMembers(*db, {bornOn(QStringLiteral("Dreissig"), QDate(1980, 2, 28)),
                        bornOn(QStringLiteral("Schalt"), QDate(2000, 2, 29)),
                        bornOn(QStringLiteral("Erster"), QDate(1990, 2, 1)),
                        bornOn(QStringLiteral("AuchErster"), QDate(1991, 2, 1)),
                        bornOn(QStringLiteral("Maerz"), QDate(1990, 3, 1))});

    const QMap<int, QList<MemberData>> february =
        service.getMonthlyBirthdays(2, DataMode::localGroup, QStringLiteral("alle"));
    // Keys come out ascending, one per day, and both members born on 1 February share the list for
    // day 1. March and April births are absent.
    EXPECT_EQ(february.keys(), (QList<int>{1, 28, 29}));
    EXPECT_EQ(firstNames(february.value(1)), (QStringList{"Erster", "AuchErster"}));
    EXPECT_EQ(firstNames(february.value(29)), QStringList{"Schalt"});
    EXPECT_TRUE(service.getMonthlyBirthdays(4, DataMode::localGroup, QStringLiteral("alle")).isEmpty());
    // With the "sbv" key none of these members is included.
    EXPECT_TRUE(service.getMonthlyBirthdays(2, DataMode::localGroup, QStringLiteral("sbv")).isEmpty());
}

// name becomes the test name through CaseName().
struct UpcomingCase {
    const char* name;
    QDateTime now;
    QDate birth;
    bool listed;
};

class UpcomingBirthdays : public Birthdays, public ::testing::WithParamInterface<UpcomingCase> {};

// From 10:00 on 15 June the next birthday on 23 June at midnight is 7 days and 14 hours ahead, so
// it is listed; 24 June is 8 whole days ahead and is not. Today counts only at exactly midnight,
// since later that day nextBirthday has already rolled into the next year. In 2025 a leap-day
// birth falls on 1 March: from 21 February that is 7 whole days ahead, from 20 February it is 8.
TEST_P(UpcomingBirthdays, ZeroToSevenWholeDaysAhead)
{
    const UpcomingCase& c = GetParam();
    clock.set(c.now);
    insertMembers(*db, {bornOn(QStringLiteral("Kind"), c.birth)});
    EXPECT_EQ(service.getUpcomingBirthdays(DataMode::localGroup).size(), c.listed ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Days, UpcomingBirthdays,
    ::testing::Values(
        UpcomingCase{"TodayDuringTheDay", at(2026, 6, 15, 10), QDate(1990, 6, 15), false},
        UpcomingCase{"TodayAtMidnight", at(2026, 6, 15, 0), QDate(1990, 6, 15), true},
        UpcomingCase{"Tomorrow", at(2026, 6, 15, 10), QDate(1990, 6, 16), true},
        UpcomingCase{"EightCalendarDays", at(2026, 6, 15, 10), QDate(1990, 6, 23), true},
        UpcomingCase{"NineCalendarDays", at(2026, 6, 15, 10), QDate(1990, 6, 24), false},
        UpcomingCase{"Yesterday", at(2026, 6, 15, 10), QDate(1990, 6, 14), false},
        UpcomingCase{"EightDaysAcrossDaylightSaving", at(2026, 3, 22, 10), QDate(1990, 3, 30), true},
        UpcomingCase{"JanuaryFromLateDecember", at(2026, 12, 28, 10), QDate(1990, 1, 2), true},
        UpcomingCase{"JanuaryNinthFromDecember31st", at(2026, 12, 31, 10), QDate(1990, 1, 9), false},
        UpcomingCase{"LeapDayAsMarchFirstFrom24th", at(2025, 2, 24, 10), QDate(2000, 2, 29), true},
        UpcomingCase{"LeapDayAsMarchFirstFrom21st", at(2025, 2, 21, 10), QDate(2000, 2, 29), true},
        UpcomingCase{"LeapDayAsMarchFirstFrom20th", at(2025, 2, 20, 10), QDate(2000, 2, 29), false},
        UpcomingCase{"LeapDayInLeapYear", at(2024, 2, 28, 10), QDate(2000, 2, 29), true}),
    CaseName());

// Sorted by the next birthday, so the January birthday follows the December ones. The member
// without a date and the "lf" member are left out.
TEST_F(Birthdays, UpcomingAscendingByNextBirthdayWithJanuaryAfterDecember)
{
    clock.set(at(2026, 12, 28, 10));
    MemberChanges lf = bornOn(QStringLiteral("WB"), QDate(1990, 12, 29), QStringLiteral("lf"));
    insertMembers(*db, {bornOn(QStringLiteral("Jan2"), QDate(1990, 1, 2)), bornOn(QStringLiteral("Dez30"), QDate(1985, 12, 30)),
                        bornOn(QStringLiteral("Dez29"), QDate(2000, 12, 29)), memberRow(QStringLiteral("Ohne")), lf});
    EXPECT_EQ(firstNames(service.getUpcomingBirthdays(DataMode::localGroup)),
              (QStringList{"Dez29", "Dez30", "Jan2"}));
}

TEST(NextBirthday, RollsIntoTheNextYearOnceTodaysMidnightHasPassed)
{
    EXPECT_EQ(BirthdayService::nextBirthday(QDate(1990, 1, 2), at(2026, 12, 30, 10)), QDate(2027, 1, 2));
    // At exactly midnight this year's birthday still counts; one minute later it rolls over to
    // next year.
    EXPECT_EQ(BirthdayService::nextBirthday(QDate(1990, 6, 15), at(2026, 6, 15, 0)), QDate(2026, 6, 15));
    EXPECT_EQ(BirthdayService::nextBirthday(QDate(1990, 6, 15), at(2026, 6, 15, 0, 1)), QDate(2027, 6, 15));
    // In a year without 29 February the birthday falls on 1 March; from 2 March 2027 the next one
    // is the real 29 February 2028.
    EXPECT_EQ(BirthdayService::nextBirthday(QDate(2000, 2, 29), at(2026, 12, 31, 10)), QDate(2027, 3, 1));
    EXPECT_EQ(BirthdayService::nextBirthday(QDate(2000, 2, 29), at(2027, 3, 2, 10)), QDate(2028, 2, 29));
}

} // namespace
