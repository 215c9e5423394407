// The database object: a new file, the settings row, the SBV marks, orphaned custom
// field values, transactions and threads, and files that cannot be used.

#include "core/data_mode.h"
#include "core/exceptions.h"
#include "data/database/app_database.h"
#include "data/database/tables/custom_field_values_table.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/settings_table.h"
#include "schema_catalogue.h"
#include "support/fake_platform.h"
#include "support/file_modes.h"
#include "support/temp_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// Builds an insert with fixed names and the current time, for the given member number and data
// mode. Without an sbv argument the sbv column is left unset.
MemberChanges memberInMode(const QString& number, const QString& mode, std::optional<QString> sbv = std::nullopt)
{
    MemberChanges row = MemberChanges::insert(number, QStringLiteral("Nachname"), QStringLiteral("Vorname"),
                                                    QDateTime::currentDateTime());
    row.dataMode = mode;
    // An empty QString is still written, which is how the snapshot test below stores an empty
    // mark.
    if (sbv)
        row.sbv = *sbv;
    return row;
}

// Reads the single row with this member number and mode. getSingle is expected to fail when no row
// or several rows match.
QString sbvOf(AppDatabase& db, const QString& number, const QString& mode)
{
    const MemberData row = db.select(db.members)
                               .where(db.members.memberId.equals(number) && db.members.dataMode.equals(mode))
                               .getSingle();
    // A NULL mark reads as "<null>", so assertions can tell it apart from an empty or "0" mark.
    return row.sbv.value_or(QStringLiteral("<null>"));
}

} // namespace

TEST(NewDatabase, HoldsItsTablesIndexesAndOneSettingsRow)
{
    TempDatabase db;
    // A new file is created directly at the current schema version.
    EXPECT_EQ(userVersion(*db), AppDatabase::schemaVersion);
    EXPECT_EQ(tableNames(*db),
              (QStringList{"audit_records", "auditors", "board_members", "custom_field_definitions",
                           "custom_field_values", "delegates", "import_records", "members", "movements",
                           "phone_call_records", "phone_list_entries", "position_history", "settings",
                           "strike_leaders"}));
    EXPECT_EQ(indexNames(*db),
              (QStringList{"idx_board_members_data_mode", "idx_board_members_is_active", "idx_board_members_member_id",
                           "idx_members_birth_date", "idx_members_data_mode", "idx_members_entry_date",
                           "idx_members_is_active", "idx_members_last_name", "idx_members_member_id",
                           "idx_members_member_id_data_mode", "idx_members_mte_since", "idx_movements_data_mode",
                           "idx_movements_entry_date", "idx_movements_exit_date", "idx_movements_member_id",
                           "idx_movements_movement_type", "idx_phone_call_records_member_id",
                           "idx_phone_list_entries_member_id_data_mode"}));

    // A new database holds exactly one settings row, with id 1 and the listed defaults.
    const QList<SettingsData> rows = db->select(db->settings).get();
    ASSERT_EQ(rows.size(), 1);
    const SettingsData& s = rows.first();
    EXPECT_EQ(s.id, 1);
    EXPECT_EQ(s.outdatedDataThresholdDays, 365);
    EXPECT_FALSE(s.autoSyncConfig);
    EXPECT_EQ(s.importMode, QStringLiteral("csv"));
    EXPECT_EQ(s.activeView, QStringLiteral("og"));
    EXPECT_EQ(s.birthdayFilter, QStringLiteral("alle"));
    EXPECT_EQ(s.jubileeGroupFilter, QStringLiteral("alle"));
    EXPECT_EQ(s.enabledModes, QStringLiteral("both"));
    EXPECT_TRUE(s.csvAutoDetectFilename);
    EXPECT_EQ(s.defaultMessenger, QStringLiteral("whatsapp"));
    EXPECT_EQ(s.defaultEmailApp, QStringLiteral("default"));
    EXPECT_FALSE(s.birthdayNotificationsEnabled);
    EXPECT_FALSE(s.birthdayNotificationsEnabledWb);
    EXPECT_EQ(s.birthdayNotificationTime, QStringLiteral("08:00"));
    EXPECT_EQ(s.birthdayNotificationTimeWb, QStringLiteral("08:00"));
    // updated_at is set at creation, so it must lie within two seconds of now.
    EXPECT_LE(std::abs(s.updatedAt.toSecsSinceEpoch() - QDateTime::currentSecsSinceEpoch()), 2);
    // Every nullable column is NULL: its only entries in the record's columns are the
    // NOT NULL ones.
    QStringList written;
    for (const db::ColumnValue& column : s.toColumns())
        written << column.name;
    EXPECT_EQ(written, notNullColumnsAnd(db->settings));
}

TEST(Settings, EmptyTableGetsOneRowOfDefaults)
{
    TempDatabase db;
    db->deleteFrom(db->settings).go();
    // Reading from an empty settings table inserts a row of defaults instead of failing.
    const SettingsData first = db->getSettings();
    EXPECT_EQ(first.outdatedDataThresholdDays, 365);
    EXPECT_GT(first.id, 1) << "AUTOINCREMENT never reuses the deleted row's id";
    const SettingsData again = db->getSettings();
    EXPECT_EQ(again, first);
    // The second read reuses the inserted row rather than adding another one.
    EXPECT_EQ(db->select(db->settings).count(), 1);
}

TEST(Settings, UpdateOnEmptyTableInsertsPresentValuesAndDefaults)
{
    TempDatabase db;
    db->deleteFrom(db->settings).go();
    SettingsChanges changes;
    changes.ogName = QStringLiteral("OG Neu");
    changes.jubileeCustomYear = qint64(33);
    // updateSettings on an empty table inserts a row and returns its id. Columns not given take
    // their defaults, as the messenger check shows.
    const qint64 id = db->updateSettings(changes);
    const SettingsData row = db->getSettings();
    EXPECT_EQ(row.id, id);
    EXPECT_EQ(row.ogName, QStringLiteral("OG Neu"));
    EXPECT_EQ(row.jubileeCustomYear, 33);
    EXPECT_EQ(row.outdatedDataThresholdDays, 365);
    EXPECT_EQ(row.defaultMessenger, QStringLiteral("whatsapp"));
}

TEST(Settings, UpdateChangesOnlyPresentColumnsOfTheLowestRow)
{
    TempDatabase db;
    // updated_at is set to 1000, an old value, so an update that touched it would break the
    // equality check below.
    db->customStatement(QStringLiteral("UPDATE settings SET updated_at = 1000, jubilee_custom_year = 40, "
                                       "jubilee_show_all_from_year = 50"));
    // The getSettings and updateSettings calls that follow work on the row with the lowest id, so
    // this extra row must stay untouched.
    db->insert(db->settings, SettingsChanges::insert()); // a second row, written by other means
    const SettingsData before = db->getSettings();
    EXPECT_EQ(before.id, 1) << "the lowest id is the settings row";

    SettingsChanges view;
    view.activeView = QStringLiteral("lf");
    // Returns 1, the id of the row it changed.
    EXPECT_EQ(db->updateSettings(view), 1);
    SettingsData after = db->getSettings();
    EXPECT_EQ(after.activeView, QStringLiteral("lf"));
    // Restoring activeView before comparing shows that no other column changed, updated_at
    // included.
    after.activeView = before.activeView;
    EXPECT_EQ(after, before) << "updated_at and every other column stay";
    // Guards against both rows being empty defaults, which would make the equality above prove
    // nothing.
    EXPECT_NE(after.hash(), SettingsData{}.hash());

    SettingsChanges reset;
    // A column set explicitly to nullopt counts as present and is written as NULL. Only a column
    // not set at all is left as it is.
    reset.jubileeCustomYear = std::nullopt;
    reset.jubileeShowAllFromYear = std::nullopt;
    db->updateSettings(reset);
    EXPECT_FALSE(db->getSettings().jubileeCustomYear);
    EXPECT_FALSE(db->getSettings().jubileeShowAllFromYear);
    // With no column present, nothing is updated and 0 is returned.
    EXPECT_EQ(db->updateSettings(SettingsChanges()), 0);

    const QList<SettingsData> rows = db->select(db->settings).orderBy({db->settings.id.asc()}).get();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].activeView, QStringLiteral("og")) << "the second row is left alone";
}

TEST(Settings, ConcurrentFirstCallsLeaveOneRow)
{
    TempDatabase db;
    // Twenty rounds, because a race between first calls does not show on every run.
    for (int round = 0; round < 20; ++round) {
        db->deleteFrom(db->settings).go();
        // All three threads spin on this flag, so two reads and one write hit the empty table at
        // nearly the same moment.
        std::atomic<bool> go{false};
        auto reader = [&] {
            while (!go) {
            }
            db->getSettings();
        };
        auto writer = [&] {
            while (!go) {
            }
            SettingsChanges changes;
            changes.ogName = QStringLiteral("OG");
            db->updateSettings(changes);
        };
        std::thread a(reader), b(writer), c(reader);
        go = true;
        a.join();
        b.join();
        c.join();
        // Whichever call wins, exactly one row must exist after every round.
        ASSERT_EQ(db->select(db->settings).count(), 1) << "round " << round;
    }
}

TEST(MemberSbv, MarksOneMemberOfOneMode)
{
    TempDatabase db;
    // Rows get ids in insertion order: member 1 og is 1, member 1 lf is 2 and member 2 og is 3.
    db->insertAll(db->members, {memberInMode("1", "og", QStringLiteral("1")), memberInMode("1", "lf", QStringLiteral("1")),
                                memberInMode("2", "og")});
    const MemberData before = db->select(db->members).where(db->members.id.equals(3)).getSingle();

    // An unknown member number changes nothing and raises no error.
    db->updateMemberSbv(QStringLiteral("9"), DataMode::localGroup, QStringLiteral("1")); // no such member
    db->updateMemberSbv(QStringLiteral("1"), DataMode::localGroup, QStringLiteral("0"));
    EXPECT_EQ(sbvOf(*db, "1", "og"), QStringLiteral("0")) << "removing a mark writes 0";
    EXPECT_EQ(sbvOf(*db, "1", "lf"), QStringLiteral("1")) << "the other mode keeps its mark";

    db->updateMemberSbv(QStringLiteral("2"), DataMode::localGroup, QStringLiteral("1"));
    // Setting member 2's mark to "1" and back to null must leave row 3 exactly as it was before.
    db->updateMemberSbv(QStringLiteral("2"), DataMode::localGroup, std::nullopt);
    const MemberData after = db->select(db->members).where(db->members.id.equals(3)).getSingle();
    EXPECT_EQ(after, before) << "a null mark clears it; nothing else changed";
}

TEST(MemberSbv, SnapshotHasEveryNonEmptyMarkOfTheMode)
{
    TempDatabase db;
    MemberChanges inactive = memberInMode("3", "og", QStringLiteral("1"));
    inactive.isActive = false;
    MemberChanges leaving = memberInMode("4", "og", QStringLiteral("1"));
    leaving.isInExitProcess = true;
    db->insertAll(db->members, {memberInMode("1", "og", QStringLiteral("1")), memberInMode("2", "og", QStringLiteral("0")),
                                memberInMode("5", "og", QString()), memberInMode("6", "og"), inactive, leaving,
                                memberInMode("1", "lf", QStringLiteral("1"))});
    // Inactive members and members in the exit process keep their marks. A "0" mark is listed,
    // while the empty (5) and NULL (6) marks are left out.
    const QMap<QString, QString> expected{{"1", "1"}, {"2", "0"}, {"3", "1"}, {"4", "1"}};
    EXPECT_EQ(db->snapshotSbv(DataMode::localGroup), expected);
    // The other mode keeps its own marks; no mode sees the other one's.
    EXPECT_EQ(db->snapshotSbv(DataMode::electionUnit), (QMap<QString, QString>{{"1", "1"}}));
}

TEST(CustomFieldValues, CleanupRemovesOnlyOrphansOfTheMode)
{
    TempDatabase db;
    // Member 1 exists only in mode og and member 2 only in mode lf.
    db->insertAll(db->members, {memberInMode("1", "og"), memberInMode("2", "lf")});
    auto value = [](const char* number, const char* mode) {
        CustomFieldValueChanges row = CustomFieldValueChanges::insert(QLatin1String(number), 1);
        row.dataMode = QLatin1String(mode);
        return row;
    };
    db->insertAll(db->customFieldValues, {value("1", "og"), value("2", "og"), value("2", "lf"), value("9", "lf")});

    // Value 2/og is removed because member 2 has no og row. 2/lf and 9/lf are not checked, because
    // the cleanup runs for og only.
    db->cleanupOrphanedCustomFieldValues(DataMode::localGroup);
    QStringList left;
    const auto& values = db->customFieldValues;
    for (const CustomFieldValueData& row : db->select(values).orderBy({values.id.asc()}).get())
        left << row.memberId + QLatin1Char('/') + row.dataMode;
    EXPECT_EQ(left, (QStringList{"1/og", "2/lf", "9/lf"})) << "values of the other mode stay, orphaned or not";
}

TEST(Transactions, RollBackOnExceptionAndNestAsSavepoints)
{
    TempDatabase db;
    // The exception escapes the transaction after its insert is undone, so the table is still
    // empty.
    EXPECT_THROW(db->transaction([&] {
        db->insert(db->members, memberInMode("1", "og"));
        throw std::runtime_error("Abbruch");
    }),
                 std::runtime_error);
    EXPECT_EQ(db->select(db->members).count(), 0);

    const qint64 kept = db->transaction([&] {
        const qint64 id = db->insert(db->members, memberInMode("1", "og"));
        EXPECT_THROW(db->transaction([&] {
            db->insert(db->members, memberInMode("2", "og"));
            // The second insert of member 2 is refused and throws. The inner transaction undoes
            // both of its inserts, while the outer one goes on.
            db->insert(db->members, memberInMode("2", "og")); // refused: the inner part is undone
        }),
                     db::SqliteException);
        db->getSettings(); // an operation with its own transaction joins this one
        return id;
    });
    const QList<MemberData> rows = db->select(db->members).get();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().id, kept);
    // After the outer commit no transaction is left open on the connection.
    EXPECT_FALSE(db->connection().inTransaction());
}

TEST(Transactions, WorkerThreadOwnsTheConnectionUntilItCommits)
{
    TempDatabase db;
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    // The worker opens a transaction and then holds it for 200 ms between its two inserts.
    std::thread worker([&] {
        db->transaction([&] {
            db->insert(db->members, memberInMode("1", "og"));
            started = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            db->insert(db->members, memberInMode("2", "og"));
            finished = true;
        });
    });
    // Spins until the first insert has happened, so the count below starts while the transaction
    // is still open.
    while (!started) {
    }
    // Waits for the job: sees both rows or none, never half of it.
    const qint64 seen = db->select(db->members).count();
    // Checking finished shows that the count waited for the commit instead of reading
    // mid-transaction.
    EXPECT_TRUE(finished);
    EXPECT_EQ(seen, 2);
    worker.join();
}

TEST(Opening, DefaultFileLivesInTheDocumentsFolder)
{
    FakePlatform platform;
    AppDatabase db;
    // The file is opened lazily, so its path stays empty until the first statement.
    EXPECT_TRUE(db.filePath().isEmpty()) << "nothing is opened before the first statement";
    EXPECT_FALSE(db.isOpen());
    db.getSettings();
    EXPECT_TRUE(db.isOpen());
    const QString expected = QDir(platform.documentsDir()).filePath(QStringLiteral("tavrel.sqlite"));
    EXPECT_EQ(db.filePath(), expected);
    EXPECT_TRUE(QFileInfo::exists(expected));
    // SQLite's temporary files are directed to the platform's temp folder once the database opens.
    EXPECT_EQ(QString::fromUtf8(sqlite3_temp_directory), platform::Platform::directories().tempDir());

    // After close, every statement throws an AppException with a German message instead of
    // reopening the file.
    db.close();
    try {
        db.getSettings();
        FAIL() << "a closed database answered";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Die Datenbank ist bereits geschlossen."));
    }
}

// The database and its journal hold the member data: they are the user's alone also
// under the umask 022, and a folder and file that an older program left open to others
// are narrowed when the database opens; what cannot be narrowed is told, and the
// database opens all the same.
TEST(Opening, TheDatabaseItsJournalAndItsFolderAreTheUsersAlone)
{
    // With umask 022, new files would be readable by others unless the code narrows them itself.
    const UmaskScope umask(022);
    FakePlatform platform;
    const QString folder = platform.documentsDir();
    const QString path = QDir(folder).filePath(AppDatabase::fileName());
    {
        AppDatabase db;
        db.getSettings();
        EXPECT_EQ(fileMode(folder), "700");
        EXPECT_EQ(fileMode(path), "600");
        EXPECT_EQ(db.privacyWarning(), QString());
    }

    // Widens the folder and file again, as an older program might have left them, before opening
    // once more.
    setFileMode(folder, 0755);
    setFileMode(path, 0644);
    AppDatabase db;
    db.transaction([&] {
        db.insert(db.members, memberInMode(QStringLiteral("1"), QStringLiteral("og")));
        // The journal exists only while a write transaction runs, so its mode is checked inside
        // one.
        EXPECT_EQ(fileMode(path + QStringLiteral("-journal")), "600") << "the journal of a write";
    });
    EXPECT_EQ(fileMode(folder), "700");
    EXPECT_EQ(fileMode(path), "600");
    EXPECT_EQ(db.privacyWarning(), QString());
    db.close();

    setFileMode(folder, 0755);
    // Directories whose mode cannot be changed, rooted at the documents folder's parent. The open
    // goes ahead and only records a warning.
    platform::Platform::registerDirectories(std::make_unique<ModeRefusingDirectories>(QFileInfo(folder).path()));
    AppDatabase refused;
    EXPECT_EQ(refused.getSettings().outdatedDataThresholdDays, 365) << "the database opens all the same";
    EXPECT_EQ(refused.privacyWarning(),
              QStringLiteral("Andere Benutzer dieses Rechners können auf die Mitgliederdaten in „%1“ zugreifen: Die "
                             "Zugriffsrechte ließen sich nicht auf das eigene Benutzerkonto beschränken. %2")
                  .arg(folder, ModeRefusingDirectories::refusal()));
    // The refused folder keeps its wide mode; the warning names the folder and the refusal text.
    EXPECT_EQ(fileMode(folder), "755");
}

TEST(Opening, AFileAtTheCurrentVersionRunsNoStep)
{
    TempDatabase db;
    // Removes an index that a new file would have.
    db->customStatement(QStringLiteral("DROP INDEX idx_members_is_active"));
    db.reopen();
    EXPECT_EQ(userVersion(*db), AppDatabase::schemaVersion);
    // Reopening at the current schema version does not recreate the index, so no schema step ran.
    EXPECT_FALSE(indexNames(*db).contains(QStringLiteral("idx_members_is_active")));
}

// One unusable file: its name becomes the test name, make writes the file at the given path, and
// messagePart is a substring the German error must contain.
struct UnusableFile {
    const char* name;
    std::function<void(const QString& path)> make;
    std::string messagePart;
};

class UnusableFiles : public ::testing::TestWithParam<UnusableFile> {};

TEST_P(UnusableFiles, AreRefusedWithAGermanMessageAndLeftAsTheyWere)
{
    // Each case gets its own folder, so journals and files of one case cannot affect another.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("tavrel.sqlite"));
    GetParam().make(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file's bytes are kept, to prove afterwards that nothing was written to it.
    const QByteArray before = file.readAll();
    file.close();

    AppDatabase db(path);
    QString firstMessage;
    try {
        db.open();
        FAIL() << "the file was accepted";
    } catch (const AppException& e) {
        firstMessage = e.message();
    }
    EXPECT_TRUE(firstMessage.contains(QString::fromStdString(GetParam().messagePart))) << firstMessage.toStdString();
    EXPECT_TRUE(firstMessage.contains(QStringLiteral("Die Datei wurde nicht verändert.")))
        << firstMessage.toStdString();
    try {
        db.getSettings();
        FAIL() << "a later statement ran";
    } catch (const AppException& e) {
        // The failed open is remembered: a later statement throws the same message instead of
        // trying again.
        EXPECT_EQ(e.message(), firstMessage) << "every later statement fails the same way";
    }
    db.close();

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before) << "not one byte changed";
    // No journal is left beside the file either.
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal")));
}

namespace {

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Throws on a failed open or a short write, so a case never runs on a half-written file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the test file");
}

// A valid database with enough member rows to span many pages.
void makeDatabase(const QString& path)
{
    AppDatabase db(path);
    QList<MemberChanges> rows;
    // 400 rows make the file span many 4096-byte pages, so the damage and truncation below hit
    // pages that hold data.
    for (int i = 0; i < 400; ++i)
        rows << memberInMode(QString::number(i), QStringLiteral("og"));
    db.insertAll(db.members, rows);
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    // Any open failure goes unreported here; the bytes read would simply be empty.
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

// Each case writes its file, and the lambda at the end names each test after the case.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableFiles,
    ::testing::Values(
        UnusableFile{"text_file",
                     [](const QString& path) {
                         // Plain text, repeated 50 times, is not a SQLite file at all.
                         writeBytes(path, QByteArray("Mitgliederliste;Name;Vorname\n1;Abel;Anna\n").repeated(50));
                     },
                     "keine Tavrel-Datenbank"},
        UnusableFile{"damaged_pages",
                     [](const QString& path) {
                         makeDatabase(path);
                         QByteArray bytes = bytesOf(path);
                         const qsizetype page = 4096;
                         // Overwrites the bytes from the start of page 2 to the end of page 5
                         // (offsets 8192 to 24575), stopping early if the file is shorter. Page 0
                         // with the header stays intact.
                         for (qsizetype i = 2 * page; i < 6 * page && i < bytes.size(); ++i)
                             bytes[i] = char(0xA5 ^ (i & 0xFF));
                         writeBytes(path, bytes);
                     },
                     "beschädigt"},
        UnusableFile{"truncated",
                     [](const QString& path) {
                         makeDatabase(path);
                         // Keeps three whole 4096-byte pages plus 100 bytes, which is 12388 bytes
                         // in all.
                         writeBytes(path, bytesOf(path).left(3 * 4096 + 100));
                     },
                     "beschädigt"},
        UnusableFile{"newer_version",
                     [](const QString& path) {
                         makeDatabase(path);
                         // Raises user_version one step past the version this program knows; the
                         // message must name that number.
                         runSqlOnFile(path, QStringLiteral("PRAGMA user_version = %1")
                                                .arg(AppDatabase::schemaVersion + 1));
                     },
                     "neueren Version von Tavrel (Schemaversion " + std::to_string(AppDatabase::schemaVersion + 1)}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// Another program's connection that holds the file locked (BEGIN EXCLUSIVE) until
// released.
class ForeignLock {
public:
    // Opens its own SQLite connection and takes an exclusive transaction, then writes a row so the
    // lock covers a real change.
    explicit ForeignLock(const QString& path)
    {
        sqlite3_open(path.toUtf8().constData(), &m_db);
        sqlite3_exec(m_db, "BEGIN EXCLUSIVE; CREATE TABLE IF NOT EXISTS fremd(x); INSERT INTO fremd VALUES (1)",
                     nullptr, nullptr, nullptr);
    }
    ~ForeignLock() { release(); }
    void release()
    {
        // Releasing twice is harmless: after the first call the handle is null.
        if (!m_db)
            return;
        // Rolls back the foreign write before closing, so the file returns to its former state.
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
        m_db = nullptr;
    }

private:
    sqlite3* m_db = nullptr;
};

// Runs the action and returns failureText of any std::exception it throws, or "(no failure)" when
// it throws nothing.
QString failureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& e) {
        return failureText(e);
    }
    return QStringLiteral("(no failure)");
}

} // namespace

TEST(Opening, FileLockedByAnotherProgramOpensOnceItIsReleased)
{
    TempDatabase created;
    const QString path = created.path();
    // Closes the fixture's own connection, so the only lock on the file is the foreign one.
    created->close();
    ForeignLock lock(path);
    AppDatabase db(path);
    // A 50 ms wait makes each locked attempt fail quickly.
    db.setBusyTimeout(50);
    // The open is not remembered as failed: every statement tries again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QString failure = failureOf([&] { db.getSettings(); });
        EXPECT_TRUE(failure.contains(QStringLiteral("wird gerade von einem anderen Programm verwendet")))
            << failure.toStdString();
        // A locked file is not taken as open, and unlike an unusable file it is not remembered as
        // failed.
        EXPECT_FALSE(db.isOpen());
    }
    lock.release();
    EXPECT_EQ(failureOf([&] { db.getSettings(); }), QStringLiteral("(no failure)"));
    EXPECT_TRUE(db.isOpen());
}

TEST(Opening, WaitsAMomentForALockThatEnds)
{
    TempDatabase created;
    const QString path = created.path();
    created->close();
    auto lock = std::make_unique<ForeignLock>(path);
    // Releases the lock after 300 ms, well inside the default busy timeout.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        lock->release();
    });
    AppDatabase db(path); // the default busy timeout of a few seconds
    EXPECT_EQ(failureOf([&] { db.getSettings(); }), QStringLiteral("(no failure)"));
    releaser.join();
}

TEST(Failures, FullAndReadOnlyDatabasesSayItInGerman)
{
    TempDatabase db;
    // query_only makes every write fail, which must produce the read-only message.
    db->customStatement(QStringLiteral("PRAGMA query_only = 1"));
    EXPECT_EQ(failureOf([&] { db->insert(db->members, memberInMode(QStringLiteral("1"), QStringLiteral("og"))); }),
              QStringLiteral("Die Datenbank kann nicht gespeichert werden: Die Datei oder ihr Ordner ist "
                             "schreibgeschützt."));
    db->customStatement(QStringLiteral("PRAGMA query_only = 0"));

    const qint64 pages = db->customSelect(QStringLiteral("PRAGMA page_count")).first().read<qint64>(u"page_count");
    // Caps the file at one page more than it now has, so inserting 2000 rows runs out of space.
    db->customStatement(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 1));
    QList<MemberChanges> rows;
    for (int i = 0; i < 2000; ++i)
        rows << memberInMode(QString::number(i), QStringLiteral("og"));
    EXPECT_EQ(failureOf([&] { db->insertAll(db->members, rows); }),
              QStringLiteral("Der Datenträger ist voll. Bitte Speicherplatz freigeben und erneut versuchen."));
}
