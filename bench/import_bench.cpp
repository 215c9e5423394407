// Figures of the member imports, side by side with the sqlite3 command-line tool:
//  1. a generated master-data file (25 columns, German text) of 10,000 and of 100,000
//     members through CsvImportService, next to `sqlite3 .import` of the same file into
//     a table with the same columns;
//  2. the same 100,000 members as a workbook through XlsxImportService, next to the
//     sqlite3 tool's import of the file of step 1.
// Every import runs in a child process of its own on a fresh database file, so that
// its peak memory is its own. Aims: at most 2x the tool's time, and under 200 MB peak
// memory at 100,000 members.
// Usage: bench_import_bench [members ...]   (default: 10000 100000)

#include "core/clock.h"
#include "core/data_mode.h"
#include "data/database/app_database.h"
#include "domain/services/column_mapping_service.h"
#include "domain/services/csv_import_service.h"
#include "domain/services/xlsx_import_service.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include "bench_support.h"

#include <xlsxwriter.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

using namespace tavrel;

namespace {

const QString kSqlite3 = QStringLiteral("/usr/bin/sqlite3");

// One generated member: the 25 columns of the default master-data mapping.
QStringList memberCells(int n, QRandomGenerator& random)
{
    static const char* const lastNames[] = {"Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer",
                                            "Wagner", "Becker", "Schulz", "Hoffmann", "Schäfer", "Koch",
                                            "Bauer", "Richter", "Klein", "Wolf", "Schröder", "Neumann"};
    static const char* const firstNames[] = {"Jürgen", "Anna", "Björn", "Käthe", "Mehmet", "Sophie", "Łukasz",
                                             "Jörg", "Maria", "Ayşe", "Hans-Peter", "Günther", "Lena", "Till"};
    static const char* const cities[] = {"Düsseldorf", "Köln", "München", "Frankfurt am Main", "Neuss",
                                         "Mönchengladbach", "Essen", "Würzburg", "Lübeck", "Görlitz"};
    static const char* const streets[] = {"Hauptstraße", "Bahnhofstraße", "Schulweg", "Am Mühlenbach",
                                          "Königsallee", "Gartenstraße", "Lindenallee"};
    static const char* const companies[] = {"Stahlwerk Nord GmbH", "Chemie AG", "Stadtwerke", "Logistik & Co. KG",
                                            "Maschinenbau Süd"};
    static const char* const activities[] = {"Schlosser", "Bürokauffrau", "Elektroniker", "Lagerist",
                                             "Schichtleiter; Meister", "Sachbearbeiterin"};
    static const char* const groups[] = {"Vollzeit", "Teilzeit", "Senioren", "Beamte", "Auszubildende"};
    const auto pick = [&](const auto& list) { return QString::fromUtf8(list[random.bounded(int(std::size(list)))]); };
    const auto date = [&](int fromYear, int years) {
        return QStringLiteral("%1.%2.%3")
            .arg(1 + random.bounded(28), 2, 10, QLatin1Char('0'))
            .arg(1 + random.bounded(12), 2, 10, QLatin1Char('0'))
            .arg(fromYear + random.bounded(years));
    };
    const QString last = pick(lastNames);
    const QString first = pick(firstNames);
    QString activity = pick(activities);
    if (activity.contains(QLatin1Char(';')))
        activity = QLatin1Char('"') + activity + QLatin1Char('"');
    return {QString::number(1000000 + n), last, first,
            pick(streets) + QLatin1Char(' ') + QString::number(1 + random.bounded(200)),
            QStringLiteral("%1").arg(10000 + random.bounded(89999), 5, 10, QLatin1Char('0')), pick(cities),
            QStringLiteral("Nordrhein-Westfalen"), date(1945, 60), random.bounded(2) ? QStringLiteral("weiblich")
                                                                                      : QStringLiteral("männlich"),
            random.bounded(3) ? QStringLiteral("Ja") : QStringLiteral("Nein"), QString::number(500000 + n),
            QStringLiteral("%1.%2%3@example.org").arg(first.toLower(), last.toLower()).arg(n),
            n % 4 ? QString() : QStringLiteral("amt%1@aih.example.org").arg(n),
            QStringLiteral("0211 %1").arg(100000 + random.bounded(899999)),
            QStringLiteral("0170 %1").arg(1000000 + random.bounded(8999999)), pick(companies),
            QStringLiteral("Betrieb %1").arg(random.bounded(40)), QStringLiteral("R.9.%1").arg(random.bounded(9)),
            pick(cities), activity, date(1980, 44), date(2015, 10), pick(lastNames), pick(firstNames), pick(groups)};
}

// The master-data file of `members` rows, UTF-8 without byte-order mark.
void writeCsv(const QString& path, int members)
{
    QRandomGenerator random(7);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QStringList headers;
    for (const auto& [key, header] : ColumnMappingService::defaultStammdatenMapping())
        headers << header;
    file.write(headers.join(QLatin1Char(';')).toUtf8() + '\n');
    for (int n = 0; n < members; ++n)
        file.write(memberCells(n, random).join(QLatin1Char(';')).toUtf8() + '\n');
}

// The same members as a workbook: numbers as numbers, dates as date cells.
void writeWorkbook(const QString& path, int members)
{
    QRandomGenerator random(7);
    const QByteArray p = path.toUtf8();
    lxw_workbook* book = workbook_new(p.constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Mitglieder");
    lxw_format* dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "dd.mm.yyyy");
    int column = 0;
    for (const auto& [key, header] : ColumnMappingService::defaultStammdatenMapping())
        worksheet_write_string(sheet, 0, lxw_col_t(column++), header.toUtf8().constData(), nullptr);
    const QList<int> dateColumns{7, 20, 21};
    for (int n = 0; n < members; ++n) {
        const QStringList cells = memberCells(n, random);
        const auto row = lxw_row_t(n + 1);
        for (int c = 0; c < cells.size(); ++c) {
            QString cell = cells[c];
            if (cell.isEmpty())
                continue;
            if (c == 0) {
                worksheet_write_number(sheet, row, 0, cell.toDouble(), nullptr);
            } else if (dateColumns.contains(c)) {
                const QDate d = QDate::fromString(cell, QStringLiteral("dd.MM.yyyy"));
                lxw_datetime when{d.year(), d.month(), d.day(), 0, 0, 0};
                worksheet_write_datetime(sheet, row, lxw_col_t(c), &when, dateFormat);
            } else {
                if (cell.startsWith(QLatin1Char('"')))
                    cell = cell.mid(1, cell.size() - 2);
                worksheet_write_string(sheet, row, lxw_col_t(c), cell.toUtf8().constData(), nullptr);
            }
        }
    }
    workbook_close(book);
}

struct Figures {
    double seconds = 0;
    qint64 rows = 0;
    long maxRssKb = 0;
    bool ok = false;
};

// Runs `work` in a child process; it reports the rows and the seconds it measured.
Figures inChild(const std::function<Figures()>& work)
{
    return tavrel::bench::measureInChild<Figures>(work);
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The database file opened (schema made) before the clock starts.
std::shared_ptr<AppDatabase> freshDatabase(const QString& path)
{
    QFile::remove(path);
    auto database = std::make_shared<AppDatabase>(path);
    database->open();
    return database;
}

// One import on a fresh database in a child process; the clock runs from reading the
// file to the result.
Figures timedImport(const QString& dbPath, const std::function<ImportResult(std::shared_ptr<AppDatabase>)>& run)
{
    return inChild([&] {
        const auto database = freshDatabase(dbPath);
        QElapsedTimer timer;
        timer.start();
        const ImportResult result = run(database);
        if (!result.success)
            std::fprintf(stderr, "import failed: %s\n", qPrintable(result.errorMessage.value_or(QString())));
        return Figures{timer.nsecsElapsed() / 1e9, result.recordCount, 0, result.success};
    });
}

Figures csvImport(const QString& csvPath, const QString& dbPath)
{
    return timedImport(dbPath, [&](std::shared_ptr<AppDatabase> database) {
        return CsvImportService(database).importStammdatenWithMapping(
            readAll(csvPath), QStringLiteral("20240131_Musterstadt_all.csv"),
            ColumnMappingService::defaultStammdatenMapping());
    });
}

Figures xlsxImport(const QString& xlsxPath, const QString& dbPath)
{
    return timedImport(dbPath, [&](std::shared_ptr<AppDatabase> database) {
        return XlsxImportService(database).importXlsxWithMapping(
            readAll(xlsxPath), QStringLiteral("mitglieder.xlsx"), QStringLiteral("Musterstadt"),
            QDateTime::currentDateTime(), DataMode::localGroup, ColumnMappingService::defaultStammdatenMapping());
    });
}

// Runs the sqlite3 tool on a database file with a script; process start included, as
// a user would run it.
Figures sqliteTool(const QString& dbPath, const QByteArray& script, int members)
{
    const QString scriptPath = dbPath + QStringLiteral(".sql");
    {
        QFile file(scriptPath);
        file.open(QIODevice::WriteOnly);
        file.write(".bail on\n" + script);
    }
    const QByteArray tool = kSqlite3.toUtf8();
    const QByteArray db = dbPath.toUtf8();
    const QByteArray input = scriptPath.toUtf8();
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = fork();
    if (pid == 0) {
        if (!freopen(input.constData(), "r", stdin))
            _exit(126);
        execl(tool.constData(), tool.constData(), db.constData(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return Figures{timer.nsecsElapsed() / 1e9, members, usage.ru_maxrss, WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

// The file's 25 columns as a table definition.
QByteArray csvTableColumns()
{
    QStringList columns;
    for (const auto& [key, header] : ColumnMappingService::defaultStammdatenMapping())
        columns << QLatin1Char('"') + header + QStringLiteral("\" TEXT");
    return columns.join(QStringLiteral(", ")).toUtf8();
}

QByteArray importCommand(const QString& csvPath, const char* table)
{
    return "\n.mode csv\n.separator ;\n.import --skip 1 " + csvPath.toUtf8() + ' ' + table + '\n';
}

// The sqlite3 tool imports the file into a table of the file's 25 columns, in one
// transaction as it does by itself.
Figures sqliteImport(const QString& csvPath, const QString& dbPath, int members)
{
    QFile::remove(dbPath);
    return sqliteTool(dbPath, "CREATE TABLE members (" + csvTableColumns() + ");" + importCommand(csvPath, "members"),
                      members);
}

// For reference, what SQLite itself needs for the application's member table (its
// columns, its eight indexes, its key): the tool imports the file into a scratch
// table and copies it over in one statement, dates left as text.
Figures sqliteIntoMembers(const QString& csvPath, const QString& dbPath, int members)
{
    inChild([&] {
        freshDatabase(dbPath);
        return Figures{};
    });
    const AppDatabaseTables tables;
    QStringList targets;
    QStringList sources;
    for (const auto& [key, header] : ColumnMappingService::defaultStammdatenMapping()) {
        for (const db::ColumnDef& col : tables.members.columnDefs()) {
            if (key == QLatin1String(col.field)) {
                targets << QString::fromLatin1(col.sqlName);
                sources << QLatin1Char('"') + header + QLatin1Char('"');
            }
        }
    }
    const QByteArray copy = "BEGIN;\nINSERT INTO members (" + targets.join(QLatin1Char(',')).toUtf8()
                            + ", data_mode, imported_at) SELECT " + sources.join(QLatin1Char(',')).toUtf8()
                            + ", 'og', strftime('%s','now') FROM scratch;\nCOMMIT;\n";
    return sqliteTool(dbPath,
                      "CREATE TEMP TABLE scratch (" + csvTableColumns() + ");" + importCommand(csvPath, "scratch") + copy,
                      members);
}

void printRow(const char* what, const Figures& f)
{
    std::printf("%-34s %10.2f %12.0f %16.1f %s\n", what, f.seconds, f.seconds > 0 ? f.rows / f.seconds : 0.0,
                f.maxRssKb / 1024.0, f.ok ? "" : "  (FAILED)");
}

// Our figures next to the tool's two imports of the same rows (as the CSV file).
void compareWithTool(const char* ours, const Figures& figures, const QString& csvPath, const QString& toolDbPath,
                     int members)
{
    const Figures tool = sqliteImport(csvPath, toolDbPath, members);
    const Figures floor = sqliteIntoMembers(csvPath, toolDbPath, members);
    std::printf("%-34s %10s %12s %16s\n", "", "seconds", "rows/s", "peak memory MB");
    printRow(ours, figures);
    printRow("sqlite3 .import", tool);
    printRow("sqlite3 into the members table", floor);
    const auto ratio = [&](const Figures& other) { return other.seconds > 0 ? figures.seconds / other.seconds : 0.0; };
    std::printf("time ratio: %.2fx the tool's .import (aim: at most 2x), %.2fx SQLite's copy into the members "
                "table; peak memory %.1f MB (aim: under 200 MB)\n",
                ratio(tool), ratio(floor), figures.maxRssKb / 1024.0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << std::atoi(argv[i]);
    if (sizes.isEmpty())
        sizes = {10000, 100000};
    QTemporaryDir dir;
    const QString dbPath = dir.filePath(QStringLiteral("tavrel.sqlite"));
    const QString toolDbPath = dir.filePath(QStringLiteral("tool.sqlite"));

    std::printf("sqlite3 .import: the file into a table of its 25 text columns.\n"
                "sqlite3 into the members table: the same, then copied into the application's member table\n"
                "  (its columns, eight indexes, key) in one statement, dates as text: what SQLite itself needs.\n");
    for (int members : sizes) {
        const QString csvPath = dir.filePath(QStringLiteral("20240131_Musterstadt_all.csv"));
        writeCsv(csvPath, members);
        std::printf("\n== Master-data file of %d members (%.1f MB) ==\n", members, QFile(csvPath).size() / 1048576.0);
        compareWithTool("CsvImportService", csvImport(csvPath, dbPath), csvPath, toolDbPath, members);
    }

    const int workbookMembers = sizes.last();
    const QString xlsxPath = dir.filePath(QStringLiteral("mitglieder.xlsx"));
    const QString csvPath = dir.filePath(QStringLiteral("20240131_Musterstadt_all.csv"));
    const pid_t writer = fork(); // the writer's memory stays out of the figures
    if (writer == 0) {
        writeWorkbook(xlsxPath, workbookMembers);
        _exit(0);
    }
    waitpid(writer, nullptr, 0);
    std::printf("\n== Workbook of %d members (%.1f MB) ==\n", workbookMembers, QFile(xlsxPath).size() / 1048576.0);
    compareWithTool("XlsxImportService", xlsxImport(xlsxPath, dbPath), csvPath, toolDbPath, workbookMembers);
    return 0;
}
