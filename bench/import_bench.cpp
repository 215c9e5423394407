// Figures of the member imports, side by side with the sqlite3 command-line tool, whole
// process against whole process:
//  1. a generated master-data file (25 columns, German text) of 10,000 and of 100,000
//     members, imported by a process of ours (start, schema creation, reading the file,
//     CsvImportService) next to a sqlite3 process importing the same file with
//     `.import` into a table of the file's 25 text columns, and next to a sqlite3 process
//     that creates the application's schema, imports the file into a scratch table and
//     copies it into the members table with `INSERT ... SELECT` (SQLite's own copy);
//  2. the same 100,000 members as a workbook through XlsxImportService, next to the
//     same two sqlite3 processes on the file of step 1.
// Each process works on a fresh database file. The contestants take turns in every
// round, in a rotating order; medians and minima of the rounds are printed, with the
// peak memory of each process. Aims at 100,000 members: at most 2.5x the tool's
// `.import`, faster than SQLite's own copy, and at most 60 MB peak memory.
// Usage: bench_import_bench [--rounds N] [members ...]   (default: 5 rounds, 10000 100000)
//        bench_import_bench --write-csv|--write-xlsx FILE MEMBERS
//        bench_import_bench --import-child csv|xlsx FILE DATABASE

#include "core/data_mode.h"
#include "core/platform/file_dialogs.h"
#include "core/utils/local_time_zone.h"
#include "core/utils/memory_arenas.h"
#include "data/database/app_database.h"
#include "data/database/tables/members_table.h"
#include "domain/import/column_mapping_service.h"
#include "domain/import/csv_import_service.h"
#include "domain/import/xlsx_import_service.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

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

// One process run: its wall time from start to end and its peak memory.
struct Run {
    double seconds = 0;
    long maxRssKb = 0;
    bool ok = false;
};

// Starts a program with its input from a file (or none), waits for it; process start
// and end included, as a user would run it.
Run runProcess(const QStringList& arguments, const QString& inputPath = {})
{
    std::vector<QByteArray> bytes;
    for (const QString& argument : arguments)
        bytes.push_back(argument.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& argument : bytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const QByteArray input = inputPath.toUtf8();
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = fork();
    if (pid == 0) {
        if (!input.isEmpty() && !freopen(input.constData(), "r", stdin))
            _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return Run{timer.nsecsElapsed() / 1e9, usage.ru_maxrss, WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

// The child process of our side: opens (creates) the database, reads the file and
// imports it, as the program does.
int importInThisProcess(const QString& kind, const QString& filePath, const QString& dbPath)
{
    auto database = std::make_shared<AppDatabase>(dbPath);
    database->open();
    const QByteArray bytes = platform::readWholeFile(filePath).bytes;
    const ImportResult result = kind == QLatin1String("csv")
        ? CsvImportService(database).importStammdatenWithMapping(bytes, QFileInfo(filePath).fileName(),
                                                                ColumnMappingService::defaultStammdatenMapping())
        : XlsxImportService(database).importXlsxWithMapping(bytes, QStringLiteral("mitglieder.xlsx"),
                                                            QStringLiteral("Musterstadt"), QDateTime::currentDateTime(),
                                                            DataMode::localGroup,
                                                            ColumnMappingService::defaultStammdatenMapping());
    if (!result.success) {
        std::fprintf(stderr, "import failed: %s\n", qPrintable(result.errorMessage.value_or(QString())));
        return 1;
    }
    return 0;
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

// The statements that create the application's schema, as a new database file holds it.
QByteArray applicationSchema(const QString& scratchPath)
{
    QFile::remove(scratchPath);
    QByteArray script;
    {
        AppDatabase database(scratchPath);
        database.open();
        for (const db::SqlRow& row : database.customSelect(
                 QStringLiteral("SELECT sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite_%' "
                                "ORDER BY rowid")))
            script += row.read<QString>(u"sql").toUtf8() + ";\n";
        script += "PRAGMA user_version = " + QByteArray::number(AppDatabase::schemaVersion) + ";\n";
    }
    QFile::remove(scratchPath);
    return script;
}

// The sqlite3 tool's `.import` into a table of the file's 25 columns, in one
// transaction as it does by itself.
QByteArray toolImportScript(const QString& csvPath)
{
    return ".bail on\nCREATE TABLE members (" + csvTableColumns() + ");" + importCommand(csvPath, "members");
}

// What SQLite itself needs for the application's member table (its columns, its
// indexes, its key): the application's schema, the file imported into a scratch table
// and copied over in one statement, dates left as text.
QByteArray toolCopyScript(const QString& csvPath, const QByteArray& schema)
{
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
    return ".bail on\n" + schema + "CREATE TEMP TABLE scratch (" + csvTableColumns() + ");"
        + importCommand(csvPath, "scratch") + "BEGIN;\nINSERT INTO members ("
        + targets.join(QLatin1Char(',')).toUtf8() + ", data_mode, imported_at) SELECT "
        + sources.join(QLatin1Char(',')).toUtf8() + ", 'og', strftime('%s','now') FROM scratch;\nCOMMIT;\n";
}

// One contestant: a name and how to start its process on a fresh database file.
struct Contestant {
    const char* name;
    std::function<Run(const QString& dbPath)> run;
    QList<Run> runs;
};

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Summary {
    double medianSeconds = 0;
    double minSeconds = 0;
    double medianRssMb = 0;
    double maxRssMb = 0;
    bool ok = true;
};

Summary summarize(const QList<Run>& runs)
{
    QList<double> seconds;
    QList<double> rss;
    Summary summary;
    for (const Run& run : runs) {
        seconds << run.seconds;
        rss << run.maxRssKb / 1024.0;
        summary.ok = summary.ok && run.ok;
    }
    summary.medianSeconds = median(seconds);
    summary.minSeconds = seconds.isEmpty() ? 0 : *std::min_element(seconds.begin(), seconds.end());
    summary.medianRssMb = median(rss);
    summary.maxRssMb = rss.isEmpty() ? 0 : *std::max_element(rss.begin(), rss.end());
    return summary;
}

// Runs the contestants in turns, `rounds` times, each round in another order, and
// prints their figures; the first contestant is ours, compared with each other one.
void compete(QList<Contestant>& contestants, int rounds, int members, const QString& dbPath)
{
    for (int round = 0; round < rounds; ++round) {
        for (qsizetype turn = 0; turn < contestants.size(); ++turn) {
            Contestant& contestant = contestants[(turn + round) % contestants.size()];
            QFile::remove(dbPath);
            QFile::remove(dbPath + QStringLiteral("-journal"));
            contestant.runs.append(contestant.run(dbPath));
        }
    }
    std::printf("%-40s %9s %9s %11s %13s %13s\n", "whole process", "median s", "min s", "rows/s", "peak MB med",
                "peak MB max");
    QList<Summary> summaries;
    for (const Contestant& contestant : contestants) {
        const Summary s = summarize(contestant.runs);
        summaries << s;
        std::printf("%-40s %9.3f %9.3f %11.0f %13.1f %13.1f%s\n", contestant.name, s.medianSeconds, s.minSeconds,
                    s.medianSeconds > 0 ? members / s.medianSeconds : 0.0, s.medianRssMb, s.maxRssMb,
                    s.ok ? "" : "  (FAILED)");
    }
    for (qsizetype i = 1; i < contestants.size(); ++i)
        std::printf("%s: %.2fx %s (median), %.2fx (minimum)\n", contestants[0].name,
                    summaries[i].medianSeconds > 0 ? summaries[0].medianSeconds / summaries[i].medianSeconds : 0.0,
                    contestants[i].name,
                    summaries[i].minSeconds > 0 ? summaries[0].minSeconds / summaries[i].minSeconds : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    keepProcessTimeZone();
    limitMemoryArenas();
    // For profiling: `--write-csv file members` and `--write-xlsx file members` write
    // the files, `--import-child csv|xlsx file database` imports one as the benchmark's
    // own process does.
    if (argc == 4 && std::strcmp(argv[1], "--write-csv") == 0) {
        writeCsv(QString::fromUtf8(argv[2]), std::atoi(argv[3]));
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--write-xlsx") == 0) {
        writeWorkbook(QString::fromUtf8(argv[2]), std::atoi(argv[3]));
        return 0;
    }
    if (argc == 5 && std::strcmp(argv[1], "--import-child") == 0) {
        QCoreApplication app(argc, argv);
        return importInThisProcess(QString::fromUtf8(argv[2]), QString::fromUtf8(argv[3]),
                                   QString::fromUtf8(argv[4]));
    }
    const QString self = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath();
    QCoreApplication app(argc, argv);
    int rounds = 5;
    QList<int> sizes;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else
            sizes << std::atoi(argv[i]);
    }
    if (sizes.isEmpty())
        sizes = {10000, 100000};
    if (!QFileInfo::exists(kSqlite3)) {
        std::printf("%s is missing (apt-get install sqlite3): no comparison possible.\n", qPrintable(kSqlite3));
        return 0;
    }
    QTemporaryDir dir;
    const QString dbPath = dir.filePath(QStringLiteral("tavrel.sqlite"));
    const QString scriptPath = dir.filePath(QStringLiteral("script.sql"));
    const QByteArray schema = applicationSchema(dir.filePath(QStringLiteral("schema.sqlite")));
    const auto writeScript = [&](const QByteArray& script) {
        QFile file(scriptPath);
        file.open(QIODevice::WriteOnly);
        file.write(script);
    };
    const auto toolContestants = [&](const QString& csvPath) {
        return QList<Contestant>{
            {"sqlite3 .import",
             [=](const QString& db) {
                 writeScript(toolImportScript(csvPath));
                 return runProcess({kSqlite3, db}, scriptPath);
             },
             {}},
            {"sqlite3 schema, .import, INSERT SELECT",
             [=](const QString& db) {
                 writeScript(toolCopyScript(csvPath, schema));
                 return runProcess({kSqlite3, db}, scriptPath);
             },
             {}},
        };
    };

    const auto ourProcess = [&](const char* name, const char* kind, const QString& path) {
        return Contestant{name,
                          [=](const QString& db) {
                              return runProcess({self, QStringLiteral("--import-child"), QLatin1String(kind), path, db});
                          },
                          {}};
    };

    std::printf("%d rounds; contestants take turns in a rotating order.\n", rounds);
    const QString csvPath = dir.filePath(QStringLiteral("20240131_Musterstadt_all.csv"));
    for (int members : sizes) {
        writeCsv(csvPath, members);
        std::printf("\n== Master-data file of %d members (%.1f MB) ==\n", members, QFile(csvPath).size() / 1048576.0);
        QList<Contestant> contestants{ourProcess("tavrel process (CsvImportService)", "csv", csvPath)};
        contestants += toolContestants(csvPath);
        compete(contestants, rounds, members, dbPath);
    }

    const int workbookMembers = sizes.last();
    const QString xlsxPath = dir.filePath(QStringLiteral("mitglieder.xlsx"));
    const pid_t writer = fork(); // the writer's memory stays out of the figures
    if (writer == 0) {
        writeWorkbook(xlsxPath, workbookMembers);
        _exit(0);
    }
    waitpid(writer, nullptr, 0);
    std::printf("\n== Workbook of %d members (%.1f MB) ==\n", workbookMembers, QFile(xlsxPath).size() / 1048576.0);
    QList<Contestant> contestants{ourProcess("tavrel process (XlsxImportService)", "xlsx", xlsxPath)};
    contestants += toolContestants(csvPath);
    compete(contestants, rounds, workbookMembers, dbPath);
    return 0;
}
