// The shared providers of the database, the settings and the common services, and the
// text form of the application's exceptions.

#include "core/data_mode.h"
#include "core/exceptions.h"
#include "data/database/tables/custom_field_definitions_table.h"
#include "data/database/tables/custom_field_values_table.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/movements_table.h"
#include "data/database/tables/settings_table.h"
#include "domain/providers/providers.h"
#include "support/fake_platform.h"
#include "support/member_fixture.h"
#include "support/screen_test.h"

#include <gtest/gtest.h>

#include <QThread>

#include <thread>

using namespace tavrel;
using tavrel::testing::FakePlatform;

namespace {

// Each test gets its own fake platform and container. The platform is declared first, so it is
// constructed before the container and destroyed after it.
class SharedProviders : public ::testing::Test {
protected:
    FakePlatform platform;
    state::ProviderContainer container;

    AppDatabase& database() { return *container.read(databaseProvider); }
    template <typename P>
    auto arrived(const P& provider)
    {
        // This delegates to waitForValue, so a test can wait until the provider's value or error
        // has arrived before it checks the result.
        return tavrel::testing::waitForValue(container, provider);
    }
};

} // namespace

TEST_F(SharedProviders, ServicesAreMadeOnceAndHoldTheOneDatabase)
{
    // Each service provider returns the same object when read twice, and every service holds the
    // container's one AppDatabase rather than a copy.
    const auto db = container.read(databaseProvider);
    const auto notifications = container.read(notificationServiceProvider);
    EXPECT_EQ(container.read(notificationServiceProvider), notifications);
    EXPECT_EQ(container.read(birthdayServiceProvider), container.read(birthdayServiceProvider));
    EXPECT_EQ(&notifications->birthdayService(), container.read(birthdayServiceProvider).get());
    EXPECT_EQ(&notifications->database(), db.get());
    EXPECT_EQ(&container.read(birthdayServiceProvider)->database(), db.get());
    EXPECT_EQ(&container.read(customFieldServiceProvider)->database(), db.get());
    EXPECT_EQ(&container.read(columnMappingServiceProvider)->database(), db.get());
    EXPECT_EQ(&container.read(delegateServiceProvider)->database(), db.get());
    EXPECT_EQ(&container.read(positionHistoryServiceProvider)->database(), db.get());
    EXPECT_FALSE(db->isOpen()) << "making the services runs no statement";
}

TEST_F(SharedProviders, SettingsAreKeptUntilTheirTableChangesOrTheyAreInvalidated)
{
    // On the first read the settings come from a new database, where ogName is absent.
    const auto first = arrived(settingsProvider);
    ASSERT_TRUE(first.hasValue()) << first.error().toStdString();
    EXPECT_FALSE(first.value().ogName);

    SettingsChanges changes;
    changes.ogName = QStringLiteral("OG Neu");
    database().updateSettings(changes);
    // Right after the write, read() still returns the cached row. The new value appears only once
    // the table notification is processed, which arrived waits for.
    EXPECT_FALSE(container.read(settingsProvider).value().ogName) << "the cached row stays until the news arrives";
    EXPECT_EQ(arrived(settingsProvider).value().ogName, QStringLiteral("OG Neu"));

    // A write that bypasses this database object (another program) needs an invalidation.
    tavrel::testing::settle(container);
    SettingsChanges foreign;
    foreign.ogName = QStringLiteral("OG Fremd");
    // A second AppDatabase on the same file writes without going through the container's database,
    // so no table notification fires and the cached value stays until it is invalidated.
    AppDatabase(database().filePath()).updateSettings(foreign);
    EXPECT_EQ(arrived(settingsProvider).value().ogName, QStringLiteral("OG Neu"));
    container.invalidate(settingsProvider);
    EXPECT_EQ(arrived(settingsProvider).value().ogName, QStringLiteral("OG Fremd"));
}

TEST_F(SharedProviders, CustomFieldValuesAreSeparatePerMemberAndMode)
{
    AppDatabase& db = database();
    // insert returns the new definition's id, which keys both values and the lookup below.
    const qint64 definition =
        db.insert(db.customFieldDefinitions, CustomFieldDefinitionChanges::insert(QStringLiteral("Schicht")));
    auto value = [&](const char* mode, const char* text) {
        CustomFieldValueChanges row = CustomFieldValueChanges::insert(QStringLiteral("7"), definition);
        row.dataMode = QLatin1String(mode);
        row.value = QString::fromUtf8(text);
        return row;
    };
    // Two values for member 7 and one definition differ only in mode.
    db.insertAll(db.customFieldValues, {value("og", "Früh"), value("lf", "Spät")});

    // The provider is keyed by member number and mode, and each key sees only the value of its own
    // mode.
    const auto og = arrived(customFieldValuesForMemberProvider({QStringLiteral("7"), DataMode::localGroup}));
    const auto lf = arrived(customFieldValuesForMemberProvider({QStringLiteral("7"), DataMode::electionUnit}));
    EXPECT_EQ(og.value().value(definition), QStringLiteral("Früh"));
    EXPECT_EQ(lf.value().value(definition), QStringLiteral("Spät"));

    const auto definitions = arrived(customFieldDefinitionsProvider);
    ASSERT_EQ(definitions.value().size(), 1);
    EXPECT_EQ(definitions.value().first().fieldName, QStringLiteral("Schicht"));
}

TEST_F(SharedProviders, TheEndOfTheScopeClosesTheDatabase)
{
    const auto db = container.read(databaseProvider);
    db->getSettings();
    EXPECT_TRUE(db->isOpen());
    // dispose closes the database. Afterwards a read throws AppException instead of opening the
    // file again.
    container.dispose();
    EXPECT_FALSE(db->isOpen());
    EXPECT_THROW(db->getSettings(), AppException);
}

TEST_F(SharedProviders, AFailingDatabaseBecomesTheSettingsErrorState)
{
    // The documents folder holds a file that is no database.
    QFile file(QDir(platform.documentsDir()).filePath(AppDatabase::fileName()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("kein SQLite").repeated(100));
    file.close();
    const auto settings = arrived(settingsProvider);
    // The failure to open surfaces as the settings provider's error state, whose text says the
    // file is not a database of this application.
    ASSERT_TRUE(settings.hasError());
    EXPECT_TRUE(settings.error().contains(QStringLiteral("keine Tavrel-Datenbank"))) << settings.error().toStdString();
}

TEST_F(SharedProviders, ACommitOnAWorkerThreadRefreshesWatchersOnTheWindowsThread)
{
    // A list over a table, as a new screen would declare it: nothing but its table.
    int runs = 0;
    // The provider watches databaseProvider and only the movements table, and runs counts how
    // often its body is evaluated.
    const state::AsyncProvider<qint64> movementCount("movementCount", [&](state::Ref& ref) {
        const auto db = ref.watch(databaseProvider);
        watchTables(ref, db->movements);
        ++runs;
        return [db] { return db->select(db->movements).count(); };
    });
    EXPECT_EQ(arrived(movementCount).value(), 0);
    QThread* toldOn = nullptr;
    // The listener records the thread it is called on, so the test can check where the refresh was
    // delivered.
    const state::Subscription listening =
        container.listen(movementCount, [&] { toldOn = QThread::currentThread(); });

    // The insert commits inside a transaction on a std::thread, yet the listener must be called on
    // the test's own thread.
    std::thread worker([db = container.read(databaseProvider)] {
        db->transaction([&] {
            db->insert(db->movements, MovementChanges::insert(QStringLiteral("1"), QStringLiteral("Neu"),
                                                                 QStringLiteral("Nina"), QStringLiteral("entry")));
        });
    });
    worker.join();
    EXPECT_EQ(arrived(movementCount).value(), 1);
    EXPECT_EQ(toldOn, QThread::currentThread());
    // runs is 2: the first evaluation and one more after the worker's commit.
    EXPECT_EQ(runs, 2);

    // Writes of other tables leave it alone.
    database().insert(database().members, tavrel::testing::memberRow(QStringLiteral("1"), QStringLiteral("A"),
                                                                     QStringLiteral("B")));
    // After settle, the members insert has not caused another evaluation, so runs is still 2.
    tavrel::testing::settle(container);
    EXPECT_EQ(runs, 2);
}

TEST(Exceptions, TextFormIsTheMessageAlone)
{
    // failureText and toString both give the message alone, with no type name or prefix in front.
    const ImportException empty(QStringLiteral("CSV-Datei ist leer"));
    EXPECT_EQ(failureText(empty), QStringLiteral("CSV-Datei ist leer"));
    EXPECT_EQ(empty.toString(), QStringLiteral("CSV-Datei ist leer"));
    // tooLargeForPassword builds its fixed, two-sentence message by itself.
    EXPECT_EQ(failureText(ExportException::tooLargeForPassword()),
              QStringLiteral("Die Excel-Datei ist zu groß für den Passwortschutz (max. ca. 6 MB). "
                             "Bitte ohne Passwort exportieren."));
}
