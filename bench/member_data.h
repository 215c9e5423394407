#pragma once

// Members of a large local group for the window benchmarks, as the union's master-data
// export delivers them: every column of the default mapping filled with German text,
// dates as dd.mm.yyyy, a few quoted cells; and the import of such a file through the
// program's own CSV import into the database of a data folder.

#include "core/platform/directories.h"
#include "core/platform/platform.h"
#include "data/database/app_database.h"
#include "domain/import/column_mapping_service.h"
#include "domain/import/csv_import_service.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace tavrel::bench {

// The master-data file of `members` rows (header row first), UTF-8.
inline QByteArray memberMasterData(int members, quint32 seed = 11)
{
    static const char* const last[] = {
        "Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner", "Becker", "Schulz", "Hoffmann",
        "Schäfer", "Koch", "Bauer", "Richter", "Klein", "Wolf", "Schröder", "Neumann", "Schwarz", "Zimmermann",
        "Braun", "Krüger", "Hofmann", "Hartmann", "Lange", "Schmitt", "Werner", "Krause", "Meier", "Lehmann",
        "Öztürk", "Yılmaz", "Kowalski", "Nowak", "Groß", "Weiß", "Jäger", "Böhm", "Kühn", "Voß"};
    static const char* const first[] = {
        "Anna", "Jürgen", "Björn", "Käthe", "Mehmet", "Sophie", "Łukasz", "Jörg", "Maria", "Ayşe",
        "Hans-Peter", "Günther", "Lena", "Till", "Uwe", "Sabine", "Thomas", "Andrea", "Michael", "Petra",
        "Stefan", "Monika", "Ömer", "Zoë", "Sören", "Gül", "Karl-Heinz", "Ute", "Frank", "Birgit"};
    static const char* const streets[] = {"Hauptstraße", "Bahnhofstraße", "Schulweg", "Am Mühlenbach", "Königsallee",
                                          "Gartenstraße", "Lindenallee", "Friedrich-Ebert-Straße", "Kirchgasse"};
    static const char* const cities[] = {"Düsseldorf", "Köln", "München", "Frankfurt am Main", "Neuss",
                                         "Mönchengladbach", "Essen", "Würzburg", "Lübeck", "Görlitz", "Bochum"};
    static const char* const states[] = {"Nordrhein-Westfalen", "Bayern", "Hessen", "Sachsen", "Schleswig-Holstein"};
    static const char* const companies[] = {"Deutsche Bahn AG", "DB Cargo AG", "DB Regio AG", "Stadtwerke Köln GmbH",
                                            "Stahlwerk Nord GmbH", "Chemie AG", "Logistik & Co. KG"};
    static const char* const activities[] = {"Lokführer", "Bürokauffrau", "Elektroniker", "Lagerist",
                                             "Schichtleiter; Meister", "Sachbearbeiterin", "Zugbegleiterin",
                                             "Fahrdienstleiter", "Gleisbauer", "Disponentin"};
    static const char* const groups[] = {"Vollzahler", "Teilzeit", "Rentner", "Beamte", "Auszubildende",
                                         "Pensionär", "Elternzeit", "Mindestbeitrag"};
    QRandomGenerator random(seed);
    const auto pick = [&random](const auto& list) {
        return QString::fromUtf8(list[random.bounded(int(std::size(list)))]);
    };
    const auto date = [&random](int fromYear, int years) {
        return QStringLiteral("%1.%2.%3")
            .arg(1 + random.bounded(28), 2, 10, QLatin1Char('0'))
            .arg(1 + random.bounded(12), 2, 10, QLatin1Char('0'))
            .arg(fromYear + random.bounded(years));
    };
    const auto quoted = [](const QString& cell) {
        return cell.contains(QLatin1Char(';')) ? QLatin1Char('"') + cell + QLatin1Char('"') : cell;
    };

    QStringList headers;
    for (const auto& [key, header] : ColumnMappingService::defaultStammdatenMapping())
        headers << header;
    QByteArray file = headers.join(QLatin1Char(';')).toUtf8() + '\n';
    for (int n = 0; n < members; ++n) {
        const QString lastName = pick(last);
        const QString firstName = pick(first);
        const QString mail = QStringLiteral("%1.%2%3").arg(firstName.toLower(), lastName.toLower()).arg(n);
        const QStringList cells{
            QString::number(3000000 + n), lastName, firstName,
            pick(streets) + QLatin1Char(' ') + QString::number(1 + random.bounded(200)),
            QStringLiteral("%1").arg(10000 + random.bounded(89999), 5, 10, QLatin1Char('0')), pick(cities),
            pick(states), date(1945, 62),
            random.bounded(40) == 0 ? QStringLiteral("divers")
                                    : (random.bounded(2) ? QStringLiteral("weiblich") : QStringLiteral("männlich")),
            random.bounded(3) ? QStringLiteral("Ja") : QStringLiteral("Nein"), QStringLiteral("0"),
            QString::number(700000 + n), mail + QStringLiteral("@example.org"), mail + QStringLiteral("@aih.example.org"),
            QStringLiteral("0211 %1").arg(100000 + random.bounded(899999)),
            QStringLiteral("0170 %1").arg(1000000 + random.bounded(8999999)), pick(companies),
            QStringLiteral("Betrieb %1").arg(random.bounded(60)), QStringLiteral("Wahlbetrieb R.9.%1").arg(random.bounded(12)),
            pick(cities), quoted(pick(activities)), date(1975, 50), date(2014, 12), pick(last), pick(first),
            pick(groups)};
        file += cells.join(QLatin1Char(';')).toUtf8() + '\n';
    }
    return file;
}

// Registers a data folder at `dir`, so that the program's database lives there.
inline void useDataFolder(const QString& dir)
{
    platform::Platform::registerDirectories(std::make_unique<platform::FixedDirectories>(dir));
}

// Fills the database of the registered data folder with `members` members through the
// program's own CSV import (the file's name gives group and date) and returns the
// database file's path; ends the process on failure.
inline QString importMembers(int members)
{
    auto database = std::make_shared<AppDatabase>();
    database->open();
    const ImportResult result = CsvImportService(database).importStammdatenWithMapping(
        memberMasterData(members), QStringLiteral("20261130_Musterstadt_all.csv"),
        ColumnMappingService::defaultStammdatenMapping());
    if (!result.success || result.recordCount != members) {
        std::fprintf(stderr, "the import failed: %s\n", qPrintable(result.errorMessage.value_or(QString())));
        std::exit(1);
    }
    return database->filePath();
}

// The numbers of members from argv[first] on; 20,000 and 100,000 when none are given.
inline std::vector<int> groupSizes(int argc, char** argv, int first)
{
    std::vector<int> sizes;
    for (int i = first; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {20000, 100000};
    return sizes;
}

// One data folder per size with that many members imported, and its database file.
struct ImportedGroup {
    std::unique_ptr<QTemporaryDir> folder;
    QString database;
};
inline std::vector<ImportedGroup> importGroups(const std::vector<int>& sizes)
{
    std::vector<ImportedGroup> groups;
    for (int members : sizes) {
        ImportedGroup group{std::make_unique<QTemporaryDir>(), {}};
        useDataFolder(group.folder->path());
        group.database = importMembers(members);
        groups.push_back(std::move(group));
    }
    return groups;
}

} // namespace tavrel::bench
