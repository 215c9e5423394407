// The PDF layer: pages, tables that break between rows, footers, fields and fonts,
// checked through what the writer placed and through the written file itself.

#include "core/exceptions.h"
#include "export/export_test_support.h"
#include "formats/pdf/pdf_form_fields.h"
#include "formats/pdf/pdf_layout.h"
#include "formats/pdf/pdf_writer.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QtConcurrent/QtConcurrentRun>

#include <podofo/podofo.h>

#include <numeric>

#include <gtest/gtest.h>

using namespace tavrel;
using namespace tavrel::pdf;
using tavrel::testing::robotoTheme;

namespace {

// Where each text of the report is: page per text (the first page it is on).
int pageOf(const LayoutReport& report, const QString& needle)
{
    // Returns the index of the first page whose texts contain the needle as a whole entry
    // (QStringList::contains compares whole strings), or -1 if no page does.
    for (std::size_t p = 0; p < report.pageTexts.size(); ++p)
        if (report.pageTexts[p].contains(needle))
            return int(p);
    return -1;
}

// Counts exact matches on all pages, so a text that was drawn twice, or split into pieces, does
// not give a count of one.
int countOf(const LayoutReport& report, const QString& needle)
{
    int count = 0;
    for (const QStringList& texts : report.pageTexts)
        count += int(texts.count(needle));
    return count;
}

// Two columns weighted 1 to 4, under a bold header row the table repeats on each new page. Rows
// are labelled "R0", "R1" and so on, and noteOf gives the text for each row's second cell.
Table numberedTable(int rows, const std::function<QString(int)>& noteOf)
{
    Table table;
    table.columnWeights = {1, 4};
    table.borderWidth = 0.5;
    TableRow head;
    head.cells = {cell(QStringLiteral("Nr."), TextStyle().asBold()), cell(QStringLiteral("Notiz"), TextStyle().asBold())};
    table.headerRows.push_back(head);
    for (int i = 0; i < rows; ++i) {
        TableRow row;
        row.cells = {cell(QStringLiteral("R%1").arg(i)), cell(noteOf(i))};
        table.rows.push_back(row);
    }
    return table;
}

// A text field with only a name and a value; every other setting keeps its default.
TextField named(const QString& name, const QString& value = QString())
{
    TextField f;
    f.name = name;
    f.value = value;
    return f;
}

// Each page gets 40-point margins and the header "Kopfzeile", which the table tests expect as the
// first text on every page.
Document singleSection(Blocks body, Orientation orientation = Orientation::portrait)
{
    Document doc;
    doc.theme = robotoTheme();
    Section& section = doc.addSection({orientation, QMarginsF(40, 40, 40, 40)});
    section.header = {text(QStringLiteral("Kopfzeile"))};
    section.body = std::move(body);
    return doc;
}

// Loads written PDF bytes with PoDoFo so a test can inspect the catalog, the form and its fields.
class LoadedPdf {
public:
    explicit LoadedPdf(const QByteArray& bytes) { m_doc.LoadFromBuffer(bytes.constData(), long(bytes.size())); }
    PoDoFo::PdfMemDocument& doc() { return m_doc; }
    // Null when the catalog has no AcroForm entry; callers check for this before using the result.
    PoDoFo::PdfObject* acroForm() { return m_doc.GetCatalog()->GetIndirectKey(PoDoFo::PdfName("AcroForm")); }
    PoDoFo::PdfObject* resolve(PoDoFo::PdfObject* object)
    {
        // Follows at most one indirect reference; direct objects and null come back unchanged.
        return object && object->IsReference() ? m_doc.GetObjects().GetObject(object->GetReference()) : object;
    }
    // Searches the form's top-level Fields array by each field's T string read as UTF-8, and
    // returns null when no name matches. It calls acroForm() without checking, so the file must
    // have a form.
    PoDoFo::PdfObject* field(const QString& name)
    {
        PoDoFo::PdfObject* fields = resolve(acroForm()->GetDictionary().GetKey(PoDoFo::PdfName("Fields")));
        for (PoDoFo::PdfObject& entry : fields->GetArray()) {
            PoDoFo::PdfObject* f = resolve(&entry);
            if (QString::fromStdString(f->GetDictionary().GetKey(PoDoFo::PdfName("T"))->GetString().GetStringUtf8()) == name)
                return f;
        }
        return nullptr;
    }

private:
    PoDoFo::PdfMemDocument m_doc;
};

// A missing key gives an empty string, so a missing value and an empty value look the same.
QString stringKey(PoDoFo::PdfObject* dict, const char* key)
{
    PoDoFo::PdfObject* value = dict->GetDictionary().GetKey(PoDoFo::PdfName(key));
    return value ? QString::fromStdString(value->GetString().GetStringUtf8()) : QString();
}

qint64 numberKey(PoDoFo::PdfObject* dict, const char* key)
{
    PoDoFo::PdfObject* value = dict->GetDictionary().GetKey(PoDoFo::PdfName(key));
    // -1 marks a missing key, which lets tests check that a flag such as Ff or MaxLen was not
    // written.
    return value ? value->GetNumber() : -1;
}

} // namespace

TEST(PdfTable, BreaksOnlyBetweenRowsAndRepeatsItsHeader)
{
    // Every fifth note wraps over several lines, every seventh holds a line break.
    const auto note = [](int i) {
        QString text = QStringLiteral("Anfang %1").arg(i);
        if (i % 5 == 0)
            text += QStringLiteral(" und ein langer Vermerk, der umbrechen muss, weil die Spalte schmal ist und viel Text kommt");
        if (i % 7 == 0)
            text += QStringLiteral("\nzweite Zeile");
        return text + QStringLiteral(" Ende %1").arg(i);
    };
    LayoutReport report;
    writePdf(singleSection({table(numberedTable(150, note))}), &report);

    // More than two pages means at least one page both continues the table and is followed by
    // another break.
    ASSERT_GT(report.pageCount, 2);
    for (int p = 0; p < report.pageCount; ++p) {
        const QStringList& texts = report.pageTexts[std::size_t(p)];
        SCOPED_TRACE(p);
        // At least four texts: the page header, the two table header cells and one row.
        ASSERT_GE(texts.size(), 4);
        EXPECT_EQ(texts[0], QStringLiteral("Kopfzeile"));
        EXPECT_EQ(texts[1], QStringLiteral("Nr.")) << "the table's header opens every page";
        EXPECT_EQ(texts[2], QStringLiteral("Notiz"));
    }
    int previousPage = 0;
    for (int i = 0; i < 150; ++i) {
        SCOPED_TRACE(i);
        const QString whole = note(i);
        // The report keeps each cell's text whole even when it wraps, so a count of one shows the
        // row was neither repeated nor split between pages.
        EXPECT_EQ(countOf(report, whole), 1) << "each note drawn once, whole";
        const int page = pageOf(report, QStringLiteral("R%1").arg(i));
        EXPECT_EQ(page, pageOf(report, whole)) << "number and note of a row share a page";
        // Rows appear on pages in their own order; the page number never goes down.
        EXPECT_GE(page, previousPage);
        previousPage = page;
    }
}

// A note of 160 lines is taller than a page, so its row cannot move whole to the next page and has
// to be cut between lines.
TEST(PdfTable, RowHigherThanAPageIsCutBetweenLinesWithoutLosingAny)
{
    QStringList lines;
    for (int i = 0; i < 160; ++i)
        lines << QStringLiteral("Zeile %1").arg(i);
    const QString longNote = lines.join(QLatin1Char('\n'));
    LayoutReport report;
    writePdf(singleSection({table(numberedTable(3, [&](int i) { return i == 1 ? longNote : QStringLiteral("kurz"); }))}),
             &report);

    QStringList pieces;
    // Collects the pieces of the long note in page order; joined with newlines they must give the
    // original text, so no line is lost, repeated or moved.
    for (const QStringList& texts : report.pageTexts)
        for (const QString& t : texts)
            if (t.startsWith(QStringLiteral("Zeile ")))
                pieces << t;
    ASSERT_GT(pieces.size(), 1) << "the giant row spans pages";
    EXPECT_EQ(pieces.join(QLatin1Char('\n')), longNote);
    // The row after the giant one is still drawn exactly once.
    EXPECT_EQ(countOf(report, QStringLiteral("R2")), 1);
}

// Columns without weights take their widths from their content and always span the
// width given: lines whole when they fit, else words whole, else the widest words give
// way first, but never a date or a number while they fit.
TEST(PdfTable, ColumnWidthsFollowTheContent)
{
    using detail::WidthNeed;
    const WidthNeed date{35, 35, 35, 35};
    struct Case {
        const char* name;
        std::vector<WidthNeed> needs;
        double width;
        std::vector<double> expected;
    };
    // Worked example from the first case: the last values are 40, 35 and 25, which add up to 100,
    // and the width is 200, so each column gets twice its value: 80, 70 and 50. In the second case
    // the third values take 160 of 500, and the remaining 340 is shared as 10 : 10 : 820.
    const Case cases[] = {
        {"all short: each its line and the rest in proportion",
         {{0, 20, 20, 40}, date, {0, 10, 10, 25}}, 200, {80, 70, 50}},
        {"one long text: words whole, the room beyond them to the lines that need it",
         {{0, 30, 30, 40}, {0, 50, 50, 60}, {0, 60, 80, 900}}, 500,
         {30 + 340.0 * 10 / 840, 50 + 340.0 * 10 / 840, 80 + 340.0 * 820 / 840}},
        {"more than the width: the widest words give way to a common limit, the date stays",
         {date, {0, 20, 60, 60}, {0, 30, 150, 150}}, 100, {35, 32.5, 32.5}},
        {"a word narrower than the limit stays whole",
         {date, {0, 20, 25, 25}, {0, 30, 150, 150}}, 100, {35, 25, 40}},
        {"not even the parts of the words fit: down to the dates",
         {date, {0, 80, 80, 80}, {0, 70, 140, 140}}, 100, {35, 32.5, 32.5}},
        {"not even the dates fit: in proportion to them",
         {date, date, {0, 10, 10, 10}}, 50, {25, 25, 0}},
        {"nothing to measure: equal shares", {{}, {}}, 100, {50, 50}},
        {"no columns", {}, 100, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> widths = detail::columnWidths(c.needs, c.width);
        ASSERT_EQ(widths.size(), c.expected.size());
        for (std::size_t i = 0; i < widths.size(); ++i)
            EXPECT_NEAR(widths[i], c.expected[i], 1e-6) << i;
        if (!widths.empty()) {
            // Whenever there are columns, the widths must add up exactly to the width the table
            // was given.
            EXPECT_NEAR(std::accumulate(widths.begin(), widths.end(), 0.0), c.width, 1e-6) << "the table spans the width";
        }
    }
}

// Before a word of a table sized by its content breaks, its texts step down together
// a point at a time until the widest word of every column fits, header included, and
// no further than 6 points. There its text cells' side padding narrows half a point at
// a time, to half of it: as far as it takes for every word to fit, or where that is
// out of reach, every part of a word between its hyphens; only then do words break. A
// table that fits keeps the sizes and padding it was given.
TEST(PdfTable, TextsStepDownThenPaddingNarrowsUntilTheWordsFit)
{
    // The measure helper supplies a layout context and a PDF writer, so text can be measured and
    // laid out without writing a document.
    tavrel::testing::PdfMeasure measure;
    detail::LayoutContext& context = measure.context;
    const QString header = QStringLiteral("Mitglieds-ID");
    const QStringList names{QStringLiteral("Hildesheim"), QStringLiteral("Thomas"), QStringLiteral("männlich")};
    // One column at the width: the header a point larger than the names below it.
    const auto tableAt = [&](double width, double size) {
        Table t;
        t.headerRows.push_back({{cell(header, TextStyle::ofSize(size + 1).asBold())}, std::nullopt, 0});
        for (const QString& name : names)
            t.rows.push_back({{cell(name, TextStyle::ofSize(size))}, std::nullopt, 0});
        return singleSection({row({fixedWidth(width, table(std::move(t)))})});
    };
    // The widest word at a size, or the widest part of one, without the padding.
    const auto widest = [&](double size, bool parts) {
        const detail::WidthNeed head = detail::widthNeed(text(header, TextStyle::ofSize(size + 1).asBold()), context);
        double most = parts ? head.part : head.word;
        for (const QString& name : names)
            most = std::max(most, detail::widthNeed(text(name, TextStyle::ofSize(size)), context).word);
        return most;
    };
    const auto word = [&](double size) { return widest(size, false); };
    const auto part = [&](double size) { return widest(size, true); };
    const auto lineHeight = [&](const TextStyle& style) { return context.plainFont(style).lineHeight; };
    struct Case {
        const char* name;
        double size;
        double width;
        double step;
        double paddingCut;
        bool oneLineEach;
    };
    // The "+ 8" is the full side padding, 4 points on each side. A cut of 0.5 leaves 7 (word(6) +
    // 7), and a cut of 2 leaves 4, which is half the padding (word(6) + 4).
    const Case cases[] = {
        {"fits: as given", 7, word(7) + 8.5, 0, 0, true},
        {"a point smaller fits", 7, (word(6) + word(7)) / 2 + 8, 1, 0, true},
        {"from 10 points down to 8", 10, (word(8) + word(9)) / 2 + 8, 2, 0, true},
        {"at 6 points the padding narrows as far as it takes", 7, word(6) + 7, 1, 0.5, true},
        {"to half of it", 7, word(6) + 4, 1, 2, true},
        {"not every word, but every part fits: the header breaks at its hyphen", 7, part(6) + 7, 1, 0.5, false},
        {"not even the parts: half the padding, and words break", 7, part(6) + 3, 1, 2, false},
        {"already at 6 points: only the padding narrows", 6, part(6) + 3, 0, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutReport report;
        writePdf(tableAt(c.width, c.size), &report);
        ASSERT_EQ(report.tables.size(), 1u);
        const PlacedTable& placed = report.tables.front();
        EXPECT_EQ(placed.textStep, c.step);
        EXPECT_EQ(placed.paddingCut, c.paddingCut);
        // The text size the table ends up with, after stepping down.
        const double size = c.size - c.step;
        // When no word is broken, each row is one line high plus 8 points of vertical padding: the
        // bold header one point larger, then the three names.
        const double oneLineEach = lineHeight(TextStyle::ofSize(size + 1).asBold()) + 8
            + double(names.size()) * (lineHeight(TextStyle::ofSize(size)) + 8);
        if (c.oneLineEach)
            EXPECT_NEAR(placed.rect.height(), oneLineEach, 0.01) << "no word broken";
        else
            EXPECT_GT(placed.rect.height(), oneLineEach + 1) << "words broken";
        // However the text is resized, the table keeps the fixed width it was given.
        EXPECT_NEAR(placed.rect.width(), c.width, 0.01);
    }
}

// Plain texts break between their words, never inside a word that fits the line; a
// word wider than the whole line breaks after a hyphen, point, slash or "@", else
// after the last letter that fits.
TEST(PdfText, LinesBreakBetweenWordsAndLongWordsAtTheirMarks)
{
    tavrel::testing::PdfMeasure measure;
    detail::LayoutContext& context = measure.context;
    // The painter is needed because painting a fragment goes through a paint context, which
    // collects the drawn texts in the list given to it.
    QPainter painter(&measure.writer);
    const TextStyle style = TextStyle::ofSize(7);
    const double lineHeight = context.plainFont(style).lineHeight;
    const auto widthOf = [&](const char* words) { return detail::naturalWidth(text(QString::fromUtf8(words), style), context); };
    // The lines the text is set in at the width, as drawn.
    const auto linesOf = [&](const char* words, double width) {
        std::vector<PlacedField> fields;
        QStringList drawn;
        detail::PaintContext paint(&painter, 0, &fields, &drawn);
        for (detail::FragPtr frag = detail::layoutBlock(text(QString::fromUtf8(words), style), width, context); frag;) {
            // A split at 1.5 line heights lets through more than one line but less than two, so
            // each head holds exactly one line.
            const std::optional<detail::Split> line = frag->split(1.5 * lineHeight, false);
            (line ? line->head : frag)->paint(paint, QPointF());
            frag = line ? line->tail : nullptr;
        }
        // Each drawn line is trimmed so that spaces left at the break do not affect the
        // comparison.
        for (QString& line : drawn)
            line = line.trimmed();
        return drawn;
    };
    struct Case {
        const char* words;
        double width;
        QStringList lines;
    };
    // Most widths are one point wider than the word that has to fit, so that word fits exactly on
    // its own line. The e-mail address breaks after its point and after its hyphen, and the single
    // long word breaks after its last letter that fits.
    const Case cases[] = {
        {"von der Heydt-Kramer", widthOf("Heydt-Kramer") + 1, {"von der", "Heydt-Kramer"}},
        {"Anna-Lena Müller-Lüdenscheidt", widthOf("Müller-Lüdenscheidt") + 1, {"Anna-Lena", "Müller-Lüdenscheidt"}},
        {"geboren 30.03.1954 in Köln", widthOf("30.03.1954") + 1, {"geboren", "30.03.1954", "in Köln"}},
        {"hans-juergen.mueller@t-online.de", widthOf("hans-juergen.") + 1, {"hans-juergen.", "mueller@t-", "online.de"}},
        {"Hans-Böckler-Straße 112a", widthOf("Hans-Böckler"), {"Hans-Böckler-", "Straße 112a"}},
        {"Mönchengladbach", widthOf("Mönchengl") + 0.1, {"Mönchengl", "adbach"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(linesOf(c.words, c.width), c.lines) << c.words;
}

// A soft hyphen marks where a long compound may break: a word that fits its line
// shows none and reads whole, one that does not breaks at the last mark that fits and
// shows a hyphen there, and a column asks for the widest piece between the marks,
// hyphen included, before it breaks the word at a letter. So whether the text is set
// from the font's glyphs or by Qt's layout (a text of two spans).
TEST(PdfText, SoftHyphensShowOnlyWhereTheLineBreaks)
{
    using namespace tavrel::testing;
    SKIP_WITHOUT_TOOL(kPdftotext);
    PdfMeasure measure;
    detail::LayoutContext& context = measure.context;
    const TextStyle style = TextStyle::ofSize(7);
    // U+00AD soft hyphens mark the two places where the compound word may break.
    const QString word = QStringLiteral("Familien\u00ADrechts\u00ADschutz");
    const auto needOf = [&](const char* s) { return detail::widthNeed(text(QString::fromUtf8(s), style), context); };
    struct Kind {
        const char* name;
        Block block;
    };
    // Splitting the same word into two spans sends it through Qt's layout instead of the glyph
    // path.
    const Kind kinds[] = {
        {"glyphs", text(word, style)},
        {"Qt's layout", text({Span{word.left(4), style}, Span{word.mid(4), style}})},
    };
    struct Case {
        double width;
        QStringList words;
    };
    // The first width holds the whole word, so it shows no hyphen. The other widths force breaks
    // at the first or second mark, or at both.
    const Case cases[] = {
        {needOf("Familienrechtsschutz").word + 1, {QStringLiteral("Familienrechtsschutz")}},
        {needOf("Familienrechts-").word + 0.5, {QStringLiteral("Familienrechts-"), QStringLiteral("schutz")}},
        {needOf("rechtsschutz").word + 1.5, {QStringLiteral("Familien-"), QStringLiteral("rechtsschutz")}},
        {needOf("Familien-").word + 0.5, {QStringLiteral("Familien-"), QStringLiteral("rechts-"), QStringLiteral("schutz")}},
    };
    Blocks body;
    QStringList expected;
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const detail::WidthNeed need = detail::widthNeed(kind.block, context);
        // Qt's layout measures a little wider than the font's own advances.
        EXPECT_NEAR(need.word, needOf("Familienrechtsschutz").word, 1) << "the whole word, no hyphen";
        EXPECT_NEAR(need.line, need.word, 0.05);
        // The widest piece here is "Familien" with its hyphen, which is the smallest width the
        // column asks for before breaking the word at a letter.
        EXPECT_NEAR(need.part, needOf("Familien-").word, 0.5) << "the widest piece with its hyphen";
        for (const Case& c : cases) {
            body.push_back(row({fixedWidth(c.width, kind.block)}));
            body.push_back(spacer(20));
            expected << c.words;
        }
    }
    QTemporaryDir dir;
    LayoutReport report;
    const QString path = writeTemp(dir, QStringLiteral("weich.pdf"), writePdf(singleSection(body), &report));
    // The first text is the page header; every text after it must be the word without soft
    // hyphens.
    for (const QString& shown : report.pageTexts.front().mid(1))
        EXPECT_EQ(shown, QStringLiteral("Familienrechtsschutz")) << "the writer's texts hold no soft hyphen";
    QStringList found;
    for (const PlacedWord& placed : pdfWords(path))
        found << placed.text;
    // pdfWords reads the words back from the written file; skipping the header leaves the pieces
    // in order for both kinds.
    EXPECT_EQ(found.mid(1), expected) << "as read from the file, without a stray character";
}

TEST(PdfPages, FooterCountsPagesAndForcedBreaksStartNewOnes)
{
    // The leading break falls on an empty page and the doubled break adds nothing, so three pages
    // come out.
    Document doc = singleSection({pageBreak(), text(QStringLiteral("eins")), pageBreak(), text(QStringLiteral("zwei")),
                                  pageBreak(), pageBreak(), text(QStringLiteral("drei"))});
    Footer footer;
    footer.left = [](int, int) { return QStringLiteral("Stand: März 2025"); };
    // The footer callbacks get a page number counted from 1 and the page count, as the expected
    // "Seite 1 von 3" shows.
    footer.right = [](int page, int count) { return QStringLiteral("Seite %1 von %2").arg(page).arg(count); };
    footer.style = TextStyle::ofSize(8);
    doc.sections.front().footer = footer;
    LayoutReport report;
    writePdf(doc, &report);

    // A break on a page that has nothing yet adds no empty page.
    ASSERT_EQ(report.pageCount, 3);
    EXPECT_EQ(pageOf(report, QStringLiteral("eins")), 0);
    EXPECT_EQ(pageOf(report, QStringLiteral("zwei")), 1);
    EXPECT_EQ(pageOf(report, QStringLiteral("drei")), 2);
    for (int p = 0; p < 3; ++p) {
        EXPECT_TRUE(report.pageTexts[std::size_t(p)].contains(QStringLiteral("Seite %1 von 3").arg(p + 1)));
        EXPECT_TRUE(report.pageTexts[std::size_t(p)].contains(QStringLiteral("Stand: März 2025")));
    }
}

TEST(PdfPages, SectionsKeepTheirOwnOrientation)
{
    Document doc = singleSection({text(QStringLiteral("hoch"))});
    // The second section is A4 landscape with 2 cm margins, so its first page is 842 points wide,
    // the long side of A4.
    Section& second = doc.addSection(PageFrame::a4Landscape(2 * pointsPerCm));
    second.body = {text(QStringLiteral("quer"))};
    LoadedPdf pdf(writePdf(doc));
    ASSERT_EQ(pdf.doc().GetPageCount(), 2);
    const PoDoFo::PdfRect first = pdf.doc().GetPage(0)->GetMediaBox();
    const PoDoFo::PdfRect next = pdf.doc().GetPage(1)->GetMediaBox();
    EXPECT_LT(first.GetWidth(), first.GetHeight());
    EXPECT_GT(next.GetWidth(), next.GetHeight());
    EXPECT_NEAR(next.GetWidth(), 842, 1);
}

TEST(PdfRows, SharesAndFixedWidthsPlaceFieldsOnTheLine)
{
    // Ortsgruppe: [field] 60 points Bezirk: [field], the two fields equally wide.
    Document doc = singleSection({row({sizedByContent(text(QStringLiteral("Ortsgruppe: "))),
                                       share(1, field(named(QStringLiteral("ortsgruppe")), std::nullopt, 18)), gap(60),
                                       sizedByContent(text(QStringLiteral("Bezirk: "))),
                                       share(1, field(named(QStringLiteral("bezirk")), std::nullopt, 18))})});
    LayoutReport report;
    writePdf(doc, &report);
    ASSERT_EQ(report.fields.size(), 2u);
    const QRectF og = report.fields[0].rect;
    const QRectF bezirk = report.fields[1].rect;
    EXPECT_NEAR(og.width(), bezirk.width(), 0.01);
    EXPECT_NEAR(og.height(), 18, 0.01);
    EXPECT_GT(bezirk.left() - og.right(), 60);
    // 595 points is the width of A4 portrait; minus the 40-point margin, the last field ends at
    // 555.
    EXPECT_NEAR(bezirk.right(), 595 - 40, 0.01) << "the last share ends at the right margin";
    EXPECT_NEAR(og.top(), bezirk.top(), 0.01);
}

TEST(PdfFields, DictionariesCarryNameFlagsFontAndAppearance)
{
    // As these checks show, the third value is the font size, a non-zero fourth value becomes
    // MaxLen, and a true fifth value makes the field multi-line.
    Document doc = singleSection({
        field({QStringLiteral("name_0"), QStringLiteral("Müller"), 7, 0, false}, 120, 14),
        field({QStringLiteral("erlaeuterungen"), QString(), 10, 1000, true}, std::nullopt, 120),
        field({QStringLiteral("vorname_1"), tavrel::testing::kTurkishName, 8, 0, false}, 120, 14),
    });
    LayoutReport report;
    LoadedPdf pdf(writePdf(doc, &report));

    PoDoFo::PdfObject* form = pdf.acroForm();
    ASSERT_NE(form, nullptr);
    // NeedAppearances is set by default, so viewers build the fields' appearances anew.
    EXPECT_TRUE(form->GetDictionary().GetKey(PoDoFo::PdfName("NeedAppearances"))->GetBool());
    PoDoFo::PdfObject* fonts = pdf.resolve(pdf.resolve(form->GetDictionary().GetKey(PoDoFo::PdfName("DR")))
                                               ->GetDictionary()
                                               .GetKey(PoDoFo::PdfName("Font")));
    PoDoFo::PdfObject* helv = pdf.resolve(fonts->GetDictionary().GetKey(PoDoFo::PdfName("Helv")));
    ASSERT_NE(helv, nullptr);
    EXPECT_EQ(helv->GetDictionary().GetKey(PoDoFo::PdfName("BaseFont"))->GetName().GetName(), "Helvetica");

    PoDoFo::PdfObject* name = pdf.field(QStringLiteral("name_0"));
    ASSERT_NE(name, nullptr);
    // The default appearance names the Helvetica resource at the field's size, 7, with black grey
    // fill.
    EXPECT_EQ(stringKey(name, "DA"), QStringLiteral("/Helv 7 Tf 0 g"));
    EXPECT_EQ(stringKey(name, "V"), QStringLiteral("Müller"));
    // F = 4 is the PDF annotation flag for printing. A missing Ff means a plain single-line field.
    EXPECT_EQ(numberKey(name, "F"), 4) << "printed";
    EXPECT_EQ(numberKey(name, "Ff"), -1);
    EXPECT_EQ(numberKey(name, "MaxLen"), -1);
    EXPECT_NE(name->GetDictionary().GetKey(PoDoFo::PdfName("AP")), nullptr) << "a value brings its own appearance";
    // The rectangle is where the layout put the field (PDF counts from the bottom).
    const PoDoFo::PdfArray& rect = name->GetDictionary().GetKey(PoDoFo::PdfName("Rect"))->GetArray();
    const QRectF placed = report.fields[0].rect;
    EXPECT_NEAR(rect[0].GetReal(), placed.left(), 0.01);
    // PDF counts y from the bottom, so the field's top edge is the page height, 842, minus the
    // layout's top.
    EXPECT_NEAR(rect[3].GetReal(), 842 - placed.top(), 0.01);
    EXPECT_NEAR(rect[2].GetReal() - rect[0].GetReal(), 120, 0.01);

    PoDoFo::PdfObject* notes = pdf.field(QStringLiteral("erlaeuterungen"));
    ASSERT_NE(notes, nullptr);
    // Ff 4096 is the multi-line flag for text fields.
    EXPECT_EQ(numberKey(notes, "Ff"), 4096) << "multi-line";
    EXPECT_EQ(numberKey(notes, "MaxLen"), 1000);
    // With an empty value, neither V nor an appearance stream is written.
    EXPECT_EQ(notes->GetDictionary().GetKey(PoDoFo::PdfName("V")), nullptr);
    EXPECT_EQ(notes->GetDictionary().GetKey(PoDoFo::PdfName("AP")), nullptr) << "nothing to show";

    // Helvetica cannot show "Ş" or "ğ": the field names the embedded font instead.
    PoDoFo::PdfObject* turkish = pdf.field(QStringLiteral("vorname_1"));
    ASSERT_NE(turkish, nullptr);
    EXPECT_EQ(stringKey(turkish, "DA"), QStringLiteral("/Robo 8 Tf 0 g"));
    EXPECT_EQ(stringKey(turkish, "V"), tavrel::testing::kTurkishName);
    PoDoFo::PdfObject* robo = pdf.resolve(fonts->GetDictionary().GetKey(PoDoFo::PdfName("Robo")));
    ASSERT_NE(robo, nullptr);
    // A Type0 font is a composite font; it can reach glyphs beyond Helvetica's single-byte
    // encoding.
    EXPECT_EQ(robo->GetDictionary().GetKey(PoDoFo::PdfName("Subtype"))->GetName().GetName(), "Type0");
}

TEST(PdfFields, NamesMustBeUniqueAndPlain)
{
    // Duplicate names, a name with a dot (PDF uses the dot to separate parts of a field's full
    // name) and an empty name are all rejected.
    EXPECT_THROW(writePdf(singleSection({field(named(QStringLiteral("a")), 50, 14), field(named(QStringLiteral("a")), 50, 14)})),
                 ExportException);
    EXPECT_THROW(writePdf(singleSection({field(named(QStringLiteral("a.b")), 50, 14)})), ExportException);
    EXPECT_THROW(writePdf(singleSection({field(named(QString()), 50, 14)})), ExportException);
}

TEST(PdfFields, NeedAppearancesCreatesOrKeepsTheFormDictionary)
{
    // In a file without fields, enableNeedAppearances creates an AcroForm dictionary whose only
    // key is NeedAppearances.
    LoadedPdf plain(enableNeedAppearances(writePdf(singleSection({text(QStringLiteral("ohne Felder"))}))));
    PoDoFo::PdfObject* created = plain.acroForm();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetDictionary().GetKeys().size(), 1u) << "only NeedAppearances";
    EXPECT_TRUE(created->GetDictionary().GetKey(PoDoFo::PdfName("NeedAppearances"))->GetBool());

    // In a file that has a field, the existing form keeps its fields and its resource dictionary.
    const QByteArray withField = writePdf(singleSection({field(named(QStringLiteral("f"), QStringLiteral("x")), 50, 14)}));
    LoadedPdf kept(enableNeedAppearances(withField));
    EXPECT_NE(kept.field(QStringLiteral("f")), nullptr);
    EXPECT_NE(kept.acroForm()->GetDictionary().GetKey(PoDoFo::PdfName("DR")), nullptr);

    // The document's own flag sets NeedAppearances while writing, even when there are no fields.
    Document flagged = singleSection({text(QStringLiteral("ohne Felder"))});
    flagged.needAppearances = true;
    LoadedPdf set(writePdf(flagged));
    ASSERT_NE(set.acroForm(), nullptr);
    EXPECT_TRUE(set.acroForm()->GetDictionary().GetKey(PoDoFo::PdfName("NeedAppearances"))->GetBool());
}

TEST(PdfFonts, EmbeddedRobotoIsLoadedOnceAndWins)
{
    const FontSet& fonts = embeddedFonts();
    EXPECT_EQ(fonts.family, QStringLiteral("Roboto"));
    EXPECT_TRUE(fonts.regular);
    EXPECT_TRUE(fonts.bold);
    EXPECT_TRUE(fonts.italic);
    EXPECT_TRUE(fonts.ownFontsInUse);
    EXPECT_FALSE(fonts.regularData.isEmpty());
    // The second call returns the same object, so the fonts are loaded once and kept.
    EXPECT_EQ(&embeddedFonts(), &fonts);
}

TEST(PdfFonts, MissingFontFilesStillGiveADocument)
{
    // A path that does not exist, plus two empty paths, give an empty family and no regular font.
    const FontSet none = loadFonts({QStringLiteral("/nicht/da/Roboto-Regular.ttf"), QString(), QString()});
    EXPECT_TRUE(none.family.isEmpty());
    EXPECT_FALSE(none.regular);
    Document doc = singleSection({text(QStringLiteral("Standardschrift"))});
    // The theme uses the empty family, so the writer has to fall back to a default font and still
    // draw the text.
    doc.theme = Theme{none.family, 10};
    LayoutReport report;
    const QByteArray bytes = writePdf(doc, &report);
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_TRUE(report.pageTexts.front().contains(QStringLiteral("Standardschrift")));
}

TEST(PdfWriter, WritesOffTheWindowThread)
{
    // Loads the font set on this thread first, so the write on the worker thread finds it already
    // loaded.
    embeddedFonts();
    QFuture<QByteArray> bytes = QtConcurrent::run([] { return writePdf(tavrel::testing::sampleDocument(40)); });
    // result() blocks until the write on the pool thread has finished.
    const QByteArray pdf = bytes.result();
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    LoadedPdf loaded(pdf);
    EXPECT_GT(loaded.doc().GetPageCount(), 1);
}

// Most cells of a list are set straight from the font's glyphs; a text that needs Qt's
// full layout (a line break, an underline, letters of another script) must come out
// as high as such a cell, so that rows of both kinds line up.
TEST(PdfText, CellsSetFromGlyphsAreAsHighAsLaidOutOnes)
{
    tavrel::testing::PdfMeasure measure;
    detail::LayoutContext& context = measure.context;
    for (double size : {7.0, 10.0, 16.0}) {
        const TextStyle style = TextStyle::ofSize(size);
        // 400 points is wide enough to keep the name on one line.
        const double plain = detail::layoutBlock(text(QStringLiteral("Müller-Lüdenscheidt"), style), 400, context)->height();
        const double underlined =
            detail::layoutBlock(text(QStringLiteral("Müller-Lüdenscheidt"), style.asUnderlined()), 400, context)->height();
        const double twoLines = detail::layoutBlock(text(QStringLiteral("Müller\nLüdenscheidt"), style), 400, context)->height();
        EXPECT_NEAR(plain, underlined, 0.01) << size;
        // A text of two lines must be exactly twice as high as one line, so both ways of setting
        // text use the same line height.
        EXPECT_NEAR(2 * plain, twoLines, 0.01) << size;
        // Too wide for its cell: it wraps between the words as before.
        const Block both = text(QStringLiteral("Müller Lüdenscheidt"), style);
        // At 80 percent of its natural width the text no longer fits, so it wraps once, between
        // its two words.
        const double narrower = 0.8 * detail::naturalWidth(both, context);
        EXPECT_NEAR(detail::layoutBlock(both, narrower, context)->height(), twoLines, 0.01) << size;
    }
}
