// The shared providers of the database, the settings and the common services, and the
// text form of the application's exceptions.

#include "core/exceptions.h"
#include "domain/providers/providers.h"
#include "support/fake_platform.h"

#include <gtest/gtest.h>

using namespace tavrel;
using tavrel::testing::FakePlatform;

namespace {

class SharedProviders : public ::testing::Test {
protected:
    FakePlatform platform;
    state::ProviderContainer container;

    AppDatabase& database() { return *container.read(databaseProvider); }
};

} // namespace

TEST_F(SharedProviders, ServicesAreMadeOnceAndHoldTheOneDatabase)
{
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

TEST_F(SharedProviders, SettingsAreKeptUntilInvalidated)
{
    const auto first = container.read(settingsProvider);
    ASSERT_TRUE(first.hasValue()) << first.error().toStdString();
    EXPECT_FALSE(first.value().ogName);

    SettingsCompanion changes;
    changes.ogName = QStringLiteral("OG Neu");
    database().updateSettings(changes);
    EXPECT_FALSE(container.read(settingsProvider).value().ogName) << "the cached row stays";

    container.invalidate(settingsProvider);
    EXPECT_EQ(container.read(settingsProvider).value().ogName, QStringLiteral("OG Neu"));
}

TEST_F(SharedProviders, CustomFieldValuesAreSeparatePerMemberAndMode)
{
    AppDatabase& db = database();
    const qint64 definition =
        db.insert(db.customFieldDefinitions, CustomFieldDefinitionsCompanion::insert(QStringLiteral("Schicht")));
    auto value = [&](const char* mode, const char* text) {
        CustomFieldValuesCompanion row = CustomFieldValuesCompanion::insert(QStringLiteral("7"), definition);
        row.dataMode = QLatin1String(mode);
        row.value = QString::fromUtf8(text);
        return row;
    };
    db.insertAll(db.customFieldValues, {value("og", "Früh"), value("lf", "Spät")});

    const auto og = container.read(customFieldValuesForMemberProvider({QStringLiteral("7"), QStringLiteral("og")}));
    const auto lf = container.read(customFieldValuesForMemberProvider({QStringLiteral("7"), QStringLiteral("lf")}));
    EXPECT_EQ(og.value().value(definition), QStringLiteral("Früh"));
    EXPECT_EQ(lf.value().value(definition), QStringLiteral("Spät"));

    const auto definitions = container.read(customFieldDefinitionsProvider);
    ASSERT_EQ(definitions.value().size(), 1);
    EXPECT_EQ(definitions.value().first().fieldName, QStringLiteral("Schicht"));
}

TEST_F(SharedProviders, TheEndOfTheScopeClosesTheDatabase)
{
    const auto db = container.read(databaseProvider);
    db->getSettings();
    EXPECT_TRUE(db->isOpen());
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
    const auto settings = container.read(settingsProvider);
    ASSERT_TRUE(settings.hasError());
    EXPECT_TRUE(settings.error().contains(QStringLiteral("keine Tavrel-Datenbank"))) << settings.error().toStdString();
}

TEST(Exceptions, TextFormIsTheMessageAlone)
{
    const ImportException empty(QStringLiteral("CSV-Datei ist leer"));
    EXPECT_EQ(failureText(empty), QStringLiteral("CSV-Datei ist leer"));
    EXPECT_EQ(empty.toString(), QStringLiteral("CSV-Datei ist leer"));
    EXPECT_EQ(failureText(ExportException::tooLargeForPassword()),
              QStringLiteral("Die Excel-Datei ist zu groß für den Passwortschutz (max. ca. 6 MB). "
                             "Bitte ohne Passwort exportieren."));
}
