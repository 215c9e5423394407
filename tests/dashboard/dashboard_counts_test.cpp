// The dashboard's counts and their boundaries, the data status, deleting a mode's data
// in one transaction, and the providers that publish them.

#include "core/data_mode.h"
#include "dashboard_test_support.h"
#include "data/database/tables/auditors_table.h"
#include "data/database/tables/board_members_table.h"
#include "data/database/tables/import_records_table.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/strike_leaders_table.h"
#include "domain/dashboard/dashboard_service.h"
#include "domain/members/member_providers.h"
#include "domain/providers/active_view_provider.h"
#include "domain/providers/providers.h"
#include "presentation/dashboard/providers/dashboard_providers.h"
#include "support/fake_platform.h"
#include "support/screen_test.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

#include <utility>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// Tests that DashboardService counts members, outdated data, movements and committee rows per data
// mode, and that it finds the current member-data import. The ServiceTest fixture gives each test
// a database, a fixed clock and the service, and rows are written with the shared helpers before
// the service is asked. Deleting a mode's data is checked for both its effect and its rollback
// when SQLite refuses part of it. The provider tests run the same reads through a
// ProviderContainer, switch the active mode and check that lists, counts, filters and the layout
// notifier follow.
const QString og = QStringLiteral("og");
const QString lf = QStringLiteral("lf");

using Counts = ServiceTest<DashboardService>;

// Five rows go to the default mode and one to lf. The expected og count of 2 means the blank-named
// row and some of the other flagged rows are left out. The lf row is counted only in electionUnit.
TEST_F(Counts, MembersWithANameOnly)
{
    MemberChanges blank = memberRow(QStringLiteral(" "));
    blank.lastName = QStringLiteral("\t ");
    MemberChanges lastOnly = memberRow(QString());
    lastOnly.memberId = QStringLiteral("nur-nachname");
    MemberChanges inactive = memberRow(QStringLiteral("Inaktiv"));
    inactive.isActive = false;
    MemberChanges leaving = memberRow(QStringLiteral("Austritt"));
    leaving.isInExitProcess = true;
    insertMembers(*db, {memberRow(QStringLiteral("Anna")), blank, lastOnly, inactive, leaving,
                        memberRow(QStringLiteral("Wb"), lf)});
    EXPECT_EQ(service.memberCount(DataMode::localGroup), 2);
    EXPECT_EQ(service.memberCount(DataMode::electionUnit), 1);
}

// SQLite counts; a name is blank when QString::trimmed (as the member list judges it)
// leaves nothing, also for the white space beyond ASCII.
TEST_F(Counts, BlankNamesAsTheMemberListJudgesThem)
{
    // Each pair is a first and last name. The first three pairs are blank after QString::trimmed,
    // and the last three keep a character: a zero-width space, a letter, or Eva between no-break
    // spaces.
    const std::pair<const char*, const char*> names[] = {
        {"\u00a0", "\u3000"}, {"\u2003\t", "\n\r"}, {"\u0085", "\u2028\u202f"}, // blank
        {"\u200b", " "}, {" ", "\u00d6"}, {"\u00a0Eva\u00a0", ""},               // a name
    };
    QList<MemberChanges> rows;
    int named = 0;
    for (const auto& [first, last] : names) {
        MemberChanges row = memberRow(QString::number(rows.size()));
        row.firstName = QString::fromUtf8(first);
        row.lastName = QString::fromUtf8(last);
        // The expected count is computed with the same trimmed() test that the member list uses,
        // so the SQL side must agree with Qt's idea of white space.
        named += !QString::fromUtf8(first).trimmed().isEmpty() || !QString::fromUtf8(last).trimmed().isEmpty();
        rows << row;
    }
    insertMembers(*db, rows);
    // Pins the table itself, so that a change to the names cannot make both sides agree on a wrong
    // number.
    ASSERT_EQ(named, 3);
    EXPECT_EQ(service.memberCount(DataMode::localGroup), named);
}

// secondsBack is subtracted from the fixed clock to set mteSince. nullopt leaves the date unset,
// and counted says whether the row must show up as outdated.
struct OutdatedCase {
    const char* name;
    std::optional<qint64> secondsBack;
    bool counted;
};

class OutdatedData : public Counts, public ::testing::WithParamInterface<OutdatedCase> {};

TEST_P(OutdatedData, CountsDataConfirmedMoreThan365DaysAgo)
{
    MemberChanges row = memberRow(QStringLiteral("  ")); // a blank name does not matter here
    row.lastName = QString();
    // Without a date the row is never outdated. That is the NoDate case.
    if (GetParam().secondsBack)
        row.mteSince = clock.now().addSecs(-*GetParam().secondsBack);
    insertMembers(*db, {row});
    EXPECT_EQ(service.outdatedDataCount(DataMode::localGroup), GetParam().counted ? 1 : 0);
}

// 86,400 seconds, so 365 days is 31,536,000 seconds.
constexpr qint64 kDay = 24 * 60 * 60;

// The boundary is strict: a row confirmed exactly 31,536,000 seconds ago is not outdated, while
// one confirmed 31,536,001 seconds ago is.
INSTANTIATE_TEST_SUITE_P(Ages, OutdatedData,
                         ::testing::Values(OutdatedCase{"NoDate", std::nullopt, false},
                                           OutdatedCase{"Days364", 364 * kDay, false},
                                           OutdatedCase{"Exactly365Days", 365 * kDay, false},
                                           OutdatedCase{"OneSecondMore", 365 * kDay + 1, true},
                                           OutdatedCase{"Days366", 366 * kDay, true}),
                         CaseName());

// Only the active row in each mode counts. The inactive og copy is left out, and the lf copy
// counts only in electionUnit.
TEST_F(Counts, OutdatedOnlyActiveMembersOfTheMode)
{
    MemberChanges old = memberRow(QStringLiteral("Alt"));
    old.mteSince = at(2020, 1, 1);
    MemberChanges oldInactive = old;
    oldInactive.memberId = QStringLiteral("inaktiv");
    oldInactive.isActive = false;
    MemberChanges oldLf = old;
    oldLf.dataMode = lf;
    insertMembers(*db, {old, oldInactive, oldLf});
    EXPECT_EQ(service.outdatedDataCount(DataMode::localGroup), 1);
    EXPECT_EQ(service.outdatedDataCount(DataMode::electionUnit), 1);
}

// entryDate is the date of one entry movement in og, or none. counted says whether newEntriesCount
// must report it.
struct NewEntryCase {
    const char* name;
    std::optional<QDateTime> entryDate;
    bool counted;
};

class NewEntries : public Counts, public ::testing::WithParamInterface<NewEntryCase> {};

TEST_P(NewEntries, FromTheFirstDayOfTheCurrentMonth)
{
    addMovement(*db, QStringLiteral("entry"), og, GetParam().entryDate);
    EXPECT_EQ(service.newEntriesCount(DataMode::localGroup), GetParam().counted ? 1 : 0);
}

// The window starts on the first of the fixture clock's month, June 2026, and has no upper end, so
// a 2027 date still counts. An entry without a date is never counted.
INSTANTIATE_TEST_SUITE_P(Dates, NewEntries,
                         ::testing::Values(NewEntryCase{"FirstOfMonth", at(2026, 6, 1), true},
                                           NewEntryCase{"LastOfPreviousMonth", at(2026, 5, 31, 23, 59), false},
                                           NewEntryCase{"Future", at(2027, 1, 1), true},
                                           NewEntryCase{"NoDate", std::nullopt, false}),
                         CaseName());

// Exits and og changes are counted without any date filter: the 1999 exit, the undated exit and
// the 2001 og change all count. Each count is still split by mode.
TEST_F(Counts, MovementsByTypeAndMode)
{
    addMovement(*db, QStringLiteral("entry"), lf, at(2026, 6, 2));
    addMovement(*db, QStringLiteral("exit"), og, at(1999, 1, 1));
    addMovement(*db, QStringLiteral("exit"), og);
    addMovement(*db, QStringLiteral("exit"), lf);
    addMovement(*db, QStringLiteral("og_change"), og, at(2001, 1, 1));
    EXPECT_EQ(service.newEntriesCount(DataMode::localGroup), 0);
    EXPECT_EQ(service.newEntriesCount(DataMode::electionUnit), 1);
    EXPECT_EQ(service.exitsCount(DataMode::localGroup), 2);
    EXPECT_EQ(service.exitsCount(DataMode::electionUnit), 1);
    EXPECT_EQ(service.ogChangeCount(DataMode::localGroup), 1);
    EXPECT_EQ(service.ogChangeCount(DataMode::electionUnit), 0);
}

// Board members are counted per mode and only while endDate is unset. Auditors and strike leaders
// take no mode, and the auditor with an end date is excluded.
TEST_F(Counts, CommitteesCountCurrentRows)
{
    // Every call inserts a board row with the same member id and role, so the counts also show
    // that duplicates are not merged.
    auto board = [&](const QString& mode, std::optional<QDateTime> end) {
        BoardMemberChanges row =
            BoardMemberChanges::insert(QStringLiteral("1"), QStringLiteral("Vorsitz"), at(2020, 1, 1));
        row.dataMode = mode;
        row.endDate = end;
        db->insert(db->boardMembers, row);
    };
    board(og, std::nullopt);
    board(og, at(2024, 1, 1));
    board(lf, std::nullopt);
    board(lf, std::nullopt);
    db->insert(db->auditors, AuditorChanges::insert(QStringLiteral("1"), at(2020, 1, 1)));
    AuditorChanges former = AuditorChanges::insert(QStringLiteral("2"), at(2020, 1, 1));
    former.endDate = at(2023, 1, 1);
    db->insert(db->auditors, former);
    db->insert(db->strikeLeaders, StrikeLeaderChanges::insert(QStringLiteral("3")));

    // og has one open row and one row ended in 2024, which gives 1. lf has two open rows, which
    // gives 2.
    EXPECT_EQ(service.boardMembersCount(DataMode::localGroup), 1);
    EXPECT_EQ(service.boardMembersCount(DataMode::electionUnit), 2);
    EXPECT_EQ(service.auditorsCount(), 1);
    EXPECT_EQ(service.strikeLeadersCount(), 1);
}

// --- Data status -------------------------------------------------------------------

TEST_F(Counts, LatestImportRecordsAreTheFiveNewestOfTheMode)
{
    // Six og imports on March 1 to 6, plus one lf import that must not appear.
    for (int day = 1; day <= 6; ++day)
        addImport(*db, QStringLiteral("bewegungen"), og, at(2026, 3, day));
    addImport(*db, QStringLiteral("stammdaten"), lf, at(2026, 4, 1));
    // The result is newest first: day 6 comes first and day 2 last, so day 1 is the record that is
    // cut off.
    const QList<ImportRecordData> latest = service.latestImportRecords(DataMode::localGroup);
    ASSERT_EQ(latest.size(), 5);
    EXPECT_EQ(latest.first().importDate, at(2026, 3, 6));
    EXPECT_EQ(latest.last().importDate, at(2026, 3, 2));
}

// One import record to insert. type, mode and status are stored as given, day is a day in January
// 2026, and ogName is the label that the data status shows.
struct ImportRow {
    const char* type;
    const char* mode;
    int day;
    const char* status;
    const char* ogName;
};

struct StatusCase {
    const char* name;
    QList<ImportRow> imports;
    const char* expectedOgName; // nullptr: no data status
};

class DataStatus : public Counts, public ::testing::WithParamInterface<StatusCase> {};

// Inserts the case's import records in order, then asks for the og data status.
TEST_P(DataStatus, IsTheNewestSuccessfulMemberDataImport)
{
    for (const ImportRow& row : GetParam().imports)
        addImport(*db, QLatin1String(row.type), QLatin1String(row.mode), at(2026, 1, row.day),
                  QLatin1String(row.status), QLatin1String(row.ogName));
    const std::optional<ImportRecordData> current = service.currentDataImport(DataMode::localGroup);
    if (!GetParam().expectedOgName) {
        // gtest evaluates the streamed message only when the expectation fails, which is when
        // current holds a value, so the dereference is reached only then.
        EXPECT_FALSE(current) << current->ogName.value_or(QString()).toStdString();
        return;
    }
    ASSERT_TRUE(current);
    EXPECT_EQ(current->ogName, QString::fromLatin1(GetParam().expectedOgName));
}

// A bewegungen import or an in_progress import never counts. stammdaten, xlsx and lf_xlsx do, and
// the newest by date wins. The search is not limited to the five latest records: a master-data
// import older than six movement imports is still found.
INSTANTIATE_TEST_SUITE_P(
    Records, DataStatus,
    ::testing::Values(
        StatusCase{"NoImports", {}, nullptr},
        StatusCase{"OnlyMovements", {{"bewegungen", "og", 1, "success", "B"}, {"bewegungen", "og", 2, "success", "B"}},
                   nullptr},
        StatusCase{"MasterDataBeforeSixMovementImports",
                   {{"stammdaten", "og", 1, "success", "Stamm"},
                    {"bewegungen", "og", 2, "success", "B"},
                    {"bewegungen", "og", 3, "success", "B"},
                    {"bewegungen", "og", 4, "success", "B"},
                    {"bewegungen", "og", 5, "success", "B"},
                    {"bewegungen", "og", 6, "success", "B"},
                    {"bewegungen", "og", 7, "success", "B"}},
                   "Stamm"},
        StatusCase{"UnfinishedImportIsNotTheData",
                   {{"xlsx", "og", 1, "success", "Alt"}, {"stammdaten", "og", 2, "in_progress", "Abgebrochen"}},
                   "Alt"},
        StatusCase{"WorkbookImportCounts",
                   {{"stammdaten", "og", 1, "success", "Alt"}, {"xlsx", "og", 2, "success", "Neu"}}, "Neu"},
        StatusCase{"ElectionUnitWorkbookCounts", {{"lf_xlsx", "og", 1, "success", "Lf"}}, "Lf"},
        StatusCase{"OtherModeIgnored",
                   {{"stammdaten", "og", 1, "success", "Og"}, {"stammdaten", "lf", 2, "success", "Lf"}}, "Og"},
        StatusCase{"OnlyFailedImports", {{"stammdaten", "og", 1, "in_progress", "X"}}, nullptr}),
    CaseName());

// --- Deleting a mode's data --------------------------------------------------------

class DeleteModeData : public Counts {
protected:
    // For each of og and lf, writes two members, one exit and one stammdaten import. It then
    // writes one board member, which lands in og as the deletion test's count of 1 shows.
    void fillBothModes()
    {
        for (const QString& mode : {og, lf}) {
            insertMembers(*db, {memberRow(QStringLiteral("A"), mode), memberRow(QStringLiteral("B"), mode)});
            addMovement(*db, QStringLiteral("exit"), mode);
            addImport(*db, QStringLiteral("stammdaten"), mode, at(2026, 1, 1));
        }
        BoardMemberChanges board =
            BoardMemberChanges::insert(QStringLiteral("A-og"), QStringLiteral("Vorsitz"), at(2020, 1, 1));
        db->insert(db->boardMembers, board);
    }
    // Counts a table's rows for one mode. The table name is spliced into the SQL text and only the
    // mode is bound as a parameter, so this helper is called with fixed table names only.
    qint64 rows(const char* table, const QString& mode)
    {
        const QList<db::SqlRow> result = db->customSelect(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE data_mode = ?").arg(QLatin1String(table)), {mode});
        // COUNT(*) always returns exactly one row, so first() holds the number.
        return db::Codec<qint64>::decode(result.first().at(0));
    }
};

// Members, movements and import records of og must be gone while lf keeps its rows. Committee
// tables are not touched.
TEST_F(DeleteModeData, RemovesTheModesMembersMovementsAndImportsOnly)
{
    fillBothModes();
    service.deleteModeData(DataMode::localGroup);
    for (const char* table : {"members", "movements", "import_records"}) {
        EXPECT_EQ(rows(table, og), 0) << table;
        EXPECT_GT(rows(table, lf), 0) << table;
    }
    EXPECT_EQ(rows("board_members", og), 1) << "committees stay";
}

TEST_F(DeleteModeData, AFailureLeavesNothingHalfDeleted)
{
    fillBothModes();
    // The trigger makes SQLite abort any delete on import_records. deleteModeData therefore fails
    // partway and has to roll back whatever it already removed.
    db->customStatement(QStringLiteral("CREATE TRIGGER keep_imports BEFORE DELETE ON import_records "
                                       "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"));
    EXPECT_ANY_THROW(service.deleteModeData(DataMode::localGroup));
    // All og rows are back at their filled counts, so any delete done before the import records
    // were refused was undone with them.
    EXPECT_EQ(rows("members", og), 2);
    EXPECT_EQ(rows("movements", og), 1);
    EXPECT_EQ(rows("import_records", og), 1);
}

// --- Providers -----------------------------------------------------------------------

class DashboardProviders : public ::testing::Test {
protected:
    // Order matters here: the clock and its override are built before the container, so every
    // provider sees 2026-06-15 10:00. The container is also destroyed before the override is
    // removed.
    FakePlatform platform;
    FixedClock clock{at(2026, 6, 15, 10, 0)};
    ScopedClockOverride clockOverride{clock};
    state::ProviderContainer container;

    // The application database that the container's providers use, so rows written here reach the
    // same providers.
    AppDatabase& database() { return *container.read(databaseProvider); }
    template <typename P>
    auto valueOf(const P& provider)
    {
        return tavrel::testing::valueOf(container, provider);
    }
    // Changes the active view through its notifier, which makes the mode-dependent providers
    // recompute.
    void switchTo(DataMode mode) { ActiveViewNotifier(container).setActiveView(mode); }
};

TEST_F(DashboardProviders, CountsFollowTheModeAndTheDeletion)
{
    AppDatabase& db = database();
    // The member born on June 15 has a birthday on the clock's date. Two members are in og and one
    // is in lf.
    insertMembers(db, {bornOn(QStringLiteral("Heute"), QDate(1990, 6, 15)), memberRow(QStringLiteral("B")),
                       memberRow(QStringLiteral("Wb"), lf)});
    addMovement(db, QStringLiteral("exit"), og);
    addImport(db, QStringLiteral("stammdaten"), og, at(2026, 6, 1), QStringLiteral("success"), QStringLiteral("OG Nord"));

    EXPECT_EQ(valueOf(memberCountProvider), 2);
    EXPECT_EQ(valueOf(exitsCountProvider), 1);
    EXPECT_EQ(valueOf(todayBirthdaysProvider).size(), 1);
    EXPECT_EQ(valueOf(currentDataImportProvider)->ogName, QStringLiteral("OG Nord"));
    EXPECT_EQ(valueOf(allMembersProvider).size(), 2);

    // The counts follow the active view. lf has one member and no import record at all, so it has
    // no data status.
    switchTo(DataMode::electionUnit);
    EXPECT_EQ(valueOf(memberCountProvider), 1);
    EXPECT_FALSE(valueOf(currentDataImportProvider));
    switchTo(DataMode::localGroup);

    // Switches back to og first, because every provider checked afterwards reads the og view that
    // was just deleted.
    deleteModeData(container, DataMode::localGroup);
    EXPECT_EQ(valueOf(memberCountProvider), 0);
    EXPECT_EQ(valueOf(exitsCountProvider), 0);
    EXPECT_TRUE(valueOf(todayBirthdaysProvider).isEmpty());
    EXPECT_TRUE(valueOf(allMembersProvider).isEmpty());
    EXPECT_FALSE(valueOf(currentDataImportProvider));
    EXPECT_TRUE(valueOf(latestImportRecordsProvider).isEmpty());
    switchTo(DataMode::electionUnit);
    EXPECT_EQ(valueOf(memberCountProvider), 1) << "the other mode keeps its data";
}

TEST_F(DashboardProviders, AFailedDeletionInvalidatesNothing)
{
    AppDatabase& db = database();
    insertMembers(db, {memberRow(QStringLiteral("A"))});
    // The trigger is created before the exit row is added, so the insert still succeeds and only a
    // later delete of movements is refused.
    db.customStatement(QStringLiteral("CREATE TRIGGER keep_movements BEFORE DELETE ON movements "
                                      "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"));
    addMovement(db, QStringLiteral("exit"), og);
    EXPECT_EQ(valueOf(memberCountProvider), 1);
    int dropped = 0;
    // dropped counts change notices for the member count. Deleting members and then restoring them
    // must not produce one.
    const state::Subscription counting = container.listen(memberCountProvider, [&] { ++dropped; });

    QString failure;
    // The last argument receives the failure text. It contains the RAISE message, which shows that
    // the trigger was the reason for the failure.
    deleteModeData(container, DataMode::localGroup, nullptr, {}, [&](const QString& text) { failure = text; });
    tavrel::testing::settle(container);
    EXPECT_TRUE(failure.contains(QStringLiteral("gesperrt"))) << failure.toStdString();
    EXPECT_EQ(dropped, 0) << "the members deleted before the refusal were put back: no news";
    EXPECT_EQ(valueOf(memberCountProvider), 1);
    EXPECT_EQ(db.select(db.members).count(), 1);
}

// Right after the insert, a direct read still gives the old, empty status. Once valueOf has
// returned, the new record is seen.
TEST_F(DashboardProviders, DataStatusRefreshesWithTheImportRecords)
{
    EXPECT_FALSE(valueOf(currentDataImportProvider));
    addImport(database(), QStringLiteral("xlsx"), og, at(2026, 6, 1), QStringLiteral("success"), QStringLiteral("OG"));
    EXPECT_FALSE(container.read(currentDataImportProvider).value()) << "until the news of the commit arrives";
    EXPECT_TRUE(valueOf(currentDataImportProvider));
}

// Every switch builds a new layout notifier bound to the new mode, while the edit flag in its own
// provider survives the switches.
TEST_F(DashboardProviders, EachModeSwitchMakesAFreshLayoutNotifierAndKeepsTheEditFlag)
{
    container.set(dashboardEditModeProvider, true);
    const auto first = container.read(dashboardLayoutNotifierProvider);
    EXPECT_EQ(first->mode(), DataMode::localGroup);

    int changes = 0;
    state::Subscription subscription = container.listen(dashboardLayoutProvider, [&] { ++changes; });
    EXPECT_FALSE(container.read(dashboardLayoutProvider).isHidden(QStringLiteral("board")));
    // One toggle gives exactly one notice on dashboardLayoutProvider and stores the og layout.
    first->toggleHidden(QStringLiteral("board"));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(container.read(dashboardLayoutProvider).isHidden(QStringLiteral("board")));

    switchTo(DataMode::electionUnit);
    const auto second = container.read(dashboardLayoutNotifierProvider);
    // lf gets its own notifier and its own stored layout, so board is visible there.
    EXPECT_NE(second, first);
    EXPECT_EQ(second->mode(), DataMode::electionUnit);
    EXPECT_FALSE(container.read(dashboardLayoutProvider).isHidden(QStringLiteral("board")));
    switchTo(DataMode::localGroup);
    EXPECT_NE(container.read(dashboardLayoutNotifierProvider), first);
    // The notifier for og is new again, yet it reads board as hidden from what the first notifier
    // stored.
    EXPECT_TRUE(container.read(dashboardLayoutProvider).isHidden(QStringLiteral("board"))) << "stored for og";
    EXPECT_TRUE(container.read(dashboardEditModeProvider));
}

// Both members were born on June 15, in 2006 and 1950, so both have a birthday on the clock's
// date.
TEST_F(DashboardProviders, GroupFiltersAreStoredAndRefilterTheLists)
{
    insertMembers(database(), {bornOn(QStringLiteral("Jung"), QDate(2006, 6, 15)),
                               bornOn(QStringLiteral("Alt"), QDate(1950, 6, 15))});
    EXPECT_EQ(container.read(birthdayFilterProvider), QStringLiteral("alle"));
    EXPECT_EQ(valueOf(todayBirthdaysProvider).size(), 2);

    // Under "jugend" only the member born in 2006, who turns 20, remains. The month list is keyed
    // by day, so day 15 also holds only that member.
    BirthdayFilterNotifier(container).setFilter(QStringLiteral("jugend"));
    EXPECT_EQ(container.read(birthdayFilterProvider), QStringLiteral("jugend")) << "in effect at once";
    EXPECT_EQ(firstNames(valueOf(todayBirthdaysProvider)), QStringList{"Jung"});
    EXPECT_EQ(valueOf(monthlyBirthdaysProvider).value(15).size(), 1);
    JubileeGroupFilterNotifier(container).setFilter(QStringLiteral("sbv"));
    tavrel::testing::settle(container);

    // The next start reads both keys back once its settings have arrived.
    state::ProviderContainer restarted;
    // A second container starts empty. Only after the start settings have arrived do both filters
    // read their stored values.
    tavrel::testing::waitForValue(restarted, startSettingsProvider);
    EXPECT_EQ(restarted.read(birthdayFilterProvider), QStringLiteral("jugend"));
    EXPECT_EQ(restarted.read(jubileeGroupFilterProvider), QStringLiteral("sbv"));
}

// Entry in June 2001 gives a 25-year jubilee on 2026-06-02. Entry in January 2002 gives 24 years
// in 2026 and 25 years on 2027-01-05.
TEST_F(DashboardProviders, JubileesOfTheMonthAndOfTheChosenRange)
{
    insertMembers(database(), {enteredOn(QStringLiteral("Juni"), QDate(2001, 6, 2)),
                               enteredOn(QStringLiteral("Jan"), QDate(2002, 1, 5))});
    EXPECT_EQ(container.read(jubileeDateRangeProvider), (JubileeDateRange{QDate(2026, 1, 1), QDate(2026, 12, 31)}));
    // The default range is all of 2026, which holds only the June jubilee. It is also the only one
    // in the clock's month.
    EXPECT_EQ(valueOf(currentMonthJubileesProvider).size(), 1);
    EXPECT_EQ(valueOf(yearlyJubileesProvider).size(), 1);

    // Widening the range to January 2027 adds the 2027-01-05 jubilee. The list is ordered by date,
    // so that jubilee comes second.
    container.set(jubileeDateRangeProvider, JubileeDateRange{QDate(2026, 6, 1), QDate(2027, 1, 31)});
    const QList<JubileeMember> range = valueOf(yearlyJubileesProvider);
    ASSERT_EQ(range.size(), 2);
    EXPECT_EQ(range.at(1).jubileeDate, QDate(2027, 1, 5));
}

} // namespace
