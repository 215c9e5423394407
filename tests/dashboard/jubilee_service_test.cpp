// The jubilee rule: standard jubilee years, the extra year and the all-from threshold of
// the settings, 29 February entries, the month filter, and periods across a year end.

#include "core/data_mode.h"
#include "dashboard_test_support.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/settings_table.h"
#include "domain/occasions/jubilee_service.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// --- The rule alone --------------------------------------------------------------------

struct RuleCase {
    int years;
    std::optional<int> extraYear;
    std::optional<int> showAllFrom;
    bool listed;
};

class JubileeRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(JubileeRule, DecidesWhoIsListed)
{
    const RuleCase& c = GetParam();
    // The streamed message prints an unset option as -1, so a failing row in the table below can
    // be told apart in the output.
    EXPECT_EQ(JubileeService::isListed(c.years, c.extraYear, c.showAllFrom), c.listed)
        << c.years << " years, extra " << c.extraYear.value_or(-1) << ", all from " << c.showAllFrom.value_or(-1);
}

// Shorthand for an unset setting, so the rows of the rule table stay short and aligned.
const std::optional<int> none;

// Without settings only 25, 40, 50, 60, 65, 70 and 85 are listed, and neighbours such as 41 or 64
// are not. An extra year of 10 lists 10 but not 11. With a threshold of 30, both 30 and 31 are
// listed, while 25 passes only as a standard year. A year of zero or below is never listed, even
// with a threshold or extra year of 0 or -25.
INSTANTIATE_TEST_SUITE_P(
    Years, JubileeRule,
    ::testing::Values(
        // The standard years.
        RuleCase{25, none, none, true}, RuleCase{40, none, none, true}, RuleCase{50, none, none, true},
        RuleCase{60, none, none, true}, RuleCase{65, none, none, true}, RuleCase{70, none, none, true},
        RuleCase{85, none, none, true}, RuleCase{30, none, none, false}, RuleCase{35, none, none, false},
        RuleCase{41, none, none, false}, RuleCase{45, none, none, false}, RuleCase{55, none, none, false},
        RuleCase{64, none, none, false}, RuleCase{10, none, none, false},
        // The extra year adds exactly one year.
        RuleCase{10, 10, none, true}, RuleCase{11, 10, none, false}, RuleCase{64, 64, none, true},
        RuleCase{25, 10, none, true},
        // From the threshold on, every year counts; below it only the jubilees.
        RuleCase{30, none, 30, true}, RuleCase{31, none, 30, true}, RuleCase{29, none, 30, false},
        RuleCase{25, none, 30, true}, RuleCase{64, none, 60, true},
        // Threshold 0 or 1: everyone with at least one year; nobody with none.
        RuleCase{1, none, 0, true}, RuleCase{1, none, 1, true}, RuleCase{0, none, 0, false},
        RuleCase{0, 0, 0, false}, RuleCase{-5, none, 0, false}, RuleCase{-25, -25, none, false}));

// --- Over the database -----------------------------------------------------------------

class Jubilees : public ServiceTest<JubileeService> {
protected:

    // Each entry case calls this before inserting its member, so the service reads the extra year
    // and threshold that the case asks for.
    void setYears(std::optional<qint64> extra, std::optional<qint64> allFrom)
    {
        SettingsChanges changes;
        changes.jubileeCustomYear = extra;
        changes.jubileeShowAllFromYear = allFrom;
        db->updateSettings(changes);
    }
    // Reduces results to first names, so order and membership are checked in one comparison.
    QStringList namesOf(const QList<JubileeMember>& jubilees)
    {
        QStringList names;
        for (const JubileeMember& j : jubilees)
            names << j.member.firstName;
        return names;
    }
};

struct EntryCase {
    // Becomes the test's name through CaseName, so it must be a valid test-name fragment and
    // unique among the cases.
    const char* name;
    QDate entry;
    // The calendar year passed to getJubilees; years of membership are counted up to this year.
    int year;
    std::optional<qint64> extraYear;
    std::optional<qint64> showAllFrom;
    // Month filter. A 29 February entry still counts for February in a common year, although its
    // date falls on 1 March, and it does not count for March.
    std::optional<int> month;
    // standardOnly makes the service ignore both settings. For example, 36 years with extra year
    // 36 and threshold 30 yields no entry, while 50 years is still listed.
    JubileeYears years;
    int expectedYears; // 0: not listed
    // In a common year a 29 February entry lands on 1 March: an entry on 2000-02-29 examined in
    // 2025 gives 25 years on 2025-03-01.
    QDate expectedDate;
};

class JubileeEntries : public Jubilees, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(JubileeEntries, ListsTheEntryWithYearsAndDate)
{
    const EntryCase& c = GetParam();
    setYears(c.extraYear, c.showAllFrom);
    // A single og member, whose entry date is the only thing the case varies.
    insertMembers(*db, {enteredOn(QStringLiteral("Eva"), c.entry)});
    JubileeQuery query;
    query.month = c.month;
    query.years = c.years;

    // The expectations below rely on the result being either empty or holding exactly this one
    // member.
    const QList<JubileeMember> result = service.getJubilees(c.year, query);
    if (c.expectedYears == 0) {
        EXPECT_TRUE(result.isEmpty());
        return;
    }
    ASSERT_EQ(result.size(), 1);
    EXPECT_EQ(result.first().years, c.expectedYears);
    EXPECT_EQ(result.first().jubileeDate, c.expectedDate);
}

// Aliases that keep each EntryCase on one readable line.
const std::optional<qint64> unset;
constexpr JubileeYears withSettings = JubileeYears::withSettings;
constexpr JubileeYears standardOnly = JubileeYears::standardOnly;

// Worked example: SixtyFive enters on 1961-12-31, so in 2026 it has 65 years, dated 2026-12-31.
// JoinedThisYearNever has 0 years in 2026, and LaterEntryNever has negative years; so neither is
// listed, even with a threshold or extra year of 0.
INSTANTIATE_TEST_SUITE_P(
    Entries, JubileeEntries,
    ::testing::Values(
        EntryCase{"TwentyFive", QDate(2001, 6, 15), 2026, unset, unset, std::nullopt, withSettings, 25, QDate(2026, 6, 15)},
        EntryCase{"Sixty", QDate(1966, 1, 3), 2026, unset, unset, std::nullopt, withSettings, 60, QDate(2026, 1, 3)},
        EntryCase{"SixtyFive", QDate(1961, 12, 31), 2026, unset, unset, std::nullopt, withSettings, 65, QDate(2026, 12, 31)},
        EntryCase{"SixtyFourNot", QDate(1962, 5, 5), 2026, unset, unset, std::nullopt, withSettings, 0, QDate()},
        EntryCase{"SixtyFourAsExtraYear", QDate(1962, 5, 5), 2026, 64, unset, std::nullopt, withSettings, 64,
                  QDate(2026, 5, 5)},
        EntryCase{"ExtraYearTen", QDate(2016, 2, 1), 2026, 10, unset, std::nullopt, withSettings, 10, QDate(2026, 2, 1)},
        EntryCase{"AllFromThirty", QDate(1990, 8, 8), 2026, unset, 30, std::nullopt, withSettings, 36, QDate(2026, 8, 8)},
        EntryCase{"StandardOnlyIgnoresSettings", QDate(1990, 8, 8), 2026, 36, 30, std::nullopt, standardOnly, 0, QDate()},
        EntryCase{"StandardOnlyKeepsFifty", QDate(1976, 8, 8), 2026, 36, 30, std::nullopt, standardOnly, 50,
                  QDate(2026, 8, 8)},
        EntryCase{"JoinedThisYearNever", QDate(2026, 1, 1), 2026, 0, 0, std::nullopt, withSettings, 0, QDate()},
        EntryCase{"LaterEntryNever", QDate(2030, 1, 1), 2026, unset, 0, std::nullopt, withSettings, 0, QDate()},
        EntryCase{"LeapDayInCommonYear", QDate(2000, 2, 29), 2025, unset, unset, std::nullopt, withSettings, 25,
                  QDate(2025, 3, 1)},
        EntryCase{"LeapDayInLeapYear", QDate(1984, 2, 29), 2024, 40, unset, std::nullopt, withSettings, 40,
                  QDate(2024, 2, 29)},
        EntryCase{"LeapDayCountsForFebruary", QDate(2000, 2, 29), 2025, unset, unset, 2, withSettings, 25,
                  QDate(2025, 3, 1)},
        EntryCase{"LeapDayNotForMarch", QDate(2000, 2, 29), 2025, unset, unset, 3, withSettings, 0, QDate()},
        EntryCase{"OtherMonth", QDate(2001, 6, 15), 2026, unset, unset, 7, withSettings, 0, QDate()}),
    CaseName());

// Excluded here are inactive members, members in the exit process, members without an entry date
// and members of the other mode. The rest are ordered by the jubilee date within the year: Jan (40
// years, 20 January), then Mai (50 years, 2 May), then Dez (25 years, 1 December).
TEST_F(Jubilees, OnlyActiveMembersOfTheModeWithEntryDateAscendingByDate)
{
    MemberChanges inactive = enteredOn(QStringLiteral("Inaktiv"), QDate(2001, 1, 1));
    inactive.isActive = false;
    // Still active, but the exit-process flag alone must keep the member off the list.
    MemberChanges leaving = enteredOn(QStringLiteral("Austritt"), QDate(2001, 1, 1));
    leaving.isInExitProcess = true;
    insertMembers(*db, {enteredOn(QStringLiteral("Dez"), QDate(2001, 12, 1)),
                        enteredOn(QStringLiteral("Jan"), QDate(1986, 1, 20)),
                        enteredOn(QStringLiteral("WB"), QDate(2001, 3, 3), QStringLiteral("lf")),
                        memberRow(QStringLiteral("OhneDatum")), inactive, leaving,
                        enteredOn(QStringLiteral("Mai"), QDate(1976, 5, 2))});

    EXPECT_EQ(namesOf(service.getJubilees(2026)), (QStringList{"Jan", "Mai", "Dez"}));
    // In the lf mode only WB remains, with 25 years in 2026.
    JubileeQuery lf;
    lf.dataMode = DataMode::electionUnit;
    EXPECT_EQ(namesOf(service.getJubilees(2026, lf)), QStringList{"WB"});
}

// In og the filter "senioren" keeps only the member whose contribution group is "Rentner". In the
// election unit every member passes the same filter, so both appear, ordered by date: Senior on 4
// April, then Andere on 5 April.
TEST_F(Jubilees, GroupFilterNarrowsButSeniorsAndCivilServantsPassAllInTheElectionUnit)
{
    MemberChanges senior = enteredOn(QStringLiteral("Senior"), QDate(2001, 4, 4));
    senior.contributionGroup = QStringLiteral("Rentner");
    // The copy needs its own memberId, because it would otherwise keep the og copy's id built by
    // memberRow.
    MemberChanges seniorLf = senior;
    seniorLf.memberId = QStringLiteral("S-lf");
    seniorLf.dataMode = QStringLiteral("lf");
    MemberChanges otherLf = enteredOn(QStringLiteral("Andere"), QDate(2001, 4, 5), QStringLiteral("lf"));
    insertMembers(*db, {senior, enteredOn(QStringLiteral("Andere"), QDate(2001, 4, 5)), seniorLf, otherLf});

    JubileeQuery query;
    query.filter = QStringLiteral("senioren");
    EXPECT_EQ(namesOf(service.getJubilees(2026, query)), QStringList{"Senior"});
    query.dataMode = DataMode::electionUnit;
    EXPECT_EQ(namesOf(service.getJubilees(2026, query)), (QStringList{"Senior", "Andere"}));
}

// The fixture's clock stands in June 2026. Juni (2001-06-30) has 25 years in June, Juli has them
// in July, and Vorjahr has 26 years, which is no jubilee.
TEST_F(Jubilees, CurrentMonthUsesTheClocksYearAndMonth)
{
    insertMembers(*db, {enteredOn(QStringLiteral("Juni"), QDate(2001, 6, 30)),
                        enteredOn(QStringLiteral("Juli"), QDate(2001, 7, 1)),
                        enteredOn(QStringLiteral("Vorjahr"), QDate(2000, 6, 1))});
    EXPECT_EQ(namesOf(service.getCurrentMonthJubilees(DataMode::localGroup, QStringLiteral("alle"))),
              QStringList{"Juni"});
    // Moving the clock to 1 July switches the month the service reads from it, so only Juli is
    // returned.
    clock.set(at(2026, 7, 1, 0, 0));
    EXPECT_EQ(namesOf(service.getCurrentMonthJubilees(DataMode::localGroup, QStringLiteral("alle"))),
              QStringList{"Juli"});
}

struct RangeCase {
    const char* name;
    // Both ends of the range are inclusive, and the range may span more than one calendar year.
    JubileeDateRange range;
    QStringList expected;
};

class JubileeRanges : public Jubilees, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(JubileeRanges, KeepsTheDatesInsideBothEndsIncluded)
{
    // Each member has a jubilee in 2025 (25 years) or 2026 (25 or 40 years).
    insertMembers(*db, {enteredOn(QStringLiteral("Nov25"), QDate(2000, 11, 30)),
                        enteredOn(QStringLiteral("Dez25"), QDate(2000, 12, 1)),
                        enteredOn(QStringLiteral("Jan26"), QDate(1986, 1, 31)),
                        enteredOn(QStringLiteral("Feb26"), QDate(2001, 2, 1)),
                        enteredOn(QStringLiteral("Jan25"), QDate(2000, 1, 15))});
    // The results come in ascending date order across years. Nov25 falls on 30 November 2025,
    // Dez25 on 1 December 2025, Jan26 on 31 January 2026 (40 years) and Feb26 on 1 February 2026.
    EXPECT_EQ(namesOf(service.getJubileesInRange(GetParam().range, DataMode::localGroup, QStringLiteral("alle"))),
              GetParam().expected);
}

// AcrossTheYearEnd, from 1 December 2025 to 31 January 2026, includes both endpoint dates, Dez25
// and Jan26, and leaves out Nov25 one day before the start.
INSTANTIATE_TEST_SUITE_P(
    Ranges, JubileeRanges,
    ::testing::Values(
        RangeCase{"AcrossTheYearEnd", {QDate(2025, 12, 1), QDate(2026, 1, 31)}, {"Dez25", "Jan26"}},
        RangeCase{"OneDay", {QDate(2026, 2, 1), QDate(2026, 2, 1)}, {"Feb26"}},
        RangeCase{"DayWithoutJubilee", {QDate(2026, 2, 2), QDate(2026, 2, 2)}, {}},
        RangeCase{"WholeYear", {QDate(2025, 1, 1), QDate(2025, 12, 31)}, {"Jan25", "Nov25", "Dez25"}},
        RangeCase{"TwoYearsAscending",
                  {QDate(2025, 1, 1), QDate(2026, 12, 31)},
                  {"Jan25", "Nov25", "Dez25", "Jan26", "Feb26"}}),
    CaseName());

TEST_F(Jubilees, RangeAppliesTheSettingsToEveryYear)
{
    // An extra year of 1 makes the 2026 anniversary of a 2025 entry a jubilee; no standard year is
    // reached in either year.
    setYears(1, std::nullopt);
    insertMembers(*db, {enteredOn(QStringLiteral("Neu"), QDate(2025, 3, 3))});
    EXPECT_EQ(namesOf(service.getJubileesInRange({QDate(2025, 1, 1), QDate(2026, 12, 31)}, DataMode::localGroup,
                                                 QStringLiteral("alle"))),
              QStringList{"Neu"})
        << "one year in 2026; 0 years in 2025 never count";
}

} // namespace
