// Export figures through the export layer, each run in a child process of its own so
// that its peak memory is its own:
//  1. a member list of 5,000 rows as PDF (A4 landscape, header on every page, a table
//     whose header row repeats), with the usual 8 columns and with all 29;
//  2. a member workbook of 100,000 rows and 29 text columns.
// Each child first builds its members (as the program holds them in memory); the
// baseline children do only that, so the export's own share of memory can be read off.
// Runs are interleaved; median and minimum are printed.
// Usage: bench_export_bench [runs]   (default 5)

#include "data/database/tables/members_table.h"
#include "domain/export/exporter_base.h"
#include "formats/pdf/pdf_writer.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include "bench_support.h"

#include <algorithm>
#include <array>
#include <cstdio>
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

struct Figures {
    double ms = 0;
    long long bytes = 0;
    int pages = 0;
    long maxRssKb = 0;
};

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
    std::vector<Member> members{std::size_t(count)};
    for (int i = 0; i < count; ++i) {
        Member& m = members[std::size_t(i)];
        const QString& l = last[std::size_t(i) % last.size()];
        const QString& f = first[std::size_t(i) % first.size()];
        m[0] = QString::number(4000000 + i);
        m[1] = l;
        m[2] = f;
        m[3] = QStringLiteral("Hauptstraße %1").arg(i % 300 + 1);
        m[4] = QStringLiteral("%1").arg(10000 + (i * 37) % 89999, 5, 10, QLatin1Char('0'));
        m[5] = cities[std::size_t(i) % cities.size()];
        m[6] = QStringLiteral("Hessen");
        m[7] = base.dateFormat.format(QDate(1950 + i % 50, 1 + i % 12, 1 + i % 28));
        m[8] = i % 2 ? QStringLiteral("männlich") : QStringLiteral("weiblich");
        m[9] = i % 3 ? QStringLiteral("ja") : QStringLiteral("nein");
        m[10] = i % 40 ? QString() : QStringLiteral("1");
        m[11] = QStringLiteral("Q%1").arg(900000 + i);
        m[12] = QStringLiteral("%1.%2%3@beispiel-mail.de").arg(f.toLower(), l.toLower()).arg(i);
        m[13] = i % 4 ? QString() : QStringLiteral("%1.%2@aih.example.org").arg(f.toLower(), l.toLower());
        m[14] = i % 3 ? QString() : QStringLiteral("0561 %1").arg(100000 + i);
        m[15] = QStringLiteral("0170 %1").arg(1000000 + i);
        m[16] = companies[std::size_t(i) % companies.size()];
        m[17] = QStringLiteral("Betrieb %1").arg(i % 40);
        m[18] = QStringLiteral("Wahlbetrieb %1").arg(i % 12);
        m[19] = cities[std::size_t(i + 3) % cities.size()];
        m[20] = activities[std::size_t(i) % activities.size()];
        m[21] = base.dateFormat.format(QDate(1975 + i % 45, 1 + i % 12, 1 + (i * 7) % 28));
        m[22] = QString();
        m[23] = i % 5 ? QString() : base.dateFormat.format(QDate(2010 + i % 10, 1 + i % 12, 1));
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
    const ExporterBase base;
    pdf::Document doc;
    doc.theme = ExporterBase::pdfTheme();
    const QString count = QString::number(members.size()) + QStringLiteral(" Mitglieder");
    pdf::Section& section = ExporterBase::addListSection(
        doc, {pdf::text(QStringLiteral("Mitgliederliste"), pdf::TextStyle::ofSize(20).asBold()), pdf::spacer(4),
              pdf::text(QStringLiteral("Erstellt am: ") + base.dateFormat.format(QDate::currentDate())
                            + QStringLiteral("  \u2022  ") + count,
                        pdf::TextStyle::ofSize(9).withColour(QColor(0x61, 0x61, 0x61))),
              pdf::rule(), pdf::spacer(4)});
    pdf::Table table;
    table.columnWeights.assign(columns.size(), 1.0);
    table.borderWidth = 0.5;
    const pdf::TextStyle cellStyle = pdf::TextStyle::ofSize(7);
    pdf::TableRow head;
    head.fill = QColor(0xC8, 0xE6, 0xC9);
    for (int c : columns)
        head.cells.push_back(pdf::cell(QString::fromUtf8(kLabels[c]), cellStyle.asBold()));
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
    const QByteArray bytes = pdf::writePdf(doc, &report);
    *pages = report.pageCount;
    return bytes;
}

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

enum class Work { baseline, pdf, workbook };

// In the child: a fresh application (none exists in the parent, so nothing is shared
// across the fork), the members, then the timed export.
Figures measure(Work work, int members, const std::vector<int>& columns)
{
    return bench::measureInChild<Figures>([&] {
        int argc = 1;
        char name[] = "bench_export";
        char* argv[] = {name, nullptr};
        QGuiApplication app(argc, argv);
        ExporterBase::ensureFontsLoaded();
        const std::vector<Member> data = makeMembers(members);
        Figures figures;
        QElapsedTimer timer;
        timer.start();
        if (work == Work::pdf)
            figures.bytes = memberListPdf(data, columns, &figures.pages).size();
        else if (work == Work::workbook)
            figures.bytes = memberWorkbook(data).size();
        figures.ms = double(timer.nsecsElapsed()) / 1e6;
        return figures;
    });
}

struct Series {
    const char* name;
    Work work;
    int members;
    std::vector<int> columns;
    std::vector<double> ms;
    std::vector<double> rssMb;
    long long bytes = 0;
    int pages = 0;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::vector<int> all(kColumns);
    for (int c = 0; c < kColumns; ++c)
        all[std::size_t(c)] = c;
    std::vector<Series> series{
        {"PDF, 5,000 rows, 8 columns", Work::pdf, 5000, kUsual, {}, {}},
        {"PDF, 5,000 rows, 29 columns", Work::pdf, 5000, all, {}, {}},
        {"baseline: Qt and 5,000 members", Work::baseline, 5000, {}, {}, {}},
        {"workbook, 100,000 rows, 29 columns", Work::workbook, 100000, all, {}, {}},
        {"baseline: Qt and 100,000 members", Work::baseline, 100000, {}, {}, {}},
    };
    for (int run = 0; run < runs; ++run) {
        for (Series& s : series) {
            const Figures f = measure(s.work, s.members, s.columns);
            s.ms.push_back(f.ms);
            s.rssMb.push_back(double(f.maxRssKb) / 1024.0);
            s.bytes = f.bytes;
            s.pages = f.pages;
        }
    }
    std::printf("== Exports (%d runs each, interleaved; peak memory of the whole child process) ==\n", runs);
    std::printf("%-36s %12s %12s %14s %14s %10s %6s\n", "work", "median (ms)", "min (ms)", "peak med (MB)",
                "peak min (MB)", "size (KB)", "pages");
    for (const Series& s : series)
        std::printf("%-36s %12.0f %12.0f %14.1f %14.1f %10lld %6d\n", s.name, median(s.ms), minimum(s.ms),
                    median(s.rssMb), minimum(s.rssMb), s.bytes / 1024, s.pages);
    return 0;
}
