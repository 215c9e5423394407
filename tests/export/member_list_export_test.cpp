// The member list export: cell values, the PDF table and the workbook, the columns and
// filters the export screen chooses, and the round trip through our own workbook
// import in both data modes.

#include "domain/export/member_export_selection.h"
#include "domain/export/member_list_exporter.h"
#include "domain/import/column_mapping_service.h"
#include "domain/import/xlsx_import_service.h"
#include "export/export_documents_support.h"
#include "formats/pdf/pdf_layout.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// A member with every exported field set; dates as the imports store them.
void fillEverything(MemberChanges& m, int i)
{
    // The number text n goes into the street, postal code, app id, e-mail addresses and phones, so
    // the members built for one test differ in each of these; with i from 0 to 3, as the callers
    // pass it, the postal code has five digits, e.g. i = 1 gives "34111".
    const QString n = QString::number(i);
    m.salutation = QStringLiteral("Liebe Kollegin");
    m.street = QStringLiteral("Bahnhofstraße ") + n;
    m.postalCode = QStringLiteral("3411") + n;
    m.city = QStringLiteral("Kassel");
    m.state = QStringLiteral("Hessen");
    // February 29 minus i: i = 1 gives 1981-02-28, the "28.02.1981" that the cell test expects,
    // and i = 0 gives 1980-02-29, which exists because 1980 is a leap year.
    m.birthDate = localDate(1980 + i, 2, 29 - i);
    m.gender = QStringLiteral("weiblich");
    m.famRs = QStringLiteral("1");
    m.qlvAppId = QStringLiteral("Q-") + n;
    m.emailPrivate = QStringLiteral("privat") + n + QStringLiteral("@example.org");
    m.emailAih = QStringLiteral("aih") + n + QStringLiteral("@example.org");
    m.phonePrivate = QStringLiteral("0561 10") + n;
    m.mobilePrivate = QStringLiteral("0170 20") + n;
    m.company1 = QStringLiteral("DB Regio AG");
    m.location1 = QStringLiteral("Betrieb Süd");
    m.preferredLocation = QStringLiteral("Wahlbetrieb 7");
    m.workLocation = QStringLiteral("Göttingen");
    m.activity = QStringLiteral("Lokführer/in");
    // The day grows with i: i = 1 gives 1999-04-02, which is exported as "02.04.1999".
    m.entryDate = localDate(1999, 4, 1 + i);
    m.exitDate = localDate(2030, 12, 31);
    m.mteSince = localDate(2010, 1, 1);
    m.recruiterLastName = QStringLiteral("Öztürk");
    m.recruiterFirstName = QStringLiteral("Şükrü");
    m.contributionGroup = QStringLiteral("B4");
    m.ogName = QStringLiteral("Kassel");
}

// What a list of election unit members is made of: each member takes the next text of
// every list (the first names and cities turn more slowly), its numbers and dates
// follow from its place. An empty e-mail address is left unset.
struct MemberTexts {
    // The lists are read in field order by the brace initialisers of electionUnitMembers and
    // everydayMembers, so their entries must keep this order: last names, first names, streets,
    // cities, states, private mails, AIH mails, companies, locations, preferred locations, work
    // locations, activities, OG names.
    QStringList lastNames, firstNames, streets, cities, states, privateMails, aihMails, companies, locations,
        preferredLocations, workLocations, activities, ogNames;
};

// Member i takes entry i, i / 3, i / 2, i + 1 and so on, modulo each list's length, so the lists
// may have different lengths but each needs at least one text. The same count always gives the
// same members, so the expected values in the tests can be computed again from them.
QList<MemberData> membersOf(const MemberTexts& texts, int count)
{
    // Index modulo size: with 8 last names, member 9 takes the second one, and with a one-entry
    // list every member shares that entry.
    const auto nth = [](const QStringList& list, int i) { return list[i % list.size()]; };
    QList<MemberData> members;
    for (int i = 0; i < count; ++i) {
        // First names change every third member: members 0, 1 and 2 share the first entry and
        // member 3 takes the second; member ids count up from 10234500.
        MemberData m = member(nth(texts.lastNames, i), nth(texts.firstNames, i / 3), QString::number(10234500 + i),
                              QStringLiteral("lf"));
        m.street = nth(texts.streets, i);
        // The number is left-padded with zeros to five digits: i = 2 gives 31134 + 194 = 31328,
        // and 48 members reach at most 35693.
        m.postalCode = QStringLiteral("%1").arg(31134 + 97 * i, 5, 10, QLatin1Char('0'));
        m.city = nth(texts.cities, i / 2);
        // The offset of one starts the states at their second entry, so state and city do not turn
        // together.
        m.state = nth(texts.states, i + 1);
        // The month stays within 1..12 and the day within 1..28, so every date is valid; e.g. i =
        // 13 gives 1967-02-14.
        m.birthDate = localDate(1954 + i % 45, 1 + i % 12, 1 + i % 28);
        // Odd places are "männlich" and even places "weiblich".
        m.gender = i % 2 ? QStringLiteral("männlich") : QStringLiteral("weiblich");
        // famRs is "0" at every third place (i = 0, 3, 6, ...) and "1" otherwise.
        m.famRs = i % 3 ? QStringLiteral("1") : QStringLiteral("0");
        m.emailPrivate = nth(texts.privateMails, i + 2);
        // An empty entry leaves emailAih as it was instead of setting an empty text; in
        // everydayMembers only every fifth member (i % 5 == 0) gets the one address.
        if (const QString aih = nth(texts.aihMails, i); !aih.isEmpty())
            m.emailAih = aih;
        m.mobilePrivate = QStringLiteral("0170 %1").arg(1234500 + i);
        m.company1 = nth(texts.companies, i / 4);
        m.location1 = nth(texts.locations, i + 3);
        m.preferredLocation = nth(texts.preferredLocations, i);
        m.workLocation = nth(texts.workLocations, i + 1);
        m.activity = nth(texts.activities, i / 5);
        // The month steps by five modulo 12: i = 3 gives 1 + 15 % 12 = April, so the entry dates
        // spread across the year.
        m.entryDate = localDate(1975 + i % 40, 1 + (i * 5) % 12, 1);
        m.mteSince = localDate(2011, 1 + i % 12, 15);
        m.ogName = nth(texts.ogNames, i);
        members << m;
    }
    return members;
}

// An election unit's list as the union's system exports it: double names, umlauts,
// long e-mail addresses, companies and places of several words.
QList<MemberData> electionUnitMembers(int count)
{
    // The braced lists fill MemberTexts in declaration order, so the thirteen groups below are, in
    // order, last names, first names, streets, cities, states, private mails, AIH mails,
    // companies, locations, preferred locations, work locations, activities and OG names.
    return membersOf(
        {{QStringLiteral("Müller"), QStringLiteral("Müller-Lüdenscheidt"), QStringLiteral("Öztürk"),
          QStringLiteral("von der Heydt-Kramer"), QStringLiteral("Schäfer"), QStringLiteral("Weiß"),
          QStringLiteral("Kowalczyk"), QStringLiteral("Graf von Bülow")},
         {QStringLiteral("Hans-Jürgen"), QStringLiteral("Anna-Lena"), QStringLiteral("Karl Heinz"), QStringLiteral("Jörg"),
          QStringLiteral("Ümit"), QStringLiteral("Marie-Luise"), QStringLiteral("Björn"), QStringLiteral("Zoë")},
         {QStringLiteral("Hans-Böckler-Straße 112a"), QStringLiteral("Am Güterbahnhof 3"),
          QStringLiteral("Bürgermeister-Smidt-Str. 14"), QStringLiteral("Kaiserstraße 7")},
         {QStringLiteral("Frankfurt am Main"), QStringLiteral("Mönchengladbach"), QStringLiteral("Halle (Saale)"),
          QStringLiteral("Köln")},
         {QStringLiteral("Nordrhein-Westfalen"), QStringLiteral("Hessen"), QStringLiteral("Sachsen-Anhalt"),
          QStringLiteral("Baden-Württemberg")},
         {QStringLiteral("hans-juergen.mueller-luedenscheidt@t-online.de"), QStringLiteral("anna.oeztuerk@gmx.de"),
          QStringLiteral("kh.schaefer1962@web.de"), QStringLiteral("marie-luise.von-der-heydt-kramer@outlook.com")},
         {QStringLiteral("vorname.nachname@gewerkschaft-quelvarn.de"),
          QStringLiteral("amtsinhaberin.wahlbetrieb7@gewerkschaft-quelvarn.de")},
         {QStringLiteral("DB Fernverkehr AG"), QStringLiteral("DB Cargo AG"), QStringLiteral("DB InfraGO AG"),
          QStringLiteral("S-Bahn Rhein-Main GmbH")},
         {QStringLiteral("Instandhaltungswerk Frankfurt-Griesheim"), QStringLiteral("Betriebshof Köln-Deutzerfeld"),
          QStringLiteral("Werk Halle"), QStringLiteral("Stellwerk Mönchengladbach Hbf")},
         {QStringLiteral("Wahlbetrieb Rhein-Main 3"), QStringLiteral("Wahlbetrieb Rhein-Main 11")},
         {QStringLiteral("Frankfurt (Main) Hbf")},
         {QStringLiteral("Triebfahrzeugführer/in"), QStringLiteral("Zugbegleiter/in"), QStringLiteral("Fahrdienstleiter/in"),
          QStringLiteral("Elektroniker/in für Betriebstechnik")},
         {QStringLiteral("Frankfurt/Main")}},
        count);
}

// An election unit's list of everyday German data: names, places, jobs and e-mail
// addresses of ordinary length, which stand whole in 6-point type but not all in 7.
QList<MemberData> everydayMembers(int count)
{
    // The same four cities serve as both the cities and the work locations below.
    const QStringList cities{QStringLiteral("Hildesheim"), QStringLiteral("Hannover"), QStringLiteral("Göttingen"),
                             QStringLiteral("Salzgitter")};
    // Four empty entries after the one AIH address leave emailAih unset for four members out of
    // every five.
    return membersOf(
        {{QStringLiteral("Schneider"), QStringLiteral("Hoffmann"), QStringLiteral("Krüger"), QStringLiteral("Becker"),
          QStringLiteral("Wagner"), QStringLiteral("Schäfer"), QStringLiteral("Neumann"), QStringLiteral("Lehmann")},
         {QStringLiteral("Thomas"), QStringLiteral("Sabine"), QStringLiteral("Michael"), QStringLiteral("Petra"),
          QStringLiteral("Andreas"), QStringLiteral("Claudia"), QStringLiteral("Jürgen"), QStringLiteral("Monika")},
         {QStringLiteral("Lindenstraße 12"), QStringLiteral("Am Markt 3"), QStringLiteral("Goethestraße 45"),
          QStringLiteral("Bahnhofstraße 7a")},
         cities,
         {QStringLiteral("Niedersachsen")},
         {QStringLiteral("t.meier@web.de"), QStringLiteral("s.krueger@gmx.de"), QStringLiteral("petra.b@t-online.de")},
         {QStringLiteral("og-hildesheim@qlv.de"), QString(), QString(), QString(), QString()},
         {QStringLiteral("DB Regio AG"), QStringLiteral("DB Cargo AG"), QStringLiteral("DB InfraGO AG"),
          QStringLiteral("erixx GmbH")},
         {QStringLiteral("Werk Hildesheim"), QStringLiteral("Stellwerk Hannover"), QStringLiteral("Betriebshof Göttingen"),
          QStringLiteral("Bahnhof Peine")},
         {QStringLiteral("Hildesheim Hbf")},
         cities,
         {QStringLiteral("Lokführer"), QStringLiteral("Zugbegleiterin"), QStringLiteral("Fahrdienstleiter"),
          QStringLiteral("Elektronikerin")},
         {QStringLiteral("Hildesheim")}},
        count);
}

// Fixture for the export tests; exporter refers to the member list exporter of the fixture's
// service, so every test calls the same object the service holds.
class MemberListExport : public ExportDocumentsTest {
protected:
    const MemberListExporter& exporter = service.memberListExporter;
};

} // namespace

TEST_F(MemberListExport, CellValuesAreTheStoredTextsAndDatesAsDayMonthYear)
{
    // fillEverything(row, 1) sets the remaining fields, so the expected dates below follow from i
    // = 1.
    const MemberData m = addMember(QStringLiteral("4711"), QStringLiteral("Żółkiewski"), QStringLiteral("Łukasz"),
                                   [](MemberChanges& row) { fillEverything(row, 1); });
    // An unknown key must give an empty text rather than fail; "noSuchKey" checks this.
    const std::pair<const char*, const char*> cases[] = {
        {"memberId", "4711"},           {"lastName", "Żółkiewski"},      {"firstName", "Łukasz"},
        {"birthDate", "28.02.1981"},    {"entryDate", "02.04.1999"},     {"exitDate", "31.12.2030"},
        {"mteSince", "01.01.2010"},     {"famRs", "1"},                  {"salutation", "Liebe Kollegin"},
        {"recruiterFirstName", "Şükrü"}, {"contributionGroup", "B4"},    {"ogName", "Kassel"},
        {"noSuchKey", ""},
    };
    // The key is streamed into the failure message so that a mismatch names its field.
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(exporter.memberFieldValue(m, QString::fromLatin1(key)), QString::fromUtf8(expected)) << key;

    // This member has only an id and its two names, so every other field is unset.
    const MemberData bare = addMember(QStringLiteral("1"), QStringLiteral("Leer"), QStringLiteral("Lea"));
    for (const QString& key : MemberListExporter::fieldKeys()) {
        if (key != QLatin1String("memberId") && key != QLatin1String("lastName") && key != QLatin1String("firstName")) {
            // Every key other than the three set above must give an empty text, not a placeholder.
            EXPECT_EQ(exporter.memberFieldValue(bare, key), QString()) << "an unset value is empty: " << key.toStdString();
        }
    }
}

TEST_F(MemberListExport, PdfTableFollowsTheKeysAndCountsTheMembers)
{
    // With no members the PDF holds only the title, the creation line and the empty-list message,
    // and the count reads "0 Mitglieder".
    ReportingTask empty;
    exporter.exportMembersToPdf({}, {QStringLiteral("lastName")}, ColumnMappingService::stammdatenFieldLabels(), empty);
    EXPECT_EQ(empty.allTexts(), (QStringList{QStringLiteral("Mitgliederliste"),
                                             QStringLiteral("Erstellt am: 14.03.2025  \u2022  0 Mitglieder"),
                                             QStringLiteral("Keine Mitglieder vorhanden.")}));

    QList<MemberData> members;
    // 400 one-line rows are enough to fill more than two pages, so the repeated header and the
    // last-page total can be checked.
    for (int i = 0; i < 400; ++i)
        members << member(QStringLiteral("Name%1").arg(i), QStringLiteral("Vor%1").arg(i), QString::number(1000 + i));
    ReportingTask task;
    // salutation has no entry in the stammdaten labels, so its header shows the key itself.
    const QStringList keys{QStringLiteral("firstName"), QStringLiteral("salutation"), QStringLiteral("memberId")};
    exporter.exportMembersToPdf(members, keys, ColumnMappingService::stammdatenFieldLabels(), task);
    ASSERT_GT(task.report.pageCount, 2);
    for (const QStringList& page : task.report.pageTexts) {
        EXPECT_EQ(page.value(0), QStringLiteral("Mitgliederliste"));
        EXPECT_EQ(page.value(1), QStringLiteral("Erstellt am: 14.03.2025  \u2022  400 Mitglieder"));
        // The header row comes again on every page, in the order of the keys; a key
        // without a label stands for itself.
        EXPECT_EQ(page.mid(2, 3), (QStringList{QStringLiteral("Vorname"), QStringLiteral("salutation"),
                                               QStringLiteral("Mitglieds-ID")}));
    }
    // The first page's texts are title (0), creation line (1) and three headers (2..4), so the
    // first row must start after index 4.
    const QStringList& first = task.report.pageTexts.front();
    EXPECT_GT(first.indexOf(QStringLiteral("Vor0")), 4);
    // Within a row the cells follow the key order: firstName "Vor0" comes before memberId "1000".
    EXPECT_LT(first.indexOf(QStringLiteral("Vor0")), first.indexOf(QStringLiteral("1000")));
    // The grand total is the very last text of the last page only.
    EXPECT_EQ(task.report.pageTexts.back().last(), QStringLiteral("Gesamt: 400 Mitglieder"));
}

namespace {

// The election unit's export with 21 of its columns.
const QStringList& wideListKeys()
{
    // 21 of the exporter's keys in column order; birthDate, entryDate and mteSince are its three
    // date columns.
    static const QStringList keys{
        QStringLiteral("memberId"),     QStringLiteral("lastName"),      QStringLiteral("firstName"),
        QStringLiteral("street"),       QStringLiteral("postalCode"),    QStringLiteral("city"),
        QStringLiteral("state"),        QStringLiteral("birthDate"),     QStringLiteral("gender"),
        QStringLiteral("famRs"),        QStringLiteral("emailPrivate"),  QStringLiteral("emailAih"),
        QStringLiteral("mobilePrivate"), QStringLiteral("company1"),     QStringLiteral("location1"),
        QStringLiteral("preferredLocation"), QStringLiteral("workLocation"), QStringLiteral("activity"),
        QStringLiteral("entryDate"),    QStringLiteral("mteSince"),      QStringLiteral("ogName")};
    return keys;
}

// What a wide list's PDF shows, as pdftotext reads it from the pages.
struct WideList {
    // Worked out in wideList as 7 minus the table's textStep, e.g. a step of 1 gives 6 points.
    double bodySize = 0; // of the table's texts, in points
    // Worked out as 4 minus the table's paddingCut, e.g. a cut of 2 gives 2 points.
    double padding = 0; // at each side of a cell, in points
    QSet<QString> kept; // words narrower than their columns, each found whole every time
    // Counted once per date the data produces, a header label's date words being counted once per
    // page.
    int dates = 0; // dates printed, every one whole
    // The sum of the expected counts, so a word printed in 40 cells adds 40.
    int whole = 0; // words printed that are narrower than their columns
    // Each column's header on the first page, its lines joined: right after a hyphen
    // or slash, else with a blank.
    QStringList headers;
    // Body words only; header words of every page are left out.
    std::vector<QStringList> cells; // each column's words below its header
};

// A column's words in reading order, joined as WideList::headers says.
QString joinedLines(std::vector<PlacedWord> words)
{
    // Words whose tops differ by no more than 1 point count as one line and are ordered left to
    // right; otherwise the higher word comes first.
    std::sort(words.begin(), words.end(), [](const PlacedWord& a, const PlacedWord& b) {
        if (std::abs(a.box.top() - b.box.top()) > 1)
            return a.box.top() < b.box.top();
        return a.box.left() < b.box.left();
    });
    QString joined;
    for (const PlacedWord& word : words) {
        // No blank after a hyphen or slash: the pieces "Mitglieds-" and "ID" join to
        // "Mitglieds-ID", while two words on separate lines join with one blank.
        if (!joined.isEmpty() && !joined.endsWith(QLatin1Char('-')) && !joined.endsWith(QLatin1Char('/')))
            joined += QLatin1Char(' ');
        joined += word.text;
    }
    return joined;
}

// Exports the members with the keys and checks the table: it spans the page, keeps its
// columns on every page, and breaks no date and no word narrower than its column at
// the size and padding the table was set in.
WideList wideList(const MemberListExporter& exporter, const QList<MemberData>& members, const QStringList& keys,
                  const FieldLabels& labels)
{
    ReportingTask task;
    QTemporaryDir dir;
    // writeTemp stores the exported PDF bytes in the temporary directory, so the file can be read
    // by the external tools while dir lives.
    const QString path = writeTemp(dir, QStringLiteral("wide.pdf"), exporter.exportMembersToPdf(members, keys, labels, task));
    // The structural check runs only where qpdf is installed; the rest of the test does not depend
    // on it.
    if (toolInstalled(kQpdf)) {
        const ToolRun check = runTool(kQpdf, {QStringLiteral("--check"), path});
        EXPECT_EQ(check.exitCode, 0) << check.output.toStdString();
    }
    WideList list;
    // cells is sized to the key count before the early returns, so callers can index every column
    // even when the table is missing.
    list.cells.resize(std::size_t(keys.size()));
    if (task.report.tables.empty()) {
        ADD_FAILURE() << "no table";
        return list;
    }
    const std::vector<double> edges = task.report.tables.front().columnEdges;
    // A table with n columns has n + 1 edges; without that, the column lookup below would be
    // meaningless.
    if (edges.size() != std::size_t(keys.size()) + 1) {
        ADD_FAILURE() << "a column for every key";
        return list;
    }
    // Two centimetres of margin on each side, in PDF points.
    const double margin = 2 * pdf::pointsPerCm;
    EXPECT_NEAR(edges.front(), margin, 0.01);
    // The last edge must be the landscape A4 width minus the right margin, so the columns together
    // fill the printable width.
    EXPECT_NEAR(edges.back(), pdf::detail::a4Points(pdf::Orientation::landscape).width() - margin, 0.01)
        << "the table spans the page";
    const pdf::PlacedTable& first = task.report.tables.front();
    // Each page holds one table piece; all pieces must share the first piece's edges, type step
    // and padding cut.
    for (const pdf::PlacedTable& piece : task.report.tables) {
        EXPECT_EQ(piece.columnEdges, edges) << "the columns keep their widths on every page";
        EXPECT_EQ(piece.textStep, first.textStep);
        EXPECT_EQ(piece.paddingCut, first.paddingCut);
    }
    list.bodySize = 7 - first.textStep;
    list.padding = 4 - first.paddingCut;

    // The words of each column, those of the first page's header apart.
    std::vector<QStringList> found(edges.size() - 1);
    std::vector<std::vector<PlacedWord>> headers(edges.size() - 1);
    // Words read by pdftotext are matched to a piece by page and by the centre of their box, so
    // words outside the table rectangle, such as the title, are ignored.
    for (const PlacedWord& word : pdfWords(path)) {
        for (const pdf::PlacedTable& piece : task.report.tables) {
            if (piece.page != word.page || !piece.rect.contains(word.box.center()))
                continue;
            // upper_bound finds the first edge right of the word's left side: with edges {57, 100,
            // 150} a word at 120 stops at 150, index 2, giving column 1. A left side before the
            // first edge or past the last edge belongs to no column.
            const auto right = std::upper_bound(edges.begin(), edges.end(), word.box.left());
            if (right == edges.begin() || right == edges.end())
                continue;
            const std::size_t column = std::size_t(right - edges.begin()) - 1;
            found[column] << word.text;
            // A centre below the header band marks a body cell; above it, only the first page's
            // header words are kept, for joinedLines.
            if (word.box.center().y() >= piece.rect.top() + piece.headerHeight)
                list.cells[column] << word.text;
            else if (piece.page == first.page)
                headers[column].push_back(word);
        }
    }
    for (const std::vector<PlacedWord>& header : headers)
        list.headers << joinedLines(header);

    // Measures text with the exporter's PDF theme, so the widths below match those the table was
    // laid out with.
    PdfMeasure measure(ExporterBase::pdfTheme());
    const pdf::TextStyle body = pdf::TextStyle::ofSize(list.bodySize);
    static const QRegularExpression date(QStringLiteral(R"(^\d\d\.\d\d\.\d{4}$)"));
    // One piece per page, so a header label is printed this many times.
    const int pages = int(task.report.tables.size());
    for (qsizetype c = 0; c < keys.size(); ++c) {
        // The room for text is the column width minus the padding on both sides.
        const double inner = edges[std::size_t(c) + 1] - edges[std::size_t(c)] - 2 * list.padding;
        // How often each word that must stay whole is printed in the column.
        QMap<QString, int> expected;
        // Each word of a cell is expected whole `times` times if it is a date or its measured
        // width fits the inner width, with 0.01 point of tolerance for rounding; wider words may
        // break and are not counted.
        const auto expect = [&](const QString& cell, const pdf::TextStyle& style, int times) {
            for (const QString& w : cell.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                const bool isDate = date.match(w).hasMatch();
                list.dates += isDate ? times : 0;
                if (isDate || pdf::detail::widthNeed(pdf::text(w, style), measure.context).word <= inner + 0.01)
                    expected[w] += times;
            }
        };
        // The header is bold and falls back to the key when it has no label, as in the table.
        expect(labels.value(keys[c]).value_or(keys[c]), body.asBold(), pages);
        for (const MemberData& m : members)
            expect(exporter.memberFieldValue(m, keys[c]), body, 1);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            // At least, not exactly: a word can also appear whole in another cell of the same
            // column or in its header, so more finds are allowed, but fewer mean a break.
            EXPECT_GE(found[std::size_t(c)].count(it.key()), it.value())
                << keys[c].toStdString() << ": \"" << it.key().toStdString() << "\" broken in a column of "
                << inner << " points";
            // kept is a set, so a word counts once however many times it is printed; whole keeps
            // the full count.
            list.kept << it.key();
            list.whole += it.value();
        }
    }
    return list;
}

} // namespace

// A wide list: the election unit's export with 21 columns of long German data. The
// columns take their widths from their content and still span the page, so no date
// and no word that is narrower than its column is broken over two lines; only words
// wider than their column are.
TEST_F(MemberListExport, WideListBreaksNoDateAndNoWordThatFitsItsColumn)
{
    // Word positions come from pdftotext, so the test is skipped where that tool is missing.
    SKIP_WITHOUT_TOOL(kPdftotext);
    const QList<MemberData> members = electionUnitMembers(48);
    const WideList list = wideList(exporter, members, wideListKeys(), MemberListExporter::labelsFor(DataMode::electionUnit));
    // membersOf gives every member a birth, entry and mteSince date, so 48 members print 144
    // dates.
    EXPECT_EQ(list.dates, 3 * members.size()) << "three date columns";
    // With 21 columns and 48 members, more than 720 whole words means most cell words fit.
    EXPECT_GT(list.whole, 15 * members.size()) << "most words fit their columns";
}

namespace {

bool isAddressMark(QChar c)
{
    // The five marks at which an e-mail address may be broken over lines.
    return QStringView(u"-./@_").contains(c);
}

// Whether a word read from an e-mail column is a whole address of the column or a
// piece of one between its marks: from its start or a mark, to its end or a mark.
bool isAddressPiece(const QString& word, const QStringList& addresses)
{
    for (const QString& address : addresses)
        for (qsizetype at = address.indexOf(word); at >= 0; at = address.indexOf(word, at + 1))
            if ((at == 0 || isAddressMark(address[at - 1]))
                && (at + word.size() == address.size() || isAddressMark(word.back())))
                return true;
    return false;
}

} // namespace

// Before a word of a wide list breaks, the table sets its 7-point type a point smaller,
// and no smaller, and then narrows its cells' side padding. The 21 columns of the
// election unit's export, which broke "Thoma/s", "Hildesh/eim" and "männlic/h" in
// 7-point type, keep every word of everyday members whole in 6-point type, under the
// labels of either mode: names, streets, places, genders, companies and jobs stand
// whole, an e-mail address breaks only at its points, hyphens and "@", and a header
// only at a hyphen, a slash or a joint of its long compounds. All 29 columns stay at 6
// points too, the padding at half, where only the shorter names fit.
TEST_F(MemberListExport, WideListStepsItsTypeDownBeforeAWordBreaks)
{
    // Needs pdftotext to read the printed words back.
    SKIP_WITHOUT_TOOL(kPdftotext);
    const QList<MemberData> members = everydayMembers(48);
    const QStringList& keys = wideListKeys();
    // Both modes share the 21 keys but label them differently, so each mode's headers are checked.
    for (const DataMode mode : {DataMode::electionUnit, DataMode::localGroup}) {
        SCOPED_TRACE(mode.storedText().toStdString());
        const FieldLabels labels = MemberListExporter::labelsFor(mode);
        const WideList wb = wideList(exporter, members, keys, labels);
        // Everyday data fits at 6 points, one step below 7.
        EXPECT_EQ(wb.bodySize, 6);
        QSet<QString> whole;
        // headers has a column per key unless wideList gave up early, hence the smaller of the two
        // counts.
        for (qsizetype c = 0; c < std::min(keys.size(), wb.headers.size()); ++c) {
            const QString& key = keys[c];
            const QString label = labels.value(key).value_or(key);
            // Hyphens are removed from both sides: a break at a hyphen joins without a blank, and
            // one at a compound joint shows an added hyphen, e.g. "Geburts-" and "datum" give
            // "Geburts-datum", which compares equal to "Geburtsdatum". A break anywhere else
            // leaves a blank or a cut and fails.
            EXPECT_EQ(QString(wb.headers[c]).remove(QLatin1Char('-')), QString(label).remove(QLatin1Char('-')))
                << "\"" << label.toStdString() << "\" breaks only at a hyphen, slash or joint: \""
                << wb.headers[c].toStdString() << "\"";
            QStringList values;
            for (const MemberData& m : members)
                values << exporter.memberFieldValue(m, key);
            const bool addresses = key.startsWith(QLatin1String("email"));
            // All the column's values split at blanks, so a printed word passes only if the data
            // has it as a whole word.
            const QStringList words = values.join(QLatin1Char(' ')).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // Every word printed below the header is checked, so a word cut in two fails.
            for (const QString& word : wb.cells[std::size_t(c)]) {
                if (addresses)
                    EXPECT_TRUE(isAddressPiece(word, values)) << key.toStdString() << ": \"" << word.toStdString() << "\"";
                else
                    EXPECT_TRUE(words.contains(word)) << key.toStdString() << ": \"" << word.toStdString() << "\" broken";
                whole << word;
            }
        }
        // The words named earlier as breaking at 7 points and other long everyday words must each
        // appear whole somewhere in the table.
        for (const char* word : {"Thomas", "Hildesheim", "männlich", "Bahnhofstraße", "Niedersachsen", "Lokführer",
                                 "Fahrdienstleiter", "Betriebshof"})
            EXPECT_TRUE(whole.contains(QString::fromUtf8(word))) << word << " printed whole";
    }

    // All 29 keys at once, more than can fit at 6 points with full padding.
    const WideList all = wideList(exporter, members, MemberListExporter::fieldKeys(),
                                  MemberListExporter::labelsFor(DataMode::localGroup));
    EXPECT_EQ(all.bodySize, 6) << "not smaller than 6 points, however many columns";
    // The padding goes from 4 to 2 points after the type has reached its 6-point floor.
    EXPECT_EQ(all.padding, 2) << "the padding at half";
    // The same three dates per member, whole even with all 29 columns.
    EXPECT_EQ(all.dates, 3 * members.size()) << "every date whole";
    for (const char* name : {"Petra", "Sabine", "Krüger", "Becker"})
        EXPECT_TRUE(all.kept.contains(QString::fromUtf8(name))) << name << ": a short name stands whole even there";
}

TEST_F(MemberListExport, WorkbookHeadersAreTheImportsColumnNames)
{
    // One member with only a name and id, so unset fields show as empty cells.
    QList<MemberData> members{member(QStringLiteral("Braun"), QStringLiteral("Bea"), QStringLiteral("7"))};
    // sbv is kept as a key, so its header and its empty cell are checked too.
    const QStringList keys{QStringLiteral("memberId"), QStringLiteral("birthDate"), QStringLiteral("sbv"),
                           QStringLiteral("lastName")};
    const SheetRows sheet =
        readFirstSheet(exporter.exportMembersToExcel(members, keys, ColumnMappingService::defaultStammdatenMapping()));
    EXPECT_EQ(sheet.name, QStringLiteral("Mitglieder"));
    ASSERT_EQ(sheet.rows.size(), 2);
    // Headers come from the given mapping in key order; sbv stands as its key.
    EXPECT_EQ(sheet.rows[0], (QStringList{QStringLiteral("iD"), QStringLiteral("Geburtsdatum_ttmmjjj"),
                                          QStringLiteral("sbv"), QStringLiteral("Nachname")}));
    // The unset birth date and sbv are empty cells, and the row follows the key order.
    EXPECT_EQ(sheet.rows[1], (QStringList{QStringLiteral("7"), QString(), QString(), QStringLiteral("Braun")}));

    // Without members the sheet still has its header row.
    const SheetRows none = readFirstSheet(exporter.exportMembersToExcel({}, keys, ColumnMappingService::defaultStammdatenMapping()));
    EXPECT_EQ(none.rows.size(), 1) << "no member: the header row only";
}

TEST_F(MemberListExport, EachModeTakesItsOwnStoredMapping)
{
    ColumnMappingService mappings(db.database());
    // With nothing stored, each mode falls back to its own default mapping.
    EXPECT_EQ(MemberListExporter::headersFor(DataMode::localGroup, mappings), ColumnMappingService::defaultStammdatenMapping());
    EXPECT_EQ(MemberListExporter::headersFor(DataMode::electionUnit, mappings),
              ColumnMappingService::defaultListenfuehrerMapping());

    // Each mode's mapping is changed at a different key and saved through its own call, so any
    // mix-up of the two stores shows.
    ColumnMapping og = ColumnMappingService::defaultStammdatenMapping();
    og.insert(QStringLiteral("lastName"), QStringLiteral("Familienname"));
    mappings.saveXlsxMapping(og);
    ColumnMapping wb = ColumnMappingService::defaultListenfuehrerMapping();
    wb.insert(QStringLiteral("memberId"), QStringLiteral("Personalnummer"));
    mappings.saveLfMapping(wb);
    EXPECT_EQ(MemberListExporter::headersFor(DataMode::localGroup, mappings).value(QStringLiteral("lastName")),
              QStringLiteral("Familienname"));
    EXPECT_EQ(MemberListExporter::headersFor(DataMode::electionUnit, mappings).value(QStringLiteral("memberId")),
              QStringLiteral("Personalnummer"))
        << "the election unit's export follows the user's mapping, so that the file imports again";
}

// An export with every field imports again through our workbook import with the same
// values, in both modes and with a mapping of the user's own.
TEST_F(MemberListExport, ExportedWorkbookImportsAgainWithTheSameValues)
{
    for (const DataMode mode : {DataMode::localGroup, DataMode::electionUnit}) {
        SCOPED_TRACE(mode.storedText().toStdString());
        // A new service per pass reads the mappings that pass stores.
        ColumnMappingService mappings(db.database());
        ColumnMapping mapping = mode.isElectionUnit() ? ColumnMappingService::defaultListenfuehrerMapping()
                                                      : ColumnMappingService::defaultStammdatenMapping();
        // A header of the user's own, to show that the import finds the column by the same
        // mapping.
        mapping.insert(QStringLiteral("lastName"), QStringLiteral("Name der Person"));
        mode.isElectionUnit() ? mappings.saveLfMapping(mapping) : mappings.saveXlsxMapping(mapping);

        QList<MemberData> exported;
        // Names that must survive the round trip unchanged: Polish letters, a text in the _xHHHH_
        // form that spreadsheet XML uses for escapes, a no-break space and a text that starts like
        // a formula.
        const QStringList hostile{QStringLiteral("Żółkiewski"), QStringLiteral("Çağlar _x0041_"),
                                  QStringLiteral("Weiß\u00A0Straße"), QStringLiteral("=SUMME(A1)")};
        // Ids "900" to "903", each member filled with its own place, stored under this mode.
        for (int i = 0; i < 4; ++i)
            exported << addMember(QStringLiteral("90%1").arg(i), hostile[i], QStringLiteral("Vorname %1").arg(i),
                                  [i](MemberChanges& row) { fillEverything(row, i); }, mode.storedText());
        // Every field key is exported under the headers stored for this mode.
        const QByteArray bytes = service.exportMembersToExcel(exported, MemberListExporter::fieldKeys(),
                                                              MemberListExporter::headersFor(mode, mappings));

        XlsxImportService importer(db.database(), clock);
        // The import reads with the mapping stored for the mode's import kind, the same one the
        // export's headers came from.
        const XlsxImportResult result = importer.importXlsxWithMapping(
            bytes, QStringLiteral("liste.xlsx"), QStringLiteral("Kassel"), localDate(2025, 3, 14), mode,
            mappings.getMapping(mode.isElectionUnit() ? ColumnMappingService::ImportKind::lf
                                                      : ColumnMappingService::ImportKind::xlsx));
        ASSERT_TRUE(result.success) << result.errorMessage.value_or(QString()).toStdString();
        // Only this mode's members, ordered by id, so they line up with the export order "900" to
        // "903"; the other pass's members are left out.
        const QList<MemberData> imported =
            db->select(db->members).where(db->members.dataMode.equals(mode.storedText())).orderBy({db->members.memberId.asc()}).get();
        ASSERT_EQ(imported.size(), exported.size());
        // Every field the mode's import reads comes back as it was exported.
        for (qsizetype i = 0; i < exported.size(); ++i) {
            // Only the keys in the mode's mapping are compared, since those are the fields its
            // import reads.
            for (const auto& [key, header] : mapping)
                EXPECT_EQ(service.memberListExporter.memberFieldValue(imported[i], key),
                          service.memberListExporter.memberFieldValue(exported[i], key))
                    << key.toStdString() << " of " << exported[i].memberId.toStdString();
        }
    }
}

TEST(MemberExportSelection, NamesStaySelectedAndColumnsKeepTheirOrder)
{
    MemberExportSelection selection;
    // By default every key is selected, in the exporter's order.
    EXPECT_EQ(selection.selectedKeys(), MemberListExporter::fieldKeys());
    EXPECT_EQ(selection.selectedKeys().size(), 29);
    // Deselecting everything leaves the last and first name, which cannot be unselected.
    for (const QString& key : MemberListExporter::fieldKeys())
        selection.setSelected(key, false);
    EXPECT_EQ(selection.selectedKeys(), (QStringList{QStringLiteral("lastName"), QStringLiteral("firstName")}));
    // Selecting ogName before memberId still yields memberId first: the result follows the
    // exporter's key order, not the order of the calls.
    selection.setSelected(QStringLiteral("ogName"), true);
    selection.setSelected(QStringLiteral("memberId"), true);
    EXPECT_EQ(selection.selectedKeys(), (QStringList{QStringLiteral("memberId"), QStringLiteral("lastName"),
                                                     QStringLiteral("firstName"), QStringLiteral("ogName")}));

    // The groups together must be all the keys in their export order, with no key missing or
    // doubled.
    QStringList grouped;
    for (const MemberExportGroup& group : memberExportGroups())
        grouped << group.keys;
    EXPECT_EQ(grouped, MemberListExporter::fieldKeys());
    EXPECT_EQ(memberExportGroups().value(1).keys,
              (QStringList{QStringLiteral("emailPrivate"), QStringLiteral("emailAih"), QStringLiteral("phonePrivate"),
                           QStringLiteral("mobilePrivate")}));
}

TEST(MemberExportSelection, FiltersAreAndedAndTheirValuesAlternatives)
{
    // Builds a member whose gender and activity may be unset.
    auto with = [](const char* last, std::optional<QString> gender, std::optional<QString> activity) {
        MemberData m = member(QString::fromLatin1(last), QStringLiteral("X"));
        m.gender = gender;
        m.activity = activity;
        return m;
    };
    const QList<MemberData> members{with("A", QStringLiteral("weiblich"), QStringLiteral("Lokführer/in")),
                                    with("B", QStringLiteral("männlich"), QStringLiteral("Zugbegleiter/in")),
                                    with("C", std::nullopt, QStringLiteral("Lokführer/in")),
                                    with("D", QStringLiteral("Weiblich"), QStringLiteral("")),
                                    with("E", QStringLiteral("weiblich"), QStringLiteral("Zugbegleiter/in"))};
    // Joins the one-letter last names, so the rows that pass a filter read as one string, e.g.
    // "AE".
    const auto names = [](const QList<MemberData>& list) {
        QString out;
        for (const MemberData& m : list)
            out += m.lastName;
        return out;
    };
    MemberExportSelection selection;
    EXPECT_EQ(names(selection.apply(members)), QStringLiteral("ABCDE"));
    // Only "weiblich" passes: D's "Weiblich" differs in case and C's unset gender drops out.
    selection.setValues(MemberExportFilter::gender, {QStringLiteral("weiblich")});
    EXPECT_EQ(names(selection.apply(members)), QStringLiteral("AE")) << "exact, case included; unset drops out";
    // Values within one filter are alternatives: A and E, as Lokführer/in and Zugbegleiter/in,
    // both pass, and the gender filter still applies.
    selection.setValues(MemberExportFilter::activity, {QStringLiteral("Zugbegleiter/in"), QStringLiteral("Lokführer/in")});
    EXPECT_EQ(names(selection.apply(members)), QStringLiteral("AE"));
    selection.setValues(MemberExportFilter::activity, {QStringLiteral("Zugbegleiter/in")});
    // Both filters must hold: only E is weiblich and Zugbegleiter/in.
    EXPECT_EQ(names(selection.apply(members)), QStringLiteral("E"));
    // An empty value list removes the gender filter, so B comes back beside E.
    selection.setValues(MemberExportFilter::gender, {});
    EXPECT_EQ(names(selection.apply(members)), QStringLiteral("BE"));

    // D's empty activity is not offered, and the duplicate Lokführer/in appears once.
    EXPECT_EQ(MemberExportSelection::options(members, MemberExportFilter::activity),
              (QStringList{QStringLiteral("Lokführer/in"), QStringLiteral("Zugbegleiter/in")}))
        << "distinct, sorted, without empty values";
    // No member needs this group: fileNameParts reads the chosen values only.
    selection.setValues(MemberExportFilter::contributionGroup, {QStringLiteral("B4")});
    // The given parts come first, then each filter's values, the contribution group before the
    // activity; the cleared gender filter adds nothing.
    EXPECT_EQ(selection.fileNameParts({QStringLiteral("unter25")}),
              (QStringList{QStringLiteral("unter25"), QStringLiteral("B4"), QStringLiteral("Zugbegleiter/in")}));
}

TEST(MemberExportSelection, EachModeHasItsFilters)
{
    // The filters come in a fixed order per mode, with the labels of the local group mode first.
    QStringList og;
    for (const MemberExportFilterField& field : memberExportFilterFields(DataMode::localGroup))
        og << field.label;
    QStringList wb;
    for (const MemberExportFilterField& field : memberExportFilterFields(DataMode::electionUnit))
        wb << field.label;
    EXPECT_EQ(og, (QStringList{QStringLiteral("Beitragsgruppe"), QStringLiteral("Unternehmen"), QStringLiteral("Betrieb"),
                               QStringLiteral("Geschlecht"), QStringLiteral("Berufsgruppe")}));
    EXPECT_EQ(wb, (QStringList{QStringLiteral("Geschlecht"), QStringLiteral("Berufsgruppe"), QStringLiteral("Ortsgruppe"),
                               QStringLiteral("Wahlbetrieb")}));
}
