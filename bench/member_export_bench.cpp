// The member export of a large local group, each side a whole process of its own,
// started afresh for every run (runs interleaved; median and minimum printed). The
// members (every column filled with German text) are first put into a database through
// the program's own CSV import; each process then reads them from that file and writes
// its file to disk:
//  1. to a workbook with all 29 fields through MemberListExporter, as the member export
//     screen does it (the active members as the member list loads them, the headers of
//     the stored mapping), next to a plain program that reads the same rows with the
//     SQLite C API and writes the same cells straight through libxlsxwriter (constant
//     memory, the same bold filled header row): the floor of the library the export uses;
//  2. to a PDF with the usual 8 columns.
// Usage: bench_member_export_bench [runs] [members]   (defaults 7, 20000)
//        bench_member_export_bench --import <folder> <members>, then
//        bench_member_export_bench --ours-xlsx|--ours-pdf <folder> <file> or
//        bench_member_export_bench --plain-xlsx <database file> <file>: one side alone

#include "core/utils/local_time_zone.h"
#include "core/utils/memory_arenas.h"
#include "data/database/app_database.h"
#include "data/database/tables/members_table.h"
#include "domain/export/member_list_exporter.h"
#include "domain/import/column_mapping_service.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <xlsxwriter.h>

#include "bench_support.h"
#include "member_data.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

using namespace tavrel;
using bench::median;
using bench::minimum;

namespace {

// --- The plain side: the rows with the SQLite C API, the cells through libxlsxwriter ----

// The columns of the export in its order, as the table names them; dates are stored as
// whole seconds.
const char* const kColumns[] = {
    "member_id",   "salutation",     "last_name",    "first_name",    "street",         "postal_code",
    "city",        "state",          "birth_date",   "gender",        "fam_rs",         "sbv",
    "qlv_app_id",  "email_private",  "email_aih",    "phone_private", "mobile_private", "company1",
    "location1",   "preferred_location", "work_location", "activity", "entry_date",     "exit_date",
    "mte_since",   "recruiter_last_name", "recruiter_first_name", "contribution_group", "og_name"};
constexpr int kFieldCount = int(std::size(kColumns));

bool isDateColumn(const char* name)
{
    return std::strcmp(name, "birth_date") == 0 || std::strcmp(name, "entry_date") == 0
        || std::strcmp(name, "exit_date") == 0 || std::strcmp(name, "mte_since") == 0;
}

// Each side tells the parent how long it read and how long it wrote, in milliseconds.
void tellPhases(double readMs, double writeMs)
{
    std::printf("%.1f %.1f\n", readMs, writeMs);
}

int plainWorkbook(const char* database, const char* path)
{
    QElapsedTimer timer;
    timer.start();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database, &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return 1;
    std::string sql = "SELECT ";
    for (int c = 0; c < kFieldCount; ++c)
        sql += std::string(c ? ", " : "") + kColumns[c];
    sql += " FROM members WHERE is_active = 1 AND is_in_exit_process = 0 AND data_mode = 'og' ORDER BY last_name";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        return 1;
    // The rows as the program would hold them: texts, and dates as stored seconds.
    struct Row {
        std::string texts[kFieldCount];
        std::optional<time_t> seconds[kFieldCount];
    };
    bool dates[kFieldCount];
    for (int c = 0; c < kFieldCount; ++c)
        dates[c] = isDateColumn(kColumns[c]);
    std::vector<Row> rows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        Row& row = rows.emplace_back();
        for (int c = 0; c < kFieldCount; ++c) {
            if (sqlite3_column_type(statement, c) == SQLITE_NULL)
                continue;
            if (dates[c])
                row.seconds[c] = time_t(sqlite3_column_int64(statement, c));
            else
                row.texts[c] = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    const double readMs = double(timer.nsecsElapsed()) / 1e6;

    timer.restart();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* workbook = workbook_new_opt(path, &options);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Mitglieder");
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    format_set_pattern(bold, LXW_PATTERN_SOLID);
    format_set_bg_color(bold, 0x4CAF50);
    // The headers of the master-data mapping, "sbv" and the keys it lacks as themselves.
    const QStringList keys = MemberListExporter::fieldKeys();
    const ColumnMapping headers = ColumnMappingService::defaultStammdatenMapping();
    for (int c = 0; c < kFieldCount; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), headers.value(keys[c]).value_or(keys[c]).toUtf8().constData(), bold);
    lxw_row_t number = 1;
    for (const Row& row : rows) {
        for (int c = 0; c < kFieldCount; ++c) {
            if (row.seconds[c]) {
                tm local{};
                localtime_r(&*row.seconds[c], &local);
                char text[40];
                std::snprintf(text, sizeof text, "%02d.%02d.%04d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
                worksheet_write_string(sheet, number, lxw_col_t(c), text, nullptr);
            } else if (!row.texts[c].empty()) {
                worksheet_write_string(sheet, number, lxw_col_t(c), row.texts[c].c_str(), nullptr);
            }
        }
        ++number;
    }
    const bool closed = workbook_close(workbook) == LXW_NO_ERROR;
    tellPhases(readMs, double(timer.nsecsElapsed()) / 1e6);
    return closed ? 0 : 1;
}

// --- Our side: the members as the member list loads them, through the exporter ----------

QList<MemberData> activeMembers(const char* folder)
{
    bench::useDataFolder(QString::fromLocal8Bit(folder));
    AppDatabase db;
    QList<MemberData> rows = db.select(db.members)
                                 .where(db.members.isActive.equals(true))
                                 .where(db.members.isInExitProcess.equals(false))
                                 .where(db.members.dataMode.equals(QStringLiteral("og")))
                                 .orderBy({db.members.lastName.asc()})
                                 .get();
    rows.removeIf([](const MemberData& row) { return row.firstName.trimmed().isEmpty() && row.lastName.trimmed().isEmpty(); });
    return rows;
}

bool writeFile(const char* path, const QByteArray& bytes)
{
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

int ourWorkbook(const char* folder, const char* path)
{
    QElapsedTimer timer;
    timer.start();
    const QList<MemberData> members = activeMembers(folder);
    const double readMs = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    const ColumnMapping headers =
        MemberListExporter::headersFor(DataMode::localGroup, ColumnMappingService(std::make_shared<AppDatabase>()));
    const MemberListExporter exporter;
    const bool written = writeFile(path, exporter.exportMembersToExcel(members, MemberListExporter::fieldKeys(), headers));
    tellPhases(readMs, double(timer.nsecsElapsed()) / 1e6);
    return written ? 0 : 1;
}

int ourPdf(int argc, char** argv, const char* folder, const char* path)
{
    QGuiApplication app(argc, argv);
    ExporterBase::ensureFontsLoaded();
    QElapsedTimer timer;
    timer.start();
    const QList<MemberData> members = activeMembers(folder);
    const double readMs = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    const MemberListExporter exporter;
    const QStringList usual{QStringLiteral("memberId"), QStringLiteral("lastName"), QStringLiteral("firstName"),
                            QStringLiteral("street"),   QStringLiteral("postalCode"), QStringLiteral("city"),
                            QStringLiteral("birthDate"), QStringLiteral("mobilePrivate")};
    const bool written =
        writeFile(path, exporter.exportMembersToPdf(members, usual, MemberListExporter::labelsFor(DataMode::localGroup)));
    tellPhases(readMs, double(timer.nsecsElapsed()) / 1e6);
    return written ? 0 : 1;
}

// --- The parent: whole processes, interleaved -------------------------------------------

struct Run {
    double ms = 0;
    double peakMb = 0;
    qint64 bytes = 0;
    double readMs = 0;  // as the child measured it
    double writeMs = 0; // likewise: from the members in memory to the file on disk
};

Run runChild(const char* self, const char* mode, const QByteArray& source, const QString& out)
{
    const QByteArray outPath = QFile::encodeName(out);
    int phases[2];
    if (pipe(phases) != 0)
        return {};
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(phases[1], STDOUT_FILENO);
        close(phases[0]);
        execl(self, self, mode, source.constData(), outPath.constData(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(phases[1]);
    char told[64] = {};
    (void)!read(phases[0], told, sizeof told - 1);
    close(phases[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Run run;
    std::sscanf(told, "%lf %lf", &run.readMs, &run.writeMs);
    run.ms = double(timer.nsecsElapsed()) / 1e6;
    run.peakMb = double(usage.ru_maxrss) / 1024.0;
    run.bytes = QFileInfo(out).size();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "%s failed (status %d)\n", mode, status);
    QFile::remove(out);
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    keepProcessTimeZone();
    limitMemoryArenas();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 4 && std::strncmp(argv[1], "--", 2) == 0) {
        if (std::strcmp(argv[1], "--plain-xlsx") == 0)
            return plainWorkbook(argv[2], argv[3]);
        if (std::strcmp(argv[1], "--ours-xlsx") == 0)
            return ourWorkbook(argv[2], argv[3]);
        if (std::strcmp(argv[1], "--ours-pdf") == 0)
            return ourPdf(argc, argv, argv[2], argv[3]);
        if (std::strcmp(argv[1], "--import") == 0) { // a data folder to run the sides by hand
            bench::useDataFolder(QString::fromLocal8Bit(argv[2]));
            std::printf("%s\n", qPrintable(bench::importMembers(std::atoi(argv[3]))));
            return 0;
        }
        return 2;
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const int count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20000;
    QTemporaryDir folder;
    bench::useDataFolder(folder.path());
    const QString database = bench::importMembers(count);

    QTemporaryDir out;
    struct Series {
        const char* mode;
        const char* name;
        QByteArray source;
        QString file;
        std::vector<double> ms;
        std::vector<double> peakMb;
        std::vector<double> readMs;
        std::vector<double> writeMs;
        qint64 bytes = 0;
    };
    std::vector<Series> series{
        {"--plain-xlsx", "plain SQLite + libxlsxwriter, 29 columns", QFile::encodeName(database),
         out.filePath(QStringLiteral("plain.xlsx")), {}, {}, {}, {}},
        {"--ours-xlsx", "member export, workbook, 29 columns", QFile::encodeName(folder.path()),
         out.filePath(QStringLiteral("ours.xlsx")), {}, {}, {}, {}},
        {"--ours-pdf", "member export, PDF, 8 columns", QFile::encodeName(folder.path()),
         out.filePath(QStringLiteral("ours.pdf")), {}, {}, {}, {}},
    };
    double before[3] = {0, 0, 0};
    getloadavg(before, 3);
    for (int run = 0; run < runs; ++run)
        for (Series& s : series) {
            const Run r = runChild(argv[0], s.mode, s.source, s.file);
            s.ms.push_back(r.ms);
            s.peakMb.push_back(r.peakMb);
            s.readMs.push_back(r.readMs);
            s.writeMs.push_back(r.writeMs);
            s.bytes = r.bytes;
        }
    double after[3] = {0, 0, 0};
    getloadavg(after, 3);
    std::printf("== Member export of %d members, whole processes (%d runs each, interleaved) ==\n", count, runs);
    std::printf("load average (1 min) %.1f before, %.1f after, on %ld cores\n", before[0], after[0],
                sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("%-42s %10s %9s %13s %9s %12s %12s\n", "process (median/min, ms)", "whole", "min", "peak (MB)",
                "size (KB)", "read med", "write med");
    for (const Series& s : series)
        std::printf("%-42s %10.0f %9.0f %13.1f %9lld %12.0f %12.0f\n", s.name, median(s.ms), minimum(s.ms),
                    median(s.peakMb), s.bytes / 1024, median(s.readMs), median(s.writeMs));
    std::printf("workbook against the plain program, whole process: %.2fx at the median, %.2fx at the minimum "
                "(aim <= 1.3x)\n",
                median(series[1].ms) / median(series[0].ms), minimum(series[1].ms) / minimum(series[0].ms));
    std::printf("  the writing alone (members in memory to the file): %.2fx at the median, %.2fx at the minimum\n",
                median(series[1].writeMs) / median(series[0].writeMs),
                minimum(series[1].writeMs) / minimum(series[0].writeMs));
    std::printf("PDF: %.2f s at the median, peak %.0f MB (aim <= 2 s, <= 200 MB)\n", median(series[2].ms) / 1000,
                median(series[2].peakMb));
    return 0;
}
