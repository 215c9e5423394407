// The import notifier: column checks, the published state of an import, the values
// that refresh after it, and imports on a worker thread.

#include "core/data_mode.h"
#include "data/database/tables/import_records_table.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/movements_table.h"
#include "data/database/tables/settings_table.h"
#include "domain/providers/providers.h"
#include "import_test_support.h"
#include "presentation/dashboard/providers/dashboard_providers.h"
#include "presentation/import/providers/import_providers.h"
#include "support/screen_test.h"

#include <semaphore>

#include <gtest/gtest.h>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// Tests the import notifier through a provider container whose database provider points at the
// fixture's database. SetUp reads the notifier and appends every state that the import state
// provider publishes to published, so a test can check the whole sequence, such as importing
// followed by the outcome. countInvalidations waits for a provider's first value and then counts
// each later notification, which shows which derived values an import refreshes and which it
// leaves alone. finished waits for a future, lets pending notifications arrive, and hands back its
// result, so an exception stored by the worker reaches the test. The tests cover synchronous
// column checks and imports, imports on a worker, a load held across a commit, and a checked
// workbook reused by its import.
class Notifier : public ImportTest {
protected:
    state::ProviderContainer container;
    std::shared_ptr<ImportNotifier> notifier;
    QList<ImportState> published;
    state::Subscription stateListener;

    void SetUp() override
    {
        // The override comes before the first read, so the notifier and every provider it reaches
        // use the test database rather than a default one.
        container.overrideWithValue(databaseProvider, db.database());
        notifier = container.read(importNotifierProvider);
        // Each notification reads the state again, so published keeps every state in the order it
        // was published; a test clears it to look at a later import alone.
        stateListener =
            container.listen(importStateProvider, [this] { published.append(container.read(importStateProvider)); });
    }

    // This service comes from the same container, so it sees the headers that the notifier's
    // checks have just saved.
    ColumnMappingService& mappings() { return *container.read(columnMappingServiceProvider); }

    // How often the provider's value is dropped from now on (once it has arrived; the
    // commits so far published, and the data mode read as the window reads it before
    // it shows anything).
    template <typename P>
    std::shared_ptr<int> countInvalidations(const P& provider)
    {
        // Both waits come before the subscription, so the first load does not count and the
        // counter starts at zero.
        waitForValue(container, startSettingsProvider);
        waitForValue(container, provider);
        auto count = std::make_shared<int>(0);
        // The lambda shares the counter, so it outlives this call; the subscription stays in
        // m_listeners until the fixture is destroyed.
        m_listeners.push_back(container.listen(provider, [count] { ++*count; }));
        return count;
    }

    // Lets the import's outcome and the news of its commits arrive.
    void settle() { tavrel::testing::settle(container); }

    template <typename P>
    auto valueOf(const P& provider)
    {
        return tavrel::testing::valueOf(container, provider);
    }

    template <typename T>
    T finished(QFuture<T> future)
    {
        // A timeout only records a failure; result() below still blocks until the future ends.
        EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, kWaitLimitMs));
        settle();
        // A void future has no result to return, so it is only waited on.
        if constexpr (std::is_void_v<T>)
            future.waitForFinished();
        else
            return future.result();
    }

private:
    // Holds the counting subscriptions for the whole test; dropping one would stop its count.
    std::vector<state::Subscription> m_listeners;
};

TEST_F(Notifier, StammdatenCheckStoresTheHeadersAndComparesWithTheStoredMapping)
{
    // The header cells are trimmed (" Vorname " is stored as "Vorname") but keep their case
    // ("iD"), and "iD" still matches memberId, so matching ignores case; only the first line is
    // stored as headers.
    const ColumnCheck check = notifier->checkStammdatenColumns(QByteArray("iD;Nachname; Vorname ;Extra\n1;A;B;C"));
    const QStringList headers{"iD", "Nachname", "Vorname", "Extra"};
    EXPECT_EQ(check.mapping, ColumnMappingService::defaultStammdatenMapping());
    EXPECT_EQ(check.result.matched.keys(), (QStringList{"memberId", "lastName", "firstName"}));
    // The default mapping has three columns found and 22 not found in this file.
    EXPECT_EQ(check.result.missing.size(), 22);
    EXPECT_EQ(check.result.fileHeaders, headers);
    EXPECT_EQ(mappings().getLastStammdatenHeaders(), headers);
    EXPECT_TRUE(mappings().getLastBewegungenHeaders().isEmpty());
    EXPECT_TRUE(published.isEmpty()); // checks leave the state alone

    // Movement headers go to their own slot, separate from the master-data headers; the returned
    // check is not used here.
    notifier->checkBewegungenColumns(QByteArray("iD;Aktiv"));
    EXPECT_EQ(mappings().getLastBewegungenHeaders(), (QStringList{"iD", "Aktiv"}));
}

TEST_F(Notifier, EmptyFileCheckThrowsAndStoresNothing)
{
    // Headers saved beforehand show that a failing check leaves the earlier headers in place.
    mappings().saveLastStammdatenHeaders({QStringLiteral("vorher")});
    EXPECT_EQ(importFailure([&] { notifier->checkStammdatenColumns(QByteArray()); }),
              QStringLiteral("CSV-Datei ist leer."));
    EXPECT_EQ(mappings().getLastStammdatenHeaders(), QStringList{"vorher"});
}

TEST_F(Notifier, WorkbookCheckUsesTheModesMappingAndHeaders)
{
    // A one-column mapping saved for workbook imports, used to tell which mode reads the saved
    // mapping.
    const ColumnMapping mine{{QStringLiteral("memberId"), QStringLiteral("Adressen_ID")}};
    mappings().saveXlsxMapping(mine);
    const QByteArray wb = importFixture(QStringLiteral("wb_mitglieder.xlsx"));

    // The election-unit mode ignores the saved workbook mapping, uses the Listenfuehrer default
    // and stores the headers only in its own slot.
    const ColumnCheck lfCheck = notifier->checkXlsxColumns(wb, DataMode::electionUnit);
    EXPECT_EQ(lfCheck.mapping, ColumnMappingService::defaultListenfuehrerMapping());
    EXPECT_FALSE(lfCheck.result.hasMismatches());
    EXPECT_EQ(mappings().getLastLfHeaders().first(), QStringLiteral("Adressen_ID"));
    EXPECT_TRUE(mappings().getLastXlsxHeaders().isEmpty());

    // The local-group mode takes the saved mapping; the same workbook then fills the other header
    // slot with the same headers.
    const ColumnCheck ogCheck = notifier->checkXlsxColumns(wb, DataMode::localGroup);
    EXPECT_EQ(ogCheck.mapping, mine);
    EXPECT_EQ(mappings().getLastXlsxHeaders(), mappings().getLastLfHeaders());
}

TEST_F(Notifier, MasterDataImportPublishesAndRefreshes)
{
    // The mode is set to xlsx first, so the test can see a master-data CSV import set it back to
    // csv.
    SettingsChanges workbookMode;
    workbookMode.importMode = QStringLiteral("xlsx");
    db->updateSettings(workbookMode);
    const auto memberCount = countInvalidations(memberCountProvider);
    const auto records = countInvalidations(latestImportRecordsProvider);
    const auto exits = countInvalidations(exitsCountProvider);
    EXPECT_EQ(valueOf(memberCountProvider), 0);

    notifier->importStammdatenWithMapping(importFixture(fixtureName), fixtureName,
                                          ColumnMappingService::defaultStammdatenMapping());
    settle();

    // Exactly two states are published: importing, then the outcome, with no progress state
    // between them for this small synchronous import.
    ASSERT_EQ(published.size(), 2);
    EXPECT_EQ(published[0].status, ImportStatus::importing);
    EXPECT_EQ(published[0].message, QStringLiteral("Importiere Stammdaten..."));
    ImportState success;
    success.status = ImportStatus::success;
    success.message = QStringLiteral("Import erfolgreich!");
    // The group name and the count of four come from the fixture's file name and its rows.
    success.ogName = QStringLiteral("Musterstadt");
    success.recordCount = 4;
    EXPECT_EQ(notifier->state(), success);

    EXPECT_EQ(db->getSettings().importMode, QStringLiteral("csv"));
    // The member count and the import records are each dropped once by the commit, while the exits
    // count is not touched.
    EXPECT_EQ(*memberCount, 1);
    EXPECT_EQ(*records, 1);
    EXPECT_EQ(*exits, 0);
    EXPECT_EQ(valueOf(memberCountProvider), 4);
    ASSERT_TRUE(valueOf(currentDataImportProvider).has_value());
    EXPECT_EQ(valueOf(currentDataImportProvider)->ogName, QStringLiteral("Musterstadt"));
}

TEST_F(Notifier, MovementImportHasNoNameAndKeepsTheImportMode)
{
    // A movement import must refresh the exits count and leave the member count alone.
    const auto exits = countInvalidations(exitsCountProvider);
    const auto members = countInvalidations(memberCountProvider);
    notifier->importBewegungenWithMapping(importFixture(QStringLiteral("bewegungen_latin1.csv")),
                                          QStringLiteral("bewegungen.csv"),
                                          ColumnMappingService::defaultBewegungenMapping());
    settle();
    const ImportState state = notifier->state();
    EXPECT_EQ(state.status, ImportStatus::success);
    // A movement import has no group name and, with these rows, no SBV conflicts.
    EXPECT_EQ(state.ogName, std::nullopt);
    EXPECT_EQ(state.recordCount, 3);
    EXPECT_TRUE(state.sbvConflicts.isEmpty());
    EXPECT_EQ(published.first().message, QStringLiteral("Importiere Bewegungen..."));
    EXPECT_EQ(db->getSettings().importMode, QStringLiteral("csv"));
    EXPECT_EQ(*exits, 1);
    EXPECT_EQ(*members, 0);
    EXPECT_EQ(valueOf(exitsCountProvider), 1);
}

TEST_F(Notifier, FailedImportShowsItsMessageAndRefreshesNothing)
{
    const auto memberCount = countInvalidations(memberCountProvider);
    // The file name does not fit the expected pattern, so the import fails before it writes
    // anything, and the member count never reloads.
    notifier->importStammdatenWithMapping(importFixture(fixtureName), QStringLiteral("falscher_name.csv"),
                                          ColumnMappingService::defaultStammdatenMapping());
    settle();
    ImportState failed;
    failed.status = ImportStatus::error;
    failed.message = QStringLiteral("Ungültiges Dateiformat. Erwartet: yyyymmdd_ogname_all.csv.");
    EXPECT_EQ(notifier->state(), failed);
    EXPECT_EQ(*memberCount, 0);

    // reset returns the notifier to the idle state after an error.
    notifier->reset();
    EXPECT_EQ(notifier->state(), ImportState::idle());
}

TEST_F(Notifier, WorkbookImportsNameTheirKindAndRefreshMovements)
{
    const auto exits = countInvalidations(exitsCountProvider);
    const QByteArray wb = importFixture(QStringLiteral("wb_mitglieder.xlsx"));
    // In election-unit mode, the group name passed in ("R.9.3") becomes the state's ogName.
    notifier->importXlsxWithMapping(wb, QStringLiteral("wb.xlsx"), QStringLiteral("R.9.3"), day(2024, 4, 1),
                                    DataMode::electionUnit, ColumnMappingService::defaultListenfuehrerMapping());
    settle();
    EXPECT_EQ(published.first().message, QStringLiteral("Importiere Wahlbetrieb-Daten..."));
    EXPECT_EQ(notifier->state().ogName, QStringLiteral("R.9.3"));
    EXPECT_EQ(notifier->state().recordCount, 3);
    EXPECT_EQ(*exits, 1);

    // Cleared so that first() reads the second import's first published state.
    published.clear();
    notifier->importXlsxWithMapping(importFixture(QStringLiteral("og_mitglieder.xlsx")), QStringLiteral("og.xlsx"),
                                    QStringLiteral("Musterstadt"), day(2024, 4, 1), DataMode::localGroup,
                                    ColumnMappingService::defaultStammdatenMapping());
    // No settle is needed here: the synchronous import has already published its states.
    EXPECT_EQ(published.first().message, QStringLiteral("Importiere XLSX-Daten..."));
    EXPECT_EQ(notifier->state().status, ImportStatus::success);
}

TEST_F(Notifier, ImportOnAWorkerReportsProgressAndRefreshesWhenItCommits)
{
    // A header plus 3000 rows makes the import long enough to see it busy and to publish progress
    // between the start and the outcome.
    QStringList lines{QStringLiteral("iD;Nachname;Vorname")};
    for (int i = 0; i < 3000; ++i)
        lines << QStringLiteral("%1;Name;Vorname").arg(i);
    const QByteArray bytes = lines.join(QLatin1Char('\n')).toUtf8();

    QFuture<void> job = notifier->importStammdatenAsync(bytes, fixtureName,
                                                        ColumnMappingService::defaultStammdatenMapping());
    // The notifier is busy as soon as the call returns, while the job runs on a worker.
    EXPECT_TRUE(notifier->isBusy());
    // A count asked for meanwhile loads on its worker and does not keep the window.
    EXPECT_TRUE(container.read(memberCountProvider).isLoading());
    // A second import while one runs is ignored.
    EXPECT_TRUE(notifier->importBewegungenAsync(bytes, QStringLiteral("b.csv"),
                                                ColumnMappingService::defaultBewegungenMapping())
                    .isFinished());

    // Waits for the job and then for its notifications, so the member count below is the reloaded
    // value.
    finished(job);
    EXPECT_FALSE(notifier->isBusy());
    EXPECT_EQ(notifier->state().status, ImportStatus::success);
    EXPECT_EQ(notifier->state().recordCount, 3000);
    EXPECT_EQ(valueOf(memberCountProvider), 3000);
    // The last progress before the outcome: all rows, the whole file.
    ASSERT_GE(published.size(), 3);
    // The last state is the outcome, so the one before it is the final progress report.
    const ImportState lastProgress = published[published.size() - 2];
    EXPECT_EQ(lastProgress.status, ImportStatus::importing);
    EXPECT_EQ(lastProgress.processedRows, 3000);
    // Progress is a fraction of the file, 1.0 at the end.
    EXPECT_EQ(lastProgress.progress, 1.0);
    // A master-data import writes no movements.
    EXPECT_TRUE(movements().isEmpty());
}

TEST_F(Notifier, AListOverATableRefreshesAfterAnImportWithoutBeingNamedAnywhere)
{
    // What a new screen declares: the rows it reads and the table they come from.
    const state::AsyncProvider<qint64> exitsShown("exitsShown", [](state::Ref& ref) {
        // Watching the database provider ties this provider to the container's database override.
        const auto db = ref.watch(databaseProvider);
        // Registers the movements table, so any commit that touches it drops this provider's
        // value.
        watchTables(ref, db->movements);
        // The returned function does the query on a worker; it holds db by value so the query
        // outlives the factory call.
        return [db] {
            return db->select(db->movements).where(db->movements.movementType.equals(QStringLiteral("exit"))).count();
        };
    });
    // Before the import, there are no exits.
    EXPECT_EQ(valueOf(exitsShown), 0);
    finished(notifier->importBewegungenAsync(importFixture(QStringLiteral("bewegungen_latin1.csv")),
                                             QStringLiteral("bewegungen.csv"),
                                             ColumnMappingService::defaultBewegungenMapping()));
    EXPECT_EQ(notifier->state().status, ImportStatus::success);
    // The new value comes only from the table watch; no import code names this provider.
    EXPECT_EQ(valueOf(exitsShown), 1);
}

TEST_F(Notifier, ALoadDuringAnImportShowsTheDataBeforeOrAfterItNeverAMixture)
{
    // A load that reads the members and then, in a second query, the import records:
    // the import commits between its two reads.
    std::binary_semaphore firstReadDone(0);
    std::binary_semaphore maySecondRead(0);
    // exchange(false) holds only the first run; reloads after the commit go straight through.
    std::atomic<bool> holdAfterFirstRead = true;
    using Pair = std::pair<qint64, qint64>;
    const state::AsyncProvider<Pair> membersAndRecords("membersAndRecords", [&](state::Ref& ref) {
        const auto db = ref.watch(databaseProvider);
        watchTables(ref, db->members, db->importRecords);
        // The semaphores and the flag are captured by reference, so they must outlive every run of
        // the load; the test keeps the load held until after the import.
        return [&, db] {
            const qint64 members = db->select(db->members).count();
            if (holdAfterFirstRead.exchange(false)) {
                firstReadDone.release();
                maySecondRead.acquire();
            }
            return Pair{members, db->select(db->importRecords).count()};
        };
    });
    QList<Pair> shown;
    // Only loaded values are recorded; loading and error states are skipped.
    const state::Subscription showing = container.listen(membersAndRecords, [&] {
        const auto value = container.read(membersAndRecords);
        if (value.hasValue())
            shown << value.value();
    });

    // The first read starts the load on its worker.
    EXPECT_TRUE(container.read(membersAndRecords).isLoading());
    // Returns once the load has counted 0 members and is held before its second query.
    firstReadDone.acquire();
    QFuture<void> job = notifier->importStammdatenAsync(importFixture(fixtureName), fixtureName,
                                                        ColumnMappingService::defaultStammdatenMapping());
    // Not finished(): that also waits for the load, which is held.
    const bool imported = QTest::qWaitFor([&] { return job.isFinished(); }, kWaitLimitMs);
    // The held load now counts the records after the commit and would give 0 members with 1
    // record; the checks below require that this pair is never shown and that a reload gives 4
    // members with 1 record.
    maySecondRead.release();
    // The assert comes after the release, so a timed-out import does not leave the worker blocked
    // forever.
    ASSERT_TRUE(imported);
    settle();

    ASSERT_FALSE(shown.isEmpty());
    for (const Pair& seen : shown)
        EXPECT_TRUE(seen == Pair(0, 0) || seen == Pair(4, 1)) << seen.first << " members, " << seen.second << " records";
    EXPECT_EQ(shown.last(), Pair(4, 1));
    EXPECT_EQ(container.read(membersAndRecords).value(), Pair(4, 1));
}

TEST_F(Notifier, WorkbookCheckOnAWorker)
{
    // This workbook needs a password to open.
    const QByteArray encrypted = importFixture(QStringLiteral("wb_mitglieder_verschluesselt.xlsx"));
    const ColumnCheck check =
        finished(notifier->checkXlsxColumnsAsync(encrypted, DataMode::electionUnit, QStringLiteral("Geheim123")));
    EXPECT_FALSE(check.result.hasMismatches());
    EXPECT_EQ(mappings().getLastLfHeaders(), check.result.fileHeaders);

    // With a wrong password the future fails, and finished passes its exception on to
    // importFailure.
    QFuture<ColumnCheck> wrong = notifier->checkXlsxColumnsAsync(encrypted, DataMode::electionUnit, QStringLiteral("x"));
    EXPECT_EQ(importFailure([&] { finished(wrong); }),
              QStringLiteral("Falsches Passwort. Bitte überprüfen Sie das Passwort."));
}

TEST_F(Notifier, CheckedWorkbookServesItsImportAndIsLetGo)
{
    // The column check decrypts and opens the workbook; its import uses that instead
    // of decrypting the file a second time.
    const QByteArray encrypted = importFixture(QStringLiteral("wb_mitglieder_verschluesselt.xlsx"));
    const QString password = QStringLiteral("Geheim123");
    const ColumnCheck check = finished(notifier->checkXlsxColumnsAsync(encrypted, DataMode::electionUnit, password));
    // A check keeps the decrypted workbook for the import that follows.
    EXPECT_TRUE(notifier->holdsCheckedWorkbook());
    finished(notifier->importXlsxAsync(encrypted, QStringLiteral("wb.xlsx"), QStringLiteral("R.9.3"), day(2024, 4, 1),
                                       DataMode::electionUnit, check.mapping, password));
    EXPECT_EQ(notifier->state().status, ImportStatus::success);
    EXPECT_EQ(notifier->state().recordCount, 3);
    // The import uses the held workbook and then lets it go.
    EXPECT_FALSE(notifier->holdsCheckedWorkbook());

    // A check whose import is given up (its column dialog cancelled) is let go by reset.
    notifier->checkXlsxColumns(encrypted, DataMode::electionUnit, password);
    EXPECT_TRUE(notifier->holdsCheckedWorkbook());
    notifier->reset();
    EXPECT_FALSE(notifier->holdsCheckedWorkbook());

    // Other bytes than those checked are read afresh.
    notifier->checkXlsxColumns(encrypted, DataMode::electionUnit, password);
    // These bytes differ from the checked file, so the held workbook is not used, and the import
    // drops it.
    notifier->importXlsxWithMapping(importFixture(QStringLiteral("og_mitglieder.xlsx")), QStringLiteral("og.xlsx"),
                                    QStringLiteral("Musterstadt"), day(2024, 4, 1), DataMode::localGroup,
                                    ColumnMappingService::defaultStammdatenMapping());
    EXPECT_EQ(notifier->state().ogName, QStringLiteral("Musterstadt"));
    EXPECT_FALSE(notifier->holdsCheckedWorkbook());
}

TEST_F(Notifier, FailedImportOnAWorkerEndsInTheErrorState)
{
    // Empty bytes fail on the worker; the notifier is no longer busy and shows the same message as
    // a synchronous empty-file check.
    finished(notifier->importBewegungenAsync(QByteArray(), QStringLiteral("b.csv"),
                                             ColumnMappingService::defaultBewegungenMapping()));
    EXPECT_FALSE(notifier->isBusy());
    EXPECT_EQ(notifier->state().status, ImportStatus::error);
    EXPECT_EQ(notifier->state().message, QStringLiteral("CSV-Datei ist leer."));
}

} // namespace
