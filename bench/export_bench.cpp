// Export figures through the export layer, each run a whole process of its own (this
// program started again), so that its time includes starting and its peak memory is its
// own:
//  1. a member list of 5,000 rows as PDF (A4 landscape, header on every page, a table
//     whose header row repeats), with the usual 8 columns and with all 29;
//  2. a member workbook of 100,000 rows and 29 text columns, next to a process that
//     writes the same cells with libxlsxwriter directly (bold header row on the same
//     fill, empty texts left out, rows streamed to disk), the bound of this export.
// Each process first builds its members (as the program holds them in memory), then
// exports them into a file. Runs are interleaved; median and minimum are printed: the
// whole process from its start to its end, and the export alone as the process timed it.
// Usage: bench_export_bench [runs]   (default 5)
//        bench_export_bench --work pdf|workbook|libxlsxwriter MEMBERS usual|all OUTPUT

#include "core/utils/local_time_zone.h"
#include "core/utils/memory_arenas.h"
#include "data/database/tables/members_table.h"
#include "domain/export/exporter_base.h"
#include "formats/pdf/pdf_writer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include "bench_support.h"

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>


using namespace tavrel;
using bench::median;
using bench::minimum;

namespace {

constexpr int kColumns = 29;
using Member = std::array<QString, kColumns>;

const char* const kLabels[kColumns] = {
    "Mitglieds-ID", "Nachname", "Vorname", "Strasse", "PLZ", "Ort", "Bundesland/Staat", "Geburtsdatum",
    "Geschlecht", "Familienrechtsschutz", "Schwerbehindertenvertretung", "QLV-App-ID", "E-Mail (privat)",
    "E-Mail (AIH)", "Telefon (privat)", "Handy (privat)", "Unternehmen", "Betrieb", "Wahlbetrieb", "Arbeitsort",
    "Taetigkeit", "Eintrittsdatum", "exitDate", "MTE seit", "Werber (Nachname)", "Werber (Vorname)",
    "Beitragsgruppe", "ogName", "salutation"};
// The columns an officer usually keeps: number, names, address, birth date, mobile.
const std::vector<int> kUsual{0, 1, 2, 3, 4, 5, 7, 15};

const char* const kLast[] = {"Müller", "Schmidt", "Żółkiewski", "Fischer", "Çağlar", "Meyer", "Wagner", "Becker",
                             "Schulz", "Hoffmann", "Özdemir", "Koch", "Richter", "Klein", "Wolf"};
const char* const kFirst[] = {"Anna", "Bernd", "Łukasz", "David", "Şükrü", "Frank", "Gül", "Hans", "Ilse", "Jan"};
const char* const kCities[] = {"Berlin", "Hamburg", "München", "Köln", "Frankfurt am Main", "Düsseldorf", "Kassel"};
const char* const kCompanies[] = {"Deutsche Bahn AG", "DB Cargo AG", "DB Regio AG", "Stadtwerke Kassel", "Post AG"};
const char* const kActivities[] = {"Lokführer/in", "Zugbegleiter/in", "Fahrdienstleiter/in", "Elektroniker/in"};

// Builds `count` members deterministically from the index alone, so every process makes identical
// data; some columns stay empty on a fixed pattern, and the direct workbook leaves those cells
// out.
std::vector<Member> makeMembers(int count)
{
    std::vector<QString> last, first, cities, companies, activities;
    for (const char* s : kLast)
        last.push_back(QString::fromUtf8(s));
    for (const char* s : kFirst)
        first.push_back(QString::fromUtf8(s));
    for (const char* s : kCities)
        cities.push_back(QString::fromUtf8(s));
    for (const char* s : kCompanies)
        companies.push_back(QString::fromUtf8(s));
    for (const char* s : kActivities)
        activities.push_back(QString::fromUtf8(s));
    const ExporterBase base;
    // All `count` members start as empty arrays, so a column that no step fills would stay empty.
    std::vector<Member> members{std::size_t(count)};
    for (int i = 0; i < count; ++i) {
        Member& m = members[std::size_t(i)];
        const QString& l = last[std::size_t(i) % last.size()];
        const QString& f = first[std::size_t(i) % first.size()];
        // Member number offset from 4000000: i = 5 gives "4000005".
        m[0] = QString::number(4000000 + i);
        m[1] = l;
        m[2] = f;
        m[3] = QStringLiteral("Hauptstraße %1").arg(i % 300 + 1);
        // Postal code is 10000 + (i*37) % 89999, zero-padded to five digits, so it stays within
        // 10000..99998; i = 3 gives 10111.
        m[4] = QStringLiteral("%1").arg(10000 + (i * 37) % 89999, 5, 10, QLatin1Char('0'));
        m[5] = cities[std::size_t(i) % cities.size()];
        m[6] = QStringLiteral("Hessen");
        // Year cycles 1950..1999, month 1..12 and day 1..28, so every date exists: i = 13 gives
        // 1963-02-14, formatted with the exporter's date format.
        m[7] = base.dateFormat.format(QDate(1950 + i % 50, 1 + i % 12, 1 + i % 28));
        m[8] = i % 2 ? QStringLiteral("männlich") : QStringLiteral("weiblich");
        m[9] = i % 3 ? QStringLiteral("ja") : QStringLiteral("nein");
        // Column 10 is filled only for every 40th member; the rest stay empty.
        m[10] = i % 40 ? QString() : QStringLiteral("1");
        m[11] = QStringLiteral("Q%1").arg(900000 + i);
        // The two-argument arg fills %1 and %2 with the lowered names, then arg(i) fills the
        // remaining %3: i = 0 gives "anna.müller0@beispiel-mail.de".
        m[12] = QStringLiteral("%1.%2%3@beispiel-mail.de").arg(f.toLower(), l.toLower()).arg(i);
        // Filled only for every 4th member; column 14 is filled for every 3rd.
        m[13] = i % 4 ? QString() : QStringLiteral("%1.%2@aih.example.org").arg(f.toLower(), l.toLower());
        m[14] = i % 3 ? QString() : QStringLiteral("0561 %1").arg(100000 + i);
        m[15] = QStringLiteral("0170 %1").arg(1000000 + i);
        m[16] = companies[std::size_t(i) % companies.size()];
        m[17] = QStringLiteral("Betrieb %1").arg(i % 40);
        m[18] = QStringLiteral("Wahlbetrieb %1").arg(i % 12);
        m[19] = cities[std::size_t(i + 3) % cities.size()];
        m[20] = activities[std::size_t(i) % activities.size()];
        // Entry day 1 + (i*7) % 28 also stays within 1..28.
        m[21] = base.dateFormat.format(QDate(1975 + i % 45, 1 + i % 12, 1 + (i * 7) % 28));
        // This column is always empty.
        m[22] = QString();
        // Filled for every 5th member only.
        m[23] = i % 5 ? QString() : base.dateFormat.format(QDate(2010 + i % 10, 1 + i % 12, 1));
        // Recruiter names appear on every 6th member and are taken 5 places further on in the
        // pools, so they differ from the member's own names.
        m[24] = i % 6 ? QString() : last[std::size_t(i + 5) % last.size()];
        m[25] = i % 6 ? QString() : first[std::size_t(i + 5) % first.size()];
        m[26] = QStringLiteral("B%1").arg(i % 9);
        m[27] = QStringLiteral("Kassel");
        m[28] = i % 2 ? QStringLiteral("Lieber Kollege") : QStringLiteral("Liebe Kollegin");
    }
    return members;
}

// The member list as the member export lays it out: title, date and count, a rule, one
// table with a green header row in 7-point type, the total below.
QByteArray memberListPdf(const std::vector<Member>& members, const std::vector<int>& columns, int* pages)
{
    // Used only for its date format in the subtitle.
    const ExporterBase base;
    pdf::Document doc;
    doc.theme = ExporterBase::pdfTheme();
    // Shared by the subtitle and the closing total line.
    const QString count = QString::number(members.size()) + QStringLiteral(" Mitglieder");
    // The returned section is held by reference; the table, spacer and total are appended to its
    // body below.
    pdf::Section& section = ExporterBase::addListSection(
        doc, {pdf::text(QStringLiteral("Mitgliederliste"), pdf::TextStyle::ofSize(20).asBold()), pdf::spacer(4),
              pdf::text(QStringLiteral("Erstellt am: ") + base.dateFormat.format(QDate::currentDate())
                            + QStringLiteral("  \u2022  ") + count,
                        pdf::TextStyle::ofSize(9).withColour(QColor(0x61, 0x61, 0x61))),
              pdf::rule(), pdf::spacer(4)});
    pdf::Table table;
    // One weight per chosen column, all equal, so 8 or 29 columns share the width evenly.
    table.columnWeights.assign(columns.size(), 1.0);
    table.borderWidth = 0.5;
    const pdf::TextStyle cellStyle = pdf::TextStyle::ofSize(7);
    pdf::TableRow head;
    head.fill = QColor(0xC8, 0xE6, 0xC9);
    for (int c : columns)
        head.cells.push_back(pdf::cell(QString::fromUtf8(kLabels[c]), cellStyle.asBold()));
    // The label row goes into headerRows, not rows, so it stays apart from the 5,000 data rows.
    table.headerRows.push_back(std::move(head));
    table.rows.reserve(members.size());
    for (const Member& m : members) {
        pdf::TableRow row;
        row.cells.reserve(columns.size());
        for (int c : columns)
            row.cells.push_back(pdf::cell(m[std::size_t(c)], cellStyle));
        table.rows.push_back(std::move(row));
    }
    section.body.push_back(pdf::table(std::move(table)));
    section.body.push_back(pdf::spacer(12));
    section.body.push_back(pdf::text(QStringLiteral("Gesamt: ") + count, pdf::TextStyle::ofSize(9).asBold()));
    pdf::LayoutReport report;
    // The layout report fills in the page count, which the caller prints.
    const QByteArray bytes = pdf::writePdf(doc, &report);
    *pages = report.pageCount;
    return bytes;
}

// Hands the writer a row count and a callback that builds row i on demand from members; all 29
// texts are passed, empty ones included, under the same header fill colour the direct workbook
// uses.
QByteArray memberWorkbook(const std::vector<Member>& members)
{
    QStringList headers;
    for (const char* label : kLabels)
        headers << QString::fromUtf8(label);
    return ExporterBase::writeWorkbook(QStringLiteral("Mitglieder"), headers, QColor(0x4C, 0xAF, 0x50),
                                       qsizetype(members.size()), [&](qsizetype i) {
                                           QList<WorkbookValue> row;
                                           row.reserve(kColumns);
                                           for (const QString& value : members[std::size_t(i)])
                                               row.append(value);
                                           return row;
                                       });
}

// The same cells as memberWorkbook, written with libxlsxwriter directly.
bool directWorkbook(const std::vector<Member>& members, const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    // The scratch directory is removed when this function returns; workbook_close runs in the
    // return expression before that, so libxlsxwriter's temporary files still have their
    // directory.
    QTemporaryDir scratch;
    const QByteArray tmp = QFile::encodeName(scratch.path());
    lxw_workbook_options options{};
    // In constant-memory mode libxlsxwriter flushes each row as the next one starts, so rows must
    // be written in ascending order, as the loops below do.
    options.constant_memory = LXW_TRUE;
    // The options field takes a non-const char pointer; tmp must outlive the workbook, which it
    // does as a local.
    options.tmpdir = const_cast<char*>(tmp.constData());
    lxw_workbook* workbook = workbook_new_opt(file.constData(), &options);
    if (!workbook)
        return false;
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Mitglieder");
    lxw_format* header = workbook_add_format(workbook);
    format_set_bold(header);
    format_set_pattern(header, LXW_PATTERN_SOLID);
    // Same colour as the QColor(0x4C, 0xAF, 0x50) handed to the export layer.
    format_set_bg_color(header, 0x4CAF50);
    for (int c = 0; c < kColumns; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), QString::fromUtf8(kLabels[c]).toUtf8().constData(), header);
    lxw_row_t row = 1;
    for (const Member& m : members) {
        for (int c = 0; c < kColumns; ++c) {
            const QString& value = m[std::size_t(c)];
            if (!value.isEmpty())
                worksheet_write_string(sheet, row, lxw_col_t(c), value.toUtf8().constData(), nullptr);
        }
        // The row advances even when all cells were skipped, so member n always lands on sheet row
        // n + 1.
        ++row;
    }
    // Closing writes the file and frees the workbook; the function's result comes from this call
    // alone.
    return workbook_close(workbook) == LXW_NO_ERROR;
}

// One measuring process: builds the members, then exports them into `output` and
// prints the export's time, the file's size, the pages and the process's peak memory.
int workCommand(int argc, char** argv)
{
    // main calls this only with argc == 6, so argv[2] to argv[5] exist; any work other than "pdf"
    // or "libxlsxwriter" takes the workbook path.
    const std::string work = argv[2];
    const int count = std::atoi(argv[3]);
    std::vector<int> columns = kUsual;
    if (std::strcmp(argv[4], "all") == 0) {
        columns.clear();
        for (int c = 0; c < kColumns; ++c)
            columns.push_back(c);
    }
    const QString output = QString::fromLocal8Bit(argv[5]);
    // Only the PDF work constructs the application and loads fonts; workbook runs skip both.
    std::optional<QGuiApplication> app;
    if (work == "pdf") {
        app.emplace(argc, argv);
        ExporterBase::ensureFontsLoaded();
    }
    // Members are built before the timer starts, so the in-process time covers export and file
    // writing only.
    const std::vector<Member> data = makeMembers(count);
    QElapsedTimer timer;
    timer.start();
    int pages = 0;
    bool written = false;
    if (work == "libxlsxwriter") {
        written = directWorkbook(data, output);
    } else {
        // Both export-layer paths build the whole file as bytes in memory and write it afterwards,
        // while the direct path writes to disk as it goes.
        const QByteArray bytes = work == "pdf" ? memberListPdf(data, columns, &pages) : memberWorkbook(data);
        QFile file(output);
        written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    rusage usage{};
    // The peak resident size is printed under a kB label; main divides it by 1024 for MB.
    getrusage(RUSAGE_SELF, &usage);
    // main reads these values back by their exact labels through printedValue, so the labels must
    // not change.
    std::printf("in process ms: %.3f\nbytes: %lld\npages: %d\npeak kB: %ld\n", ms,
                static_cast<long long>(QFile(output).size()), pages, usage.ru_maxrss);
    // A failed open or short write gives exit code 1.
    return written ? 0 : 1;
}

using bench::printedValue;
using bench::ProcessRun;
using bench::runProcess;

// Results for one kind of run: each vector gains one entry per run, while bytes and pages are
// overwritten and keep the last run's value.
struct Series {
    const char* name;
    const char* work;
    int members;
    const char* columns;
    std::vector<double> processMs;
    std::vector<double> exportMs;
    std::vector<double> rssMb;
    long long bytes = 0;
    int pages = 0;
};

} // namespace

int main(int argc, char** argv)
{
    // These run in both modes, so every child process gets the same time-zone and arena settings.
    keepProcessTimeZone();
    limitMemoryArenas();
    // Set before any QGuiApplication is constructed, so PDF children run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Exactly six arguments starting with --work select the child mode; anything else runs the
    // benchmark.
    if (argc == 6 && std::strcmp(argv[1], "--work") == 0)
        return workCommand(argc, argv);
    // A missing count means 5; a zero, negative or non-numeric one becomes 1 through atoi and max.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir dir;
    const std::string self = argv[0];
    std::vector<Series> series{
        {"PDF, 5,000 rows, 8 columns", "pdf", 5000, "usual", {}, {}, {}},
        {"PDF, 5,000 rows, 29 columns", "pdf", 5000, "all", {}, {}, {}},
        {"workbook, 100,000 rows, 29 columns", "workbook", 100000, "all", {}, {}, {}},
        {"  libxlsxwriter, the same cells", "libxlsxwriter", 100000, "all", {}, {}, {}},
    };
    // Each run visits every series once, so drift over time affects all series alike.
    for (int run = 0; run < runs; ++run) {
        for (Series& s : series) {
            // All series write the same file "out" in the temporary directory, each overwriting
            // the last.
            const std::string output = dir.filePath(QStringLiteral("out")).toStdString();
            // Starts this same program again through argv[0] with the child arguments.
            const ProcessRun r =
                runProcess({self, "--work", s.work, std::to_string(s.members), s.columns, output});
            // The first failed child aborts the whole benchmark and shows its output.
            if (!r.ok) {
                std::fprintf(stderr, "%s failed:\n%s\n", s.name, r.output.c_str());
                return 1;
            }
            s.processMs.push_back(r.wallMs);
            s.exportMs.push_back(printedValue(r.output, "in process ms:"));
            s.rssMb.push_back(printedValue(r.output, "peak kB:") / 1024.0);
            s.bytes = static_cast<long long>(printedValue(r.output, "bytes:"));
            s.pages = int(printedValue(r.output, "pages:"));
        }
    }
    std::printf("== Exports (%d whole-process runs each, interleaved) ==\n", runs);
    std::printf("%-36s %19s %19s %14s %10s %6s\n", "work", "process med / min", "export med / min", "peak med (MB)",
                "size (KB)", "pages");
    for (const Series& s : series)
        std::printf("%-36s %9.0f / %7.0f %9.0f / %7.0f %14.1f %10lld %6d\n", s.name, median(s.processMs),
                    minimum(s.processMs), median(s.exportMs), minimum(s.exportMs), median(s.rssMb), s.bytes / 1024,
                    s.pages);
    // Picked by position: reordering the series list would compare the wrong rows.
    const Series& ours = series[2];
    const Series& direct = series[3];
    // A ratio above 1 means the export layer is slower: medians of 900 and 600 ms print 1.50x.
    std::printf("workbook against libxlsxwriter: whole process %.2fx (best %.2fx), export alone %.2fx (best %.2fx)\n",
                median(ours.processMs) / median(direct.processMs), minimum(ours.processMs) / minimum(direct.processMs),
                median(ours.exportMs) / median(direct.exportMs), minimum(ours.exportMs) / minimum(direct.exportMs));
    std::printf("(times in ms)\n");
    return 0;
}
