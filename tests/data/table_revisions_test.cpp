// Table revisions: which writes advance which tables' revisions, and when the news of a
// commit is given.

#include "core/data_mode.h"
#include "core/exceptions.h"
#include "data/database/app_database.h"
#include "data/database/tables/custom_field_definitions_table.h"
#include "data/database/tables/custom_field_values_table.h"
#include "data/database/tables/import_records_table.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/movements_table.h"
#include "data/database/tables/settings_table.h"
#include "support/member_fixture.h"
#include "support/qt_printers.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <thread>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// Copies the tables of one commit into a list and sorts it, so that the recorded news does not
// depend on the order the tables come in. For example, movements and import_records become
// "import_records+movements" once joined by "+".
QStringList sorted(const db::TableNames& tables)
{
    QStringList names(tables.cbegin(), tables.cend());
    names.sort();
    return names;
}

// A database with one og member ("1") and one movement, and every commit's news recorded.
class Revisions : public ::testing::Test {
protected:
    // The member and movement are inserted before the subscription exists, so their commits are
    // never recorded. Each test therefore starts with an empty commits list.
    void SetUp() override
    {
        db->insert(db->members, memberRow(QStringLiteral("1"), QStringLiteral("Alt"), QStringLiteral("Anna")));
        db->insert(db->movements, MovementChanges::insert(QStringLiteral("1"), QStringLiteral("Alt"),
                                                             QStringLiteral("Anna"), QStringLiteral("exit")));
        // The callback runs on whichever thread commits, as the worker-thread test shows, so every
        // write to commits is taken under the mutex.
        subscription = db->onCommit([this](const db::TableNames& tables) {
            std::lock_guard guard(mutex);
            commits << sorted(tables).join(QLatin1Char('+'));
        });
    }

    // Returns a copy made under the lock, so the caller compares a snapshot that a later commit on
    // another thread cannot change.
    QStringList heard()
    {
        std::lock_guard guard(mutex);
        return commits;
    }

    // Declared first and destroyed last. The subscription, declared last, ends first, so no
    // callback can reach commits or the mutex after they are gone.
    TempDatabase db;
    std::mutex mutex;
    QStringList commits;
    CommitSubscription subscription;
};

// The name becomes the test's name in the instantiation below. The write runs against the
// fixture's database that already holds member "1" and one movement.
struct WriteCase {
    const char* name;
    std::function<void(AppDatabase&)> write;
    // The news of each commit, tables joined by "+".
    QStringList commits;
};

// gtest calls this to show the parameter in failure messages by its name rather than as raw bytes.
void PrintTo(const WriteCase& c, std::ostream* os)
{
    *os << c.name;
}

class RevisionsOfWrites : public Revisions, public ::testing::WithParamInterface<WriteCase> {};

// The expected lists also record what must stay silent. An empty list means the write committed
// nothing that changed a row.
const WriteCase writeCases[] = {
    {"TypedInsert",
     [](AppDatabase& db) { db.insert(db.members, memberRow(QStringLiteral("2"), QStringLiteral("B"), QStringLiteral("B"))); },
     {"members"}},
    {"TypedUpdate",
     [](AppDatabase& db) { db.updateMemberSbv(QStringLiteral("1"), DataMode::localGroup, QStringLiteral("1")); },
     {"members"}},
    {"UpdateThatMatchesNoRow",
     [](AppDatabase& db) { db.updateMemberSbv(QStringLiteral("9"), DataMode::localGroup, QStringLiteral("1")); },
     {}},
    {"SelectsAndCounts",
     [](AppDatabase& db) {
         // Reads of any kind announce nothing.
         db.select(db.members).get();
         db.select(db.movements).count();
         db.getSettings();
     },
     {}},
    {"OneTransactionOverTwoTables",
     [](AppDatabase& db) {
         // Both writes share one commit, so one entry names both tables, sorted.
         db.transaction([&] {
             db.deleteFrom(db.movements).go();
             db.insert(db.importRecords, ImportRecordChanges::insert(QStringLiteral("stammdaten"),
                                                                        QStringLiteral("a.csv"), QDateTime::currentDateTime(), 0,
                                                                        QStringLiteral("success")));
         });
     },
     {"import_records+movements"}},
    {"RolledBackTransaction",
     [](AppDatabase& db) {
         // The delete is rolled back by the exception, so no table is announced.
         EXPECT_THROW(db.transaction([&] {
             db.deleteFrom(db.members).go();
             throw AppException(QStringLiteral("Abbruch"));
         }),
                      AppException);
     },
     {}},
    {"SavepointRolledBackInsideACommittedTransaction",
     [](AppDatabase& db) {
         db.transaction([&] {
             db.deleteFrom(db.movements).go();
             // attempt returns false when its body throws, and the members delete inside it is
             // undone. Only the movements delete reaches the outer commit.
             EXPECT_FALSE(db.connection().attempt([&] {
                 db.deleteFrom(db.members).go();
                 throw AppException(QStringLiteral("Abbruch"));
             }));
         });
     },
     {"movements"}},
    {"SavepointKeptWhenItsTransactionIsRolledBack",
     [](AppDatabase& db) {
         // The inner transaction's delete is discarded along with the outer one, so nothing is
         // announced even though the inner block finished.
         EXPECT_THROW(db.transaction([&] {
             db.transaction([&] { db.deleteFrom(db.members).go(); });
             throw AppException(QStringLiteral("Abbruch"));
         }),
                      AppException);
     },
     {}},
    {"CustomStatementWithValues",
     [](AppDatabase& db) {
         // Each insert commits on its own, giving the first two entries. The first cleanup deletes
         // the value and gives the third entry.
         const qint64 field =
             db.insert(db.customFieldDefinitions, CustomFieldDefinitionChanges::insert(QStringLiteral("Schicht")));
         db.insert(db.customFieldValues, CustomFieldValueChanges::insert(QStringLiteral("weg"), field));
         db.cleanupOrphanedCustomFieldValues(DataMode::localGroup);
         db.cleanupOrphanedCustomFieldValues(DataMode::localGroup); // nothing left to delete
     },
     {"custom_field_definitions", "custom_field_values", "custom_field_values"}},
    // SQLite empties a table without visiting its rows for a DELETE without condition.
    {"DeleteWithoutConditionAsRawSql",
     [](AppDatabase& db) { db.customStatement(QStringLiteral("DELETE FROM movements")); },
     {"movements"}},
    {"SeveralRawStatementsEachCommitOnItsOwn",
     [](AppDatabase& db) {
         // Two statements in one string commit separately, so members and movements are two
         // entries in that order.
         db.customStatement(QStringLiteral("UPDATE members SET sbv = '1'; "
                                           "INSERT INTO movements (member_id, last_name, first_name, movement_type) "
                                           "SELECT member_id, last_name, first_name, 'entry' FROM members"));
     },
     {"members", "movements"}},
    {"HandWrittenTransaction",
     [](AppDatabase& db) {
         // An explicit BEGIN…COMMIT makes one commit, so both tables share one entry.
         db.customStatement(QStringLiteral("BEGIN; DELETE FROM members; UPDATE settings SET og_name = 'X'; COMMIT"));
     },
     {"members+settings"}},
    {"FailedStatementInsideATransaction",
     [](AppDatabase& db) {
         db.transaction([&] {
             // Member "1" already exists from SetUp, so this insert throws. The transaction still
             // commits the update that follows, and the failed insert adds no table.
             EXPECT_ANY_THROW(db.insert(db.members, memberRow(QStringLiteral("1"), QStringLiteral("Doppelt"),
                                                              QStringLiteral("D"))));
             db.updateMemberSbv(QStringLiteral("1"), DataMode::localGroup, QStringLiteral("1"));
         });
     },
     {"members"}},
};

} // namespace

TEST_P(RevisionsOfWrites, AdvanceOnCommitOnlyForTablesWhoseRowsChanged)
{
    const WriteCase& c = GetParam();
    const quint64 membersBefore = db->revision(db->members);
    c.write(*db);
    EXPECT_EQ(heard(), c.commits);
    // filter matches substrings, so an entry such as "members+settings" counts. The revision must
    // then rise by exactly one, or stay the same when no entry names members.
    const bool membersCommitted = !c.commits.filter(QStringLiteral("members")).isEmpty();
    EXPECT_EQ(db->revision(db->members), membersBefore + (membersCommitted ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Writes, RevisionsOfWrites, ::testing::ValuesIn(writeCases),
                         [](const ::testing::TestParamInfo<WriteCase>& info) { return info.param.name; });

TEST_F(Revisions, NothingIsAnnouncedBeforeTheCommit)
{
    const quint64 before = db->revision(db->members);
    db->transaction([&] {
        db->deleteFrom(db->members).go();
        EXPECT_TRUE(heard().isEmpty());
        // The change is visible only after the commit: inside the transaction neither the news nor
        // the revision has moved.
        EXPECT_EQ(db->revision(db->members), before) << "a reader in between must not be told yet";
    });
    EXPECT_EQ(heard(), QStringList{QStringLiteral("members")});
    EXPECT_EQ(db->revision(db->members), before + 1);
}

TEST_F(Revisions, AWorkerThreadsCommitIsAnnouncedOnThatThreadBeforeAnyoneReadsOn)
{
    std::thread::id announcedOn;
    bool committedWhenAnnounced = false;
    // A second subscription, beside the fixture's. It records which thread the callback runs on
    // and whether the transaction is already closed at that moment.
    const CommitSubscription onWorker = db->onCommit([&](const db::TableNames&) {
        announcedOn = std::this_thread::get_id();
        committedWhenAnnounced = !db->connection().inTransaction();
    });
    std::thread::id workerId;
    std::thread worker([&] {
        workerId = std::this_thread::get_id();
        db->transaction([&] { db->deleteFrom(db->members).go(); });
    });
    worker.join();
    EXPECT_EQ(announcedOn, workerId);
    EXPECT_TRUE(committedWhenAnnounced);
    // The fixture's subscription heard the worker's commit as well.
    EXPECT_EQ(heard(), QStringList{QStringLiteral("members")});
}

TEST_F(Revisions, AnEndedSubscriptionHearsNothing)
{
    // Cancelling stops the news only. The delete below still commits on its own and advances the
    // revision.
    subscription.cancel();
    const quint64 before = db->revision(db->members);
    db->deleteFrom(db->members).go();
    EXPECT_TRUE(heard().isEmpty());
    EXPECT_EQ(db->revision(db->members), before + 1) << "the revision advances all the same";
}
