// Upgrades of databases written by older program versions (built here from SQL scripts)
// to the current version: rows survive, the schema ends as a new database's, and an upgrade that
// fails or is cut short leaves the file as it was.

#include "core/data_mode.h"
#include "core/exceptions.h"
#include "data/database/app_database.h"
#include "data/database/schema_migration.h"
#include "data/database/tables/auditors_table.h"
#include "data/database/tables/board_members_table.h"
#include "data/database/tables/custom_field_values_table.h"
#include "data/database/tables/delegates_table.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/movements_table.h"
#include "data/database/tables/phone_call_records_table.h"
#include "data/database/tables/phone_list_entries_table.h"
#include "data/database/tables/settings_table.h"
#include "data/database/tables/strike_leaders_table.h"
#include "schema_catalogue.h"
#include "support/temp_database.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// The indexes of a database that was created before version 16 and upgraded to the current version.
const QStringList kUpgradedIndexes = {
    "idx_audit_records_auditor_id",   "idx_auditors_member_id",         "idx_board_members_data_mode",
    "idx_board_members_is_active",    "idx_board_members_member_id",    "idx_custom_field_values_field_def",
    "idx_custom_field_values_member_id", "idx_members_birth_date",      "idx_members_data_mode",
    "idx_members_entry_date",         "idx_members_is_active",          "idx_members_last_name",
    "idx_members_member_id",          "idx_members_member_id_data_mode", "idx_members_mte_since",
    "idx_movements_data_mode",        "idx_movements_entry_date",       "idx_movements_exit_date",
    "idx_movements_member_id",        "idx_movements_movement_type",    "idx_phone_call_records_member_id",
    "idx_phone_list_entries_member_id_data_mode", "idx_position_history_member_id", "idx_position_history_type",
    "idx_strike_leaders_member_id",
};

// Databases of older schema versions: the schema as the first version created it, the
// upgrade steps as the program versions of that time ran them, and some rows.
QStringList fixtureScripts(const QString& name)
{
    // Each fixture name maps to the scripts run in order on an empty file: the first-version
    // schema, the upgrade steps of that time, and last some rows. The duplicate-member fixture
    // runs members_without_unique_number between steps 15 and 16, so its rows can hold number 3001
    // twice. The v25 and v35 fixtures run step_16 and step_17 one at a time before the combined
    // later steps.
    static const QMap<QString, QStringList> scripts = {
        {"v01", {"schema_v01", "rows_v01"}},
        {"v15", {"schema_v01", "steps_02_15", "rows_v15"}},
        {"v17_duplicate_member",
         {"schema_v01", "steps_02_15", "members_without_unique_number", "step_16", "rows_v17_duplicate_member"}},
        {"v25", {"schema_v01", "steps_02_15", "step_16", "step_17", "steps_18_25", "rows_v25"}},
        {"v35", {"schema_v01", "steps_02_15", "step_16", "step_17", "steps_18_25", "steps_26_35", "rows_v35"}},
    };
    // A name that is not in the map gets an empty list from QMap::value, so the result is an empty
    // list of paths and no error is raised here.
    QStringList paths;
    // Each script name becomes a relative path, for example "steps_02_15" becomes
    // "database/steps_02_15.sql"; the order of the list is kept.
    for (const QString& script : scripts.value(name))
        paths << QStringLiteral("database/") + script + QStringLiteral(".sql");
    return paths;
}

// An old database, optionally changed further by SQL of the test's own.
std::unique_ptr<TempDatabase> oldDatabase(const QString& name, const QString& moreSql = {})
{
    // The extra SQL reaches the finished old file before any AppDatabase call upgrades it, so a
    // test can damage a file of that version, as the rebuild and failure tests do.
    return TempDatabase::fromScripts(fixtureScripts(name), moreSql);
}

// The list is taken by value, so the caller's list, here kUpgradedIndexes, stays whole; removeAll
// drops every entry equal to name.
QStringList without(QStringList names, const QString& name)
{
    names.removeAll(name);
    return names;
}

// The ids are read with plain SQL rather than through the members record. Ordering by id makes the
// result directly comparable to the list read from the old file.
QList<qint64> memberIds(AppDatabase& db)
{
    QList<qint64> ids;
    for (const db::SqlRow& row : db.customSelect(QStringLiteral("SELECT id FROM members ORDER BY id")))
        ids << row.read<qint64>(u"id");
    return ids;
}

// One case of the upgrade test: the fixture name given to oldDatabase, the user_version the built
// file must report before the upgrade, and the index list expected after it.
struct Fixture {
    const char* fixture;
    int version;
    // This is compared with indexNames using EXPECT_EQ, so both the names and their order must
    // match.
    QStringList indexes;
};

class OldDatabases : public ::testing::TestWithParam<Fixture> {};

TEST_P(OldDatabases, UpgradeKeepsEveryRowAndEndsWithTheCurrentSchema)
{
    // The fixture file is built but not yet opened, so countsBefore and idsBefore describe the
    // file in its old schema.
    auto old = oldDatabase(QLatin1String(GetParam().fixture));
    const QMap<QString, qint64> countsBefore = rowCountsOfFile(old->path());
    // A fixture without members would let the id and count comparisons below pass without checking
    // anything.
    ASSERT_GT(countsBefore.value(QStringLiteral("members")), 0);
    QList<qint64> idsBefore;
    {
        // peek is a separate connection in its own scope, so it is closed before db.open()
        // upgrades the same file.
        db::Connection peek(old->path());
        // This confirms that the scripts produced the version the case names, so the upgrade
        // really starts from there.
        ASSERT_EQ(peek.userVersion(), GetParam().version);
        for (const db::SqlRow& row : peek.select(QStringLiteral("SELECT id FROM members ORDER BY id")))
            idsBefore << row.read<qint64>(u"id");
    }

    AppDatabase& db = **old;
    // open() is called explicitly, so the upgrade runs here and not inside one of the later
    // queries.
    db.open();
    EXPECT_EQ(userVersion(db), AppDatabase::schemaVersion);

    // The counts are read from the file again. Only the tables that existed before are compared,
    // so tables the upgrade adds may hold any number of rows.
    const QMap<QString, qint64> countsAfter = rowCountsOfFile(old->path());
    for (auto it = countsBefore.cbegin(); it != countsBefore.cend(); ++it)
        EXPECT_EQ(countsAfter.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(memberIds(db), idsBefore) << "members keep their ids";
    // members_new is the rebuild's working table. If it is still present, a rebuild stopped before
    // its rename.
    EXPECT_FALSE(tableNames(db).contains(QStringLiteral("members_new")));

    // A TempDatabase made without scripts serves as the reference. The upgraded file must match it
    // in table names and in the sorted column shapes of every table.
    TempDatabase fresh;
    EXPECT_EQ(tableNames(db), tableNames(*fresh));
    for (const QString& table : tableNames(*fresh))
        EXPECT_EQ(sortedColumnShapes(db, table), sortedColumnShapes(*fresh, table)) << table.toStdString();
    // For the version-17 case the expected list lacks idx_members_member_id_data_mode, because its
    // two members with number 3001 could not share that unique index.
    EXPECT_EQ(indexNames(db), GetParam().indexes);

    // Every row reads as a record.
    EXPECT_EQ(db.select(db.members).get().size(), countsBefore.value(QStringLiteral("members")));
    // After any upgrade the settings table holds exactly one row.
    EXPECT_EQ(db.select(db.settings).get().size(), 1);
    // The remaining selects only have to complete. A row that cannot be mapped to its record
    // throws and fails the whole select, so reading every table proves each upgraded row is
    // readable.
    db.select(db.movements).get();
    db.select(db.boardMembers).get();
    db.select(db.auditors).get();
    db.select(db.strikeLeaders).get();
    db.select(db.phoneListEntries).get();
    db.select(db.phoneCallRecords).get();
    db.select(db.customFieldValues).get();
}

// The name generator makes each test name "v" plus the version, for example v17 for the
// duplicate-member fixture, which keeps the names unique.
INSTANTIATE_TEST_SUITE_P(
    Versions, OldDatabases,
    ::testing::Values(Fixture{"v01", 1, kUpgradedIndexes}, Fixture{"v15", 15, kUpgradedIndexes},
                      Fixture{"v17_duplicate_member", 17,
                              without(kUpgradedIndexes, QStringLiteral("idx_members_member_id_data_mode"))},
                      Fixture{"v25", 25, kUpgradedIndexes}, Fixture{"v35", 35, kUpgradedIndexes}),
    [](const auto& info) { return "v" + std::to_string(info.param.version); });

} // namespace

TEST(UpgradeFromVersion1, SettingsGainTheDefaultsOfANewRow)
{
    // No explicit open() comes first: reading the settings alone must bring the version-1 file to
    // a state the current record can read.
    auto old = oldDatabase(QStringLiteral("v01"));
    const SettingsData upgraded = (*old)->getSettings();
    TempDatabase fresh;
    // A fresh database's settings row supplies the expected values. Only the four values that
    // version 1 stored are copied over, so the final comparison checks every column added since
    // then against a new row's defaults.
    SettingsData expected = fresh->getSettings();
    // Kept from version 1:
    EXPECT_EQ(upgraded.ogName, QStringLiteral("OG Teststadt"));
    EXPECT_EQ(upgraded.ogPosition, QStringLiteral("Vorsitz"));
    EXPECT_EQ(upgraded.emailSignature, QStringLiteral("Gruß, {{myName}}"));
    // updatedAt is compared in whole seconds since the epoch, the form in which the version-1 row
    // stored it.
    EXPECT_EQ(upgraded.updatedAt.toSecsSinceEpoch(), 1500000000);
    expected.ogName = upgraded.ogName;
    expected.ogPosition = upgraded.ogPosition;
    expected.emailSignature = upgraded.emailSignature;
    expected.updatedAt = upgraded.updatedAt;
    EXPECT_EQ(upgraded, expected) << "every added column holds what a new row holds";
}

TEST(UpgradeFromVersion1, MembersAcceptOneNumberPerModeAndCommitteesAreRanked)
{
    auto old = oldDatabase(QStringLiteral("v01"));
    AppDatabase& db = **old;
    // The members table of version 1 had no data mode, and every upgraded member is expected to
    // read as og.
    for (const MemberData& row : db.select(db.members).get())
        EXPECT_EQ(row.dataMode, QStringLiteral("og"));
    // Member 1001 of the version-1 rows keeps its birth date and last name through the members
    // rebuild.
    const MemberData abel = db.select(db.members).where(db.members.memberId.equals(QStringLiteral("1001"))).getSingle();
    EXPECT_EQ(abel.birthDate->date(), QDate(1960, 6, 17));
    EXPECT_EQ(abel.lastName, QStringLiteral("Abel"));

    MemberChanges sameNumber = MemberChanges::insert(QStringLiteral("1001"), QStringLiteral("Abel"),
                                                           QStringLiteral("Anna"), QDateTime::currentDateTime());
    sameNumber.dataMode = QStringLiteral("lf");
    // An insert with the same number is accepted in mode lf but refused in mode og. This shows the
    // upgrade replaced a unique member number with a unique pair of number and mode.
    EXPECT_NO_THROW(db.insert(db.members, sameNumber));
    sameNumber.dataMode = QStringLiteral("og");
    EXPECT_THROW(db.insert(db.members, sameNumber), db::SqliteException);

    // Current board rows are numbered by id; the ended one keeps 0.
    QList<std::pair<qint64, qint64>> order;
    // The rows are read in id order, so the list of (id, sortOrder) pairs can be compared by
    // position.
    for (const BoardMemberData& row : db.select(db.boardMembers).orderBy({db.boardMembers.id.asc()}).get())
        order.append({row.id, row.sortOrder});
    EXPECT_EQ(order, (QList<std::pair<qint64, qint64>>{{3, 1}, {5, 0}, {9, 2}}));
}

TEST(UpgradeFromVersion15, AuditorsAndStrikeLeadersAreRanked)
{
    auto old = oldDatabase(QStringLiteral("v15"));
    AppDatabase& db = **old;
    QList<qint64> auditors;
    // Auditors and strike leaders are read in id order. The expected ranks follow the board
    // pattern of version 1: ranked rows are numbered from 1, and one row in each table stays at 0.
    for (const AuditorData& row : db.select(db.auditors).orderBy({db.auditors.id.asc()}).get())
        auditors << row.sortOrder;
    EXPECT_EQ(auditors, (QList<qint64>{1, 0, 2}));
    QList<qint64> leaders;
    for (const StrikeLeaderData& row : db.select(db.strikeLeaders).orderBy({db.strikeLeaders.id.asc()}).get())
        leaders << row.sortOrder;
    EXPECT_EQ(leaders, (QList<qint64>{1, 0}));
    // These settings values come from the version-15 rows and must survive the later steps,
    // including columns filled in on the way to the current version.
    EXPECT_EQ(db.getSettings().defaultMessenger, QStringLiteral("signal"));
    EXPECT_EQ(db.getSettings().birthdayNotificationTime, QStringLiteral("07:30"));
    EXPECT_EQ(db.getSettings().activeView, QStringLiteral("og"));
}

TEST(UpgradeFromVersion17, DuplicateMemberNumbersSurviveWithoutTheUniqueIndex)
{
    auto old = oldDatabase(QStringLiteral("v17_duplicate_member"));
    AppDatabase& db = **old;
    // Both members with number 3001 remain after the upgrade, which the unique index on number and
    // mode would not have allowed.
    EXPECT_EQ(db.select(db.members).where(db.members.memberId.equals(QStringLiteral("3001"))).count(), 2);
    // In this fixture the settings name the election-unit view lf, unlike the og of the version-15
    // fixture.
    EXPECT_EQ(db.getSettings().activeView, QStringLiteral("lf"));
    EXPECT_EQ(db.getSettings().lfWahlbetrieb, QStringLiteral("Werk Nord"));
}

struct PhoneListCase {
    const char* fixture;
    const char* memberNumber; // has a phone-list entry and a missed call
};

class UpgradeOfPhoneLists : public ::testing::TestWithParam<PhoneListCase> {};

TEST_P(UpgradeOfPhoneLists, EntriesBelongToTheElectionUnitAndMayRepeatPerMode)
{
    auto old = oldDatabase(QLatin1String(GetParam().fixture));
    AppDatabase& db = **old;
    // Phone-list entries and call records written by versions 25 and 35 are all expected in mode
    // lf after the upgrade.
    for (const PhoneListEntryData& row : db.select(db.phoneListEntries).get())
        EXPECT_EQ(row.dataMode, QStringLiteral("lf"));
    for (const PhoneCallRecordData& row : db.select(db.phoneCallRecords).get())
        EXPECT_EQ(row.dataMode, QStringLiteral("lf"));
    // The member already has an lf entry. An og entry of the same number is accepted once and
    // refused the second time, because the unique rule covers number and mode together.
    PhoneListEntryChanges og = PhoneListEntryChanges::insert(QLatin1String(GetParam().memberNumber));
    og.dataMode = QStringLiteral("og");
    EXPECT_NO_THROW(db.insert(db.phoneListEntries, og));
    EXPECT_THROW(db.insert(db.phoneListEntries, og), db::SqliteException);
    // Call 1 is the fixture's missed call. reached must stay false, although a new call record
    // defaults to true.
    EXPECT_FALSE(db.select(db.phoneCallRecords).where(db.phoneCallRecords.id.equals(1)).getSingle().reached);
}

// The test names are the fixture names, v25 and v35.
INSTANTIATE_TEST_SUITE_P(Versions, UpgradeOfPhoneLists,
                         ::testing::Values(PhoneListCase{"v25", "4001"}, PhoneListCase{"v35", "5001"}),
                         [](const auto& info) { return std::string(info.param.fixture); });

TEST(UpgradeFromVersion35, DelegatesMarksAndLayoutSurvive)
{
    auto old = oldDatabase(QStringLiteral("v35"));
    AppDatabase& db = **old;
    const DelegateData delegate = db.select(db.delegates).getSingle();
    EXPECT_EQ(delegate.dataMode, QStringLiteral("lf"));
    // 4278221163 is the unsigned value of 0xFF00796B, the colour the delegate table test writes,
    // so a colour above 2^31 survives the upgrade as a positive number.
    EXPECT_EQ(delegate.color, 4278221163);
    // snapshotSbv maps the member numbers of the election-unit mode to their sbv mark: member 5001
    // has "1" and member 5002 has "0".
    EXPECT_EQ(db.snapshotSbv(DataMode::electionUnit), (QMap<QString, QString>{{"5001", "1"}, {"5002", "0"}}));
    EXPECT_EQ(db.getSettings().dashboardLayout, QStringLiteral("{\"og\":[]}"));
    // The member with id 21 keeps the email change date exactly as the version-35 row held it,
    // compared here as text.
    EXPECT_EQ(db.select(db.members).where(db.members.id.equals(21)).getSingle().emailChangedAt,
              QStringLiteral("2022-03-01"));
}

TEST(SafeAddColumn, AddsOnlyMissingColumnsAndRefusesOtherStatements)
{
    TempDatabase db;
    // The migrator runs on the connection of a database that is already current, so the members
    // table has every present-day column.
    db::SchemaMigrator migrator(db->connection(), *db);
    const qsizetype before = columnShapes(*db, QStringLiteral("members")).size();
    // sbv already exists in members, so this call leaves the column count unchanged instead of
    // failing with a duplicate-column error.
    migrator.safeAddColumn(QStringLiteral("ALTER TABLE members ADD COLUMN sbv TEXT"));
    EXPECT_EQ(columnShapes(*db, QStringLiteral("members")).size(), before);
    // Leading whitespace and a newline before ALTER are accepted. extra_note is new, so exactly
    // one column is added.
    migrator.safeAddColumn(QStringLiteral("\n   ALTER TABLE members ADD COLUMN extra_note TEXT"));
    EXPECT_EQ(columnShapes(*db, QStringLiteral("members")).size(), before + 1);

    try {
        // A statement that is not of the ADD COLUMN form is rejected with std::invalid_argument
        // before it runs, and the message quotes the statement.
        migrator.safeAddColumn(QStringLiteral("CREATE TABLE x (y TEXT)"));
        FAIL() << "a statement of another form ran";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Kein ADD-COLUMN-Statement: CREATE TABLE x (y TEXT)");
    }
    // A well-formed ADD COLUMN on a missing table passes the form check, reaches SQLite and fails
    // there as a SqliteException.
    EXPECT_THROW(migrator.safeAddColumn(QStringLiteral("ALTER TABLE missing ADD COLUMN a TEXT")), db::SqliteException);
}

struct RebuildCase {
    const char* name;
    const char* damage; // SQL run on the version-17 file before the upgrade
};

class MembersRebuild : public ::testing::TestWithParam<RebuildCase> {};

TEST_P(MembersRebuild, KeepsEveryMemberAndLeavesNoMembersNew)
{
    // Both cases start from the version-17 file, whose members include two rows with one number,
    // and apply their damage before the upgrade.
    auto old = oldDatabase(QStringLiteral("v17_duplicate_member"), QLatin1String(GetParam().damage));
    AppDatabase& db = **old;
    db.open();
    EXPECT_EQ(userVersion(db), AppDatabase::schemaVersion);
    EXPECT_FALSE(tableNames(db).contains(QStringLiteral("members_new")));
    // Members 1 to 4 survive whichever path the rebuild took: the failed copy, or the recovery of
    // a table left under the name members_new.
    EXPECT_EQ(memberIds(db), (QList<qint64>{1, 2, 3, 4}));
}

// Each damage statement runs on the finished version-17 file, and each case's name becomes its
// test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, MembersRebuild,
    ::testing::Values(
        // Without the column "activity" the copy into members_new fails: members stays as
        // it was and the upgrade goes on with the probe.
        RebuildCase{"failed_copy", "ALTER TABLE members DROP COLUMN activity;"},
        // An older program dropped members and died before renaming members_new.
        RebuildCase{"interrupted_older_rebuild", "ALTER TABLE members RENAME TO members_new;"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UpgradeFailure, LeavesTheFileUntouchedAndTheNextStartUpgradesAgain)
{
    // From version 15 with the column "activity" missing: the rebuild of step 18 fails,
    // the probe of step 19 meets the old unique member number, and its own rebuild fails
    // too. That is a failure of the whole upgrade.
    auto old = oldDatabase(QStringLiteral("v15"),
                           QStringLiteral("ALTER TABLE members DROP COLUMN activity;"));
    // The raw bytes of the file are kept, so the check after the failure covers the whole file,
    // not only its rows.
    const QByteArray before = old->fileBytes();
    try {
        (*old)->open();
        FAIL() << "the upgrade succeeded";
    } catch (const AppException& e) {
        // The failure message must say the database could not be brought up to date and must name
        // the missing column, so the user can tell the cause.
        EXPECT_TRUE(e.message().contains(QStringLiteral("konnte nicht auf den aktuellen Stand gebracht werden")))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("activity"))) << e.message().toStdString();
    }
    (*old)->close();
    EXPECT_EQ(old->fileBytes(), before) << "no step of the failed upgrade stayed";

    // The column is restored by SQL run directly on the file. Reopening must then upgrade from
    // version 15 as if the failed attempt had never happened.
    runSqlOnFile(old->path(), QStringLiteral("ALTER TABLE members ADD COLUMN activity TEXT"));
    old->reopen();
    EXPECT_EQ(userVersion(**old), AppDatabase::schemaVersion);
    // Members 7, 8 and 9 are the members of the version-15 fixture; none was lost in the failed
    // attempt.
    EXPECT_EQ(memberIds(**old), (QList<qint64>{7, 8, 9}));
}

TEST(UpgradeFailure, AProgramThatDiesMidwayLosesNoRow)
{
    auto old = oldDatabase(QStringLiteral("v01"));
    const QMap<QString, qint64> countsBefore = rowCountsOfFile(old->path());

    // A separate program upgrades the file and ends itself right after the members
    // rebuild (step 18), without closing anything.
    QProcess interrupted;
    // TAVREL_UPGRADE_INTERRUPTER is a program path given as a macro when this test is compiled. It
    // receives the file and the step after which it ends itself.
    interrupted.start(QStringLiteral(TAVREL_UPGRADE_INTERRUPTER), {old->path(), QStringLiteral("18")});
    // The wait is at most 30000 ms, so a helper that hangs fails the test instead of blocking it.
    ASSERT_TRUE(interrupted.waitForFinished(30000));
    // The test requires exit code 7 from the helper. If another code comes back, the helper's
    // standard error is printed to explain it.
    ASSERT_EQ(interrupted.exitCode(), 7) << interrupted.readAllStandardError().toStdString();

    // Every table still holds its original row count, although the helper died right after the
    // members rebuild without closing anything.
    EXPECT_EQ(rowCountsOfFile(old->path()), countsBefore);
    {
        db::Connection peek(old->path());
        EXPECT_EQ(peek.userVersion(), 1) << "the next start sees the old version";
    }
    (*old)->open();
    EXPECT_EQ(userVersion(**old), AppDatabase::schemaVersion);
    EXPECT_EQ(rowCount(**old, QStringLiteral("members")), countsBefore.value(QStringLiteral("members")));
}
