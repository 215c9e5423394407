/*
 * Tests XlsxReader on workbooks from several sources: fixture files, workbooks written by
 * libxlsxwriter in both string modes, and hand-made parts from WorkbookParts, some patched
 * afterwards at the byte level. It covers conversion of cells to text forms, placement of sparse
 * rows and cells, prefixed element names, streaming with readRows and stopping early, failure
 * categories by exception type, UTF-8 checks including Utf8Checker fed in pieces, size and count
 * limits with their messages, and damaged part data. withHeaderField and locatePart scan the
 * package for ZIP header signatures and read fields little-endian with crypto::le16 and
 * crypto::le32, so they depend on the fixed layout of local and central headers.
 */
#include "file_format_support.h"
#include "workbook_builder.h"

#include "formats/crypto_primitives.h"
#include "formats/xlsx_reader.h"
#include "formats/xml_pull_reader.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include <xlsxwriter.h>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// Text forms of a row, with "-" for an absent cell and "" for a cell without value.
QStringList texts(const XlsxSheet& sheet, int row)
{
    // Gives one string per cell of the padded row. An absent cell shows as "-", so absent and
    // empty cells stay distinct in comparisons.
    QStringList out;
    for (const auto& cell : sheet.row(row))
        out.append(cell ? cell->toText() : QStringLiteral("-"));
    return out;
}

// Converts UTF-8 literals to a QStringList, like headerList in the import tests.
QStringList list(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* item : items)
        out.append(QString::fromUtf8(item));
    return out;
}

// Text of one cell of a one-sheet workbook.
QString firstCellText(const WorkbookParts& parts)
{
    // Builds the package and reads sheet 0. It returns "<no row>" when the sheet has no rows, and
    // an empty string through value(0) when row 0 has no cells.
    const XlsxReader reader(parts.build());
    const XlsxSheet sheet = reader.readSheet(0);
    return sheet.rowCount() ? texts(sheet, 0).value(0) : QStringLiteral("<no row>");
}

} // namespace

// ---- a workbook written by openpyxl ----------------------------------------------

TEST(XlsxReaderTest, ReadsTheOpenpyxlWorkbook)
{
    const XlsxReader reader(readFixture(QStringLiteral("openpyxl_members.xlsx")));
    EXPECT_EQ(reader.sheetNames(), list({"Zweites Blatt", "Mitglieder"}));

    // The first sheet's only cell is in column C of row 2, so row 1 comes back as three absent
    // cells.
    const XlsxSheet first = reader.readSheet(0);
    EXPECT_EQ(first.rowCount(), 2);
    EXPECT_EQ(texts(first, 0), list({"-", "-", "-"}));
    EXPECT_EQ(texts(first, 1), list({"-", "-", "nur eine Zelle"}));

    const XlsxSheet members = reader.readSheet(1);
    EXPECT_EQ(members.name, QStringLiteral("Mitglieder"));
    // Existing comment holds; trailing styled-but-empty cells extend the row count, unlike fully
    // empty rows.
    ASSERT_EQ(members.rowCount(), 6); // the trailing row with an empty styled cell counts
    EXPECT_EQ(members.columnCount(), 8);
    EXPECT_EQ(texts(members, 0), list({"iD", "Nachname", "Vorname", "Geburtsdatum", "Beitrag", "Aktiv", "Eintritt", "Beginn"}));
    // Date-formatted numbers come out as ISO UTC timestamps with milliseconds, and a time-only
    // format as hh:mm:ss.
    EXPECT_EQ(texts(members, 1), list({"1001", "Müller", "Jürgen", "1980-05-17T00:00:00.000Z", "12.5", "true",
                                       "2001-03-01T14:30:00.000Z", "08:30:00"}));
    EXPECT_EQ(texts(members, 2), list({"1002", "Schmidt", "-", "1899-12-31T00:00:00.000Z", "10", "false", "-", "-"}));
    EXPECT_EQ(texts(members, 3), list({"-", "-", "-", "-", "-", "-", "-", "-"}));
    // At this level a text keeps its outer blanks. Trimming happens only in importCellText.
    EXPECT_EQ(texts(members, 4), list({"-", "  Leerzeichen  ", "-", "-", "17.05", "-", "-", "17051980"}));
    // A styled cell without a value gives an empty string rather than "-".
    EXPECT_EQ(texts(members, 5), list({"", "-", "-", "-", "-", "-", "-", "-"}));
    // The value type, not only the text, separates a date-time from a time-only format.
    EXPECT_EQ(members.row(1)[3]->type, XlsxValueType::DateTime);
    EXPECT_EQ(members.row(1)[7]->type, XlsxValueType::Time);
}

TEST(XlsxReaderTest, ReadsAWorkbookOfHandWrittenPartsWithoutCellReferences)
{
    const XlsxReader reader(readFixture(QStringLiteral("small_workbook.xlsx")));
    const XlsxSheet sheet = reader.readSheet(0);
    EXPECT_EQ(reader.sheetNames(), list({"Liste"}));
    ASSERT_EQ(sheet.rowCount(), 2);
    EXPECT_EQ(texts(sheet, 0), list({"iD", "Nachname"}));
    EXPECT_EQ(texts(sheet, 1), list({"7", "Klein"}));
}

// ---- workbooks written by libxlsxwriter, with shared and with inline strings -----------

class LibxlsxwriterTest : public ::testing::TestWithParam<bool> {};

TEST_P(LibxlsxwriterTest, ReadsWhatItWrote)
{
    const bool constantMemory = GetParam(); // constant-memory mode writes inline strings
    // The workbook and libxlsxwriter's temporary files both go into this directory, which is
    // removed when dir goes out of scope.
    QTemporaryDir dir;
    // libxlsxwriter takes char paths. These QByteArrays hold the UTF-8 buffers until
    // workbook_close has finished with them.
    const QByteArray path = dir.filePath(QStringLiteral("lxw.xlsx")).toUtf8();
    const QByteArray tmp = dir.path().toUtf8();
    lxw_workbook_options options{};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    // The options field is a non-const char pointer, hence the cast. tmp must outlive the
    // workbook.
    options.tmpdir = const_cast<char*>(tmp.constData());
    lxw_workbook* workbook = workbook_new_opt(path.constData(), &options);
    lxw_worksheet* list = workbook_add_worksheet(workbook, "Liste");
    lxw_worksheet* other = workbook_add_worksheet(workbook, "Andere");
    lxw_format* dateFormat = workbook_add_format(workbook);
    format_set_num_format(dateFormat, "dd.mm.yyyy");
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);

    // Nothing is written to C1, so the reader must report that cell as absent between B1 and D1.
    worksheet_write_string(list, 0, 0, "iD", nullptr);
    worksheet_write_string(list, 0, 1, "Name", nullptr);
    worksheet_write_string(list, 0, 3, "Geburtsdatum", nullptr);
    worksheet_write_number(list, 1, 0, 42, nullptr);
    // A rich string made of a bold run and a plain run. The reader must join the runs into one
    // text.
    lxw_rich_string_tuple part1{bold, const_cast<char*>("Groß")};
    lxw_rich_string_tuple part2{nullptr, const_cast<char*>("schreibung")};
    lxw_rich_string_tuple* rich[] = {&part1, &part2, nullptr};
    worksheet_write_rich_string(list, 1, 1, rich, nullptr);
    // Written with a date format, so the reader must recognise the format and turn the stored
    // serial back into a date.
    lxw_datetime birthday{1980, 5, 17, 0, 0, 0};
    worksheet_write_datetime(list, 1, 3, &birthday, dateFormat);
    worksheet_write_number(list, 2, 0, 3.25, nullptr);
    worksheet_write_boolean(list, 2, 2, 1, nullptr);
    // A formula with its cached result "AB". The expected text is the cached value.
    worksheet_write_formula_str(list, 2, 3, "=\"A\"&\"B\"", nullptr, "AB");
    worksheet_write_blank(list, 4, 1, bold); // a trailing row holding only an empty cell
    worksheet_write_string(other, 0, 0, "x", nullptr);
    // The file is written at close, so a nonzero result here means there is nothing to read.
    ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);

    QFile file(QString::fromUtf8(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const XlsxReader reader(file.readAll());
    EXPECT_EQ(reader.sheetNames(), ::list({"Liste", "Andere"}));
    const XlsxSheet sheet = reader.readSheet(0);
    ASSERT_EQ(sheet.rowCount(), 5);
    EXPECT_EQ(texts(sheet, 0), ::list({"iD", "Name", "-", "Geburtsdatum"}));
    EXPECT_EQ(texts(sheet, 1), ::list({"42", "Großschreibung", "-", "1980-05-17T00:00:00.000Z"}));
    EXPECT_EQ(texts(sheet, 2), ::list({"3.25", "-", "true", "AB"}));
    // Row 4 was never written, but rows are counted densely up to the last one, so it comes back
    // as four absent cells.
    EXPECT_EQ(texts(sheet, 3), ::list({"-", "-", "-", "-"}));
    // The bold blank in B5 has no value: it reads as an empty string rather than absent, and it
    // keeps row 5 in the row count.
    EXPECT_EQ(texts(sheet, 4), ::list({"-", "", "-", "-"}));
    EXPECT_EQ(texts(reader.readSheet(1), 0), ::list({"x"}));
}

// Names the two instances after the string storage they produce.
INSTANTIATE_TEST_SUITE_P(Modes, LibxlsxwriterTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "InlineStrings" : "SharedStrings"; });

// ---- cell values ------------------------------------------------------------------

struct CellCase {
    const char* name;
    QByteArray cell;          // one <c> element in row 1
    QString expected;         // its text form
    // The numFmtId of each cell style by index. A cell with s="1" uses the second entry.
    QList<int> cellXfs{0};
    QByteArray numFmts{};
    QByteArray sharedStrings{};
    bool date1904 = false;
};

// Lets gtest print a failing case by its name.
void PrintTo(const CellCase& c, std::ostream* os) { *os << c.name; }

class CellValueTest : public ::testing::TestWithParam<CellCase> {};

// Wraps the case's single cell in row 1 of sheet S and copies its styles, formats, shared texts
// and date system into the parts before reading.
TEST_P(CellValueTest, GivesTheTextForm)
{
    const CellCase& c = GetParam();
    WorkbookParts parts;
    parts.sheets = {{QStringLiteral("S"), "<row r=\"1\">" + c.cell + "</row>"}};
    parts.cellXfNumFmts = c.cellXfs;
    parts.numFmts = c.numFmts;
    parts.sharedStrings = c.sharedStrings;
    parts.date1904 = c.date1904;
    EXPECT_EQ(firstCellText(parts), c.expected);
}

// Whole numbers lose ".0" and their exponent. Rich-text runs are joined and phonetic runs left
// out, and _xHHHH_ escapes are decoded, with _x005F_ standing for "_". Date formats give ISO
// times: 29358.75 is 1980-05-17 plus 0.75 × 24 = 18 hours, and 0.5208333… × 24 = 12.5 hours gives
// 12:30:00. Serials 59 and 61 land on consecutive days. In the 1904 system 27896 names the same
// day as 29358 does in the 1900 system. Bracketed locale tags and 1E+20 stay numbers.
INSTANTIATE_TEST_SUITE_P(
    Cells, CellValueTest,
    ::testing::Values(
        CellCase{"whole number", "<c r=\"A1\"><v>17051980</v></c>", QStringLiteral("17051980")},
        CellCase{"whole number with exponent", "<c r=\"A1\"><v>1.7E1</v></c>", QStringLiteral("17")},
        CellCase{"whole number written with point", "<c r=\"A1\" t=\"n\"><v>42.0</v></c>", QStringLiteral("42")},
        CellCase{"negative fraction", "<c r=\"A1\"><v>-0.125</v></c>", QStringLiteral("-0.125")},
        CellCase{"decimal", "<c r=\"A1\"><v>17.05</v></c>", QStringLiteral("17.05")},
        CellCase{"boolean", "<c r=\"A1\" t=\"b\"><v>0</v></c>", QStringLiteral("false")},
        CellCase{"formula text", "<c r=\"A1\" t=\"str\"><f>A2&amp;A3</f><v>a&lt;b</v></c>", QStringLiteral("a<b")},
        CellCase{"error value", "<c r=\"A1\" t=\"e\"><v>#N/A</v></c>", QStringLiteral("#N/A")},
        CellCase{"ISO date cell", "<c r=\"A1\" t=\"d\"><v>1980-05-17T10:20:30Z</v></c>",
                 QStringLiteral("1980-05-17T10:20:30.000Z")},
        CellCase{"inline rich text", "<c r=\"A1\" t=\"inlineStr\"><is><r><t>Ha</t></r><r><rPr/><t xml:space=\"preserve\">ll o</t></r></is></c>",
                 QStringLiteral("Hall o")},
        CellCase{"inline text with CDATA and references", "<c r=\"A1\" t=\"inlineStr\"><is><t><![CDATA[<a>]]>&#x20AC;&#228;</t></is></c>",
                 QStringLiteral("<a>€ä")},
        CellCase{"shared rich text without phonetic run", "<c r=\"A1\" t=\"s\"><v>1</v></c>", QStringLiteral("東京"),
                 {0}, {},
                 "<si><t>eins</t></si><si><r><t>東</t></r><r><t>京</t></r><rPh sb=\"0\" eb=\"1\"><t>とうきょう</t></rPh></si>"},
        CellCase{"shared text with entities and character references", "<c r=\"A1\" t=\"s\"><v>0</v></c>",
                 QStringLiteral("A&B <x> \"ä\" €"), {0}, {},
                 "<si><t>A&amp;B &lt;x&gt; &quot;&#228;&quot; &#x20AC;</t></si>"},
        CellCase{"shared rich text with entities across its runs", "<c r=\"A1\" t=\"s\"><v>1</v></c>",
                 QStringLiteral("Groß & klein"), {0}, {},
                 "<si><t>eins</t></si><si><r><t>Gro&#xDF;</t></r><r><rPr><b/></rPr><t xml:space=\"preserve\"> &amp; </t></r>"
                 "<r><t>klein</t></r></si>"},
        CellCase{"last shared text", "<c r=\"A1\" t=\"s\"><v>2</v></c>", QStringLiteral("drei"), {0}, {},
                 "<si><t>eins</t></si><si><t>zwei</t></si><si><t>drei</t></si>"},
        CellCase{"shared text index written as a decimal", "<c r=\"A1\" t=\"s\"><v>1.0</v></c>", QStringLiteral("zwei"),
                 {0}, {}, "<si><t>eins</t></si><si><t>zwei</t></si>"},
        CellCase{"empty shared text", "<c r=\"A1\" t=\"s\"><v>1</v></c>", QString(), {0}, {},
                 "<si><t>eins</t></si><si><t/></si><si><t>drei</t></si>"},
        CellCase{"shared text with escaped control characters", "<c r=\"A1\" t=\"s\"><v>0</v></c>",
                 QStringLiteral("a\rb_x0041_\x1A"), {0}, {}, "<si><t>a_x000D_b_x005F_x0041__x001A_</t></si>"},
        CellCase{"built-in date format", "<c r=\"A1\" s=\"1\"><v>29358</v></c>", QStringLiteral("1980-05-17T00:00:00.000Z"), {0, 14}},
        CellCase{"date with time", "<c r=\"A1\" s=\"1\"><v>29358.75</v></c>", QStringLiteral("1980-05-17T18:00:00.000Z"), {0, 22}},
        CellCase{"1 March 1900", "<c r=\"A1\" s=\"1\"><v>61</v></c>", QStringLiteral("1900-03-01T00:00:00.000Z"), {0, 14}},
        CellCase{"28 February 1900", "<c r=\"A1\" s=\"1\"><v>59</v></c>", QStringLiteral("1900-02-28T00:00:00.000Z"), {0, 14}},
        CellCase{"1904 date system", "<c r=\"A1\" s=\"1\"><v>27896</v></c>", QStringLiteral("1980-05-17T00:00:00.000Z"), {0, 14},
                 {}, {}, true},
        CellCase{"built-in time format", "<c r=\"A1\" s=\"1\"><v>0.5208333333333334</v></c>", QStringLiteral("12:30:00"), {0, 20}},
        CellCase{"custom date format", "<c r=\"A1\" s=\"1\"><v>29358</v></c>", QStringLiteral("1980-05-17T00:00:00.000Z"), {0, 170},
                 "<numFmt numFmtId=\"170\" formatCode=\"[$-407]dd/mm/yyyy;@\"/>"},
        CellCase{"elapsed time format", "<c r=\"A1\" s=\"1\"><v>0.25</v></c>", QStringLiteral("06:00:00"), {0, 171},
                 "<numFmt numFmtId=\"171\" formatCode=\"[h]:mm\"/>"},
        CellCase{"currency with locale brackets is a number", "<c r=\"A1\" s=\"1\"><v>12.5</v></c>", QStringLiteral("12.5"),
                 {0, 172}, "<numFmt numFmtId=\"172\" formatCode=\"#,##0.00 [$€-407];[Red]-#,##0.00 &quot;Euro&quot;\"/>"},
        CellCase{"date format on a number too large for a date", "<c r=\"A1\" s=\"1\"><v>1E+20</v></c>", QStringLiteral("1e+20"), {0, 14}},
        CellCase{"empty styled cell", "<c r=\"A1\" s=\"1\"/>", QString(), {0, 14}},
        CellCase{"empty value element", "<c r=\"A1\"><v/></c>", QString()},
        CellCase{"value with a blank before the end tag's bracket", "<c r=\"A1\"><v>12</v ></c>", QStringLiteral("12")},
        CellCase{"value in two pieces around a comment", "<c r=\"A1\"><v>1<!-- x -->2</v></c>", QStringLiteral("12")}));

TEST(XlsxReaderTest, PlacesSparseRowsAndCellsWithAndWithoutReferences)
{
    WorkbookParts parts;
    parts.sheets = {{QStringLiteral("S"),
                     // no r on rows or cells; a row taking its number from its first cell; gaps
                     "<row><c t=\"inlineStr\"><is><t>a</t></is></c><c><v>1</v></c></row>"
                     "<row r=\"4\"><c r=\"C4\"><v>3</v></c><c><v>4</v></c></row>"
                     "<row><c r=\"B6\"><v>6</v></c></row>"
                     "<row><c><v>7</v></c></row>"
                     "<row r=\"9\"/>"}};
    const XlsxSheet sheet = XlsxReader(parts.build()).readSheet(0);
    // There are seven rows, not nine. The unnumbered row after row 6 becomes row 7, and the empty
    // row 9 adds nothing. D4, reached by the cell after C4, makes four columns.
    ASSERT_EQ(sheet.rowCount(), 7);
    EXPECT_EQ(sheet.columnCount(), 4);
    EXPECT_EQ(texts(sheet, 0), list({"a", "1", "-", "-"}));
    EXPECT_EQ(texts(sheet, 1), list({"-", "-", "-", "-"}));
    EXPECT_EQ(texts(sheet, 3), list({"-", "-", "3", "4"}));
    EXPECT_EQ(texts(sheet, 5), list({"-", "6", "-", "-"}));
    EXPECT_EQ(texts(sheet, 6), list({"7", "-", "-", "-"}));
}

TEST(XlsxReaderTest, ReadsPrefixedElementNames)
{
    // Every element carries the x: prefix, bound to the main namespace, so the reader must match
    // element names on their local part.
    const QByteArray sheet = "<?xml version=\"1.0\"?><x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                             "<x:sheetData><x:row r=\"1\"><x:c r=\"A1\" t=\"inlineStr\"><x:is><x:t>p</x:t></x:is></x:c></x:row>"
                             "</x:sheetData></x:worksheet>";
    WorkbookParts parts;
    // The builder writes its own worksheet. The test then swaps the prefixed XML into the part
    // list, found by its name, before zipping.
    parts.sheets = {{QStringLiteral("S"), {}}};
    auto files = parts.parts();
    for (auto& [name, content] : files)
        if (name == u"xl/worksheets/sheet1.xml")
            content = sheet;
    const XlsxSheet read = XlsxReader(zipParts(files)).readSheet(0);
    EXPECT_EQ(texts(read, 0), list({"p"}));
}

TEST(XlsxReaderTest, StreamingStopsWhenAskedTo)
{
    WorkbookParts parts;
    parts.sheets = {{QStringLiteral("S"), "<row r=\"1\"><c><v>1</v></c></row><row r=\"2\"><c><v>2</v></c></row>"}};
    const XlsxReader reader(parts.build());
    int seen = 0;
    // The callback returns false after the first row, so the second row must never be delivered.
    reader.readRows(0, [&](const XlsxRowView&) { return ++seen < 1; });
    EXPECT_EQ(seen, 1);
}

// ---- failures -----------------------------------------------------------------------

struct FailureCase {
    const char* name;
    std::function<QByteArray()> bytes;
    bool numberFormat; // else: not a workbook
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class XlsxFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(XlsxFailureTest, FailsInItsCategory)
{
    // Reads every sheet so that a failure in any part comes out. The expected exception type
    // separates number-format failures from all other refusals.
    const FailureCase& c = GetParam();
    const QByteArray bytes = c.bytes();
    auto read = [&] {
        const XlsxReader reader(bytes);
        for (int i = 0; i < reader.sheetCount(); ++i)
            reader.readSheet(i);
    };
    if (c.numberFormat)
        EXPECT_THROW(read(), XlsxNumberFormatException);
    else
        EXPECT_THROW(read(), XlsxFormatException);
}

namespace {

// A single cell in row 1 of sheet S, with xfs giving the numFmtId of each cell style.
WorkbookParts oneCell(const QByteArray& cell, QList<int> xfs = {0})
{
    WorkbookParts parts;
    parts.sheets = {{QStringLiteral("S"), "<row r=\"1\">" + cell + "</row>"}};
    parts.cellXfNumFmts = std::move(xfs);
    return parts;
}

// A workbook of two shared texts whose one cell refers to the text `index`.
QByteArray withTwoTexts(const QByteArray& index)
{
    // Shared texts 0 and 1 exist, so an index is valid only if it is 0 or 1.
    WorkbookParts parts = oneCell("<c r=\"A1\" t=\"s\"><v>" + index + "</v></c>");
    parts.sharedStrings = "<si><t>eins</t></si><si><t>zwei</t></si>";
    return parts.build();
}

} // namespace

// The cases cover non-ZIP input, a ZIP without a workbook, broken XML, DTDs, which are refused
// rather than expanded, and undefined entities. They also cover shared-text indexes that are out
// of range, negative, fractional, 2^32 or not numbers at all, and references one past row 1048576
// or past column XFD. A style index past the style table counts as a number-format failure, like
// an undefined custom format.
INSTANTIATE_TEST_SUITE_P(
    Cases, XlsxFailureTest,
    ::testing::Values(
        FailureCase{"text file", [] { return QByteArray("iD;Name\n1;a\n"); }, false},
        FailureCase{"empty", [] { return QByteArray(); }, false},
        FailureCase{"ZIP without workbook", [] { return zipParts({{QStringLiteral("a.txt"), "a"}}); }, false},
        FailureCase{"broken worksheet XML", [] { return oneCell("<c r=\"A1\"><v>1</v>").build(); }, false},
        FailureCase{"document type declaration",
                    [] { return oneCell("<c r=\"A1\"><v>1</v></c><!DOCTYPE x [<!ENTITY a \"b\">]>").build(); }, false},
        FailureCase{"unknown entity", [] { return oneCell("<c r=\"A1\" t=\"str\"><v>&a;</v></c>").build(); }, false},
        FailureCase{"shared string beyond the table", [] { return oneCell("<c r=\"A1\" t=\"s\"><v>3</v></c>").build(); }, false},
        FailureCase{"shared string one past the last", [] { return withTwoTexts("2"); }, false},
        FailureCase{"negative shared string index", [] { return withTwoTexts("-1"); }, false},
        FailureCase{"fractional shared string index", [] { return withTwoTexts("0.5"); }, false},
        FailureCase{"shared string index beyond 32 bits", [] { return withTwoTexts("4294967296"); }, false},
        FailureCase{"shared string index as text", [] { return withTwoTexts("eins"); }, false},
        FailureCase{"row number beyond the limit", [] { return oneCell("<c r=\"A1048577\"><v>1</v></c>").build(); }, false},
        FailureCase{"column beyond the limit", [] { return oneCell("<c r=\"XFE1\"><v>1</v></c>").build(); }, false},
        FailureCase{"undefined custom number format", [] { return oneCell("<c r=\"A1\" s=\"1\"><v>1</v></c>", {0, 180}).build(); }, true},
        FailureCase{"cell style beyond the style table", [] { return oneCell("<c r=\"A1\" s=\"7\"><v>1</v></c>").build(); }, true}));

// ---- encoding -----------------------------------------------------------------------
// A workbook's parts are UTF-8. Bytes that are not are refused wherever they stand, with
// the message every reader of files gives for them, instead of being read as
// replacement characters.

namespace {

// The parts of `parts` with `from` replaced by `to` in the part `name`.
QByteArray withBytesReplaced(const WorkbookParts& parts, const QString& name, const QByteArray& from, const QByteArray& to)
{
    // Replaces every occurrence of from in the named part only. If the name or the bytes match
    // nothing, the package is unchanged and that case reads without error.
    QList<std::pair<QString, QByteArray>> out = parts.parts();
    for (auto& [partName, content] : out)
        if (partName == name)
            content.replace(from, to);
    return zipParts(out);
}

// One inline-string cell A1 holding the raw bytes of text, which are placed in the XML unescaped.
WorkbookParts inlineCell(const QByteArray& text)
{
    WorkbookParts parts;
    parts.sheets = {{QStringLiteral("S"), "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + text + "</t></is></c></row>"}};
    return parts;
}

} // namespace

TEST(XlsxEncodingTest, BytesThatAreNotUtf8AreRefusedInEveryPart)
{
    // The shared-string and number-format parts each get their own invalid byte, so the check must
    // run on those parts too, not only on worksheets.
    WorkbookParts shared;
    shared.sheets = {{QStringLiteral("S"), "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"}};
    shared.sharedStrings = "<si><t>No\xFF" "ak</t></si>";
    WorkbookParts styled = oneCell("<c r=\"A1\" s=\"1\"><v>1</v></c>", {0, 170});
    styled.numFmts = "<numFmt numFmtId=\"170\" formatCode=\"dd.mm.yyyy \xFF\"/>";
    // The last case takes out the 0xFF and appends an incomplete multibyte sequence after </sst>.
    // That leaves only a character cut at the very end of the part to detect.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"0xFF in a cell", inlineCell("No\xFF" "ak").build()},
        {"0xFF in a shared text", shared.build()},
        {"0xFF in the number formats", styled.build()},
        {"0xFF in a sheet's name", withBytesReplaced(inlineCell("x"), QStringLiteral("xl/workbook.xml"), "name=\"S\"",
                                                     "name=\"S\xFF\"")},
        {"a Latin-1 umlaut", inlineCell("M\xFCller").build()},
        {"an overlong slash", inlineCell("a\xC0\xAF" "b").build()},
        {"a surrogate", inlineCell("a\xED\xA0\x80" "b").build()},
        {"beyond U+10FFFF", inlineCell("a\xF4\x90\x80\x80" "b").build()},
        {"a continuation byte alone", inlineCell("a\x80" "b").build()},
        {"a character cut at the end of the part",
         withBytesReplaced(shared, QStringLiteral("xl/sharedStrings.xml"), "No\xFF" "ak</t></si></sst>",
                           "Nowak</t></si></sst>\xE2\x82")},
    };
    // Each case must throw XlsxEncodingException with the common message. A successful read or any
    // other std::exception fails only that case, and the loop goes on.
    for (const auto& c : cases) {
        try {
            const XlsxReader reader(c.bytes);
            for (int i = 0; i < reader.sheetCount(); ++i)
                reader.readRows(i, [](const XlsxRowView&) { return true; });
            ADD_FAILURE() << c.what << ": read";
        } catch (const XlsxEncodingException& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Die Datei enthält ungültige Zeichen (kein gültiges UTF-8).")) << c.what;
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.what << ": " << e.what();
        }
    }
}

// A character split between two pieces of the stream is one character; every kind of
// UTF-8 sequence is taken whole.
TEST(XlsxEncodingTest, CharactersAcrossTheReadersBufferAreRead)
{
    const QString text = QStringLiteral("Nowak ü € \U0001F600");
    // Each byte of the text once at the first boundary of the reader's 64 KiB pieces.
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\""
                            "http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData><row r=\"1\">"
                            "<c r=\"A1\" t=\"inlineStr\"><is><t>";
    const QByteArray utf8 = text.toUtf8();
    for (qsizetype at = 0; at < utf8.size(); ++at) {
        // The text begins at offset 65536 - at of the part, so byte at of the UTF-8 text is the
        // first byte after the 64 KiB boundary. At at = 0 the whole text lies after the boundary,
        // and at at = 1 its first byte lies before it.
        const qsizetype fill = 65536 - head.size() - at;
        WorkbookParts parts = inlineCell(QByteArray(fill, 'a') + utf8);
        const XlsxSheet sheet = XlsxReader(zipParts(parts.parts(), false)).readSheet(0);
        EXPECT_EQ(texts(sheet, 0).value(0), QString(fill, u'a') + text) << "split at byte " << at;
    }
    // Each sample must pass isUtf8, and also pass a fresh Utf8Checker when split at every point.
    // Splits at 0 and at the full length feed one empty piece. complete() must then report no
    // sequence left open.
    for (const char* valid : {"", "plain", "\xC3\xBC", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xEF\xBB\xBF<a/>",
                              "\xF4\x8F\xBF\xBF", "\xED\x9F\xBF"}) {
        EXPECT_TRUE(isUtf8(valid)) << valid;
        // Fed in two pieces at every point, as the stream hands them over.
        const std::string_view whole(valid);
        for (size_t split = 0; split <= whole.size(); ++split) {
            Utf8Checker checker;
            EXPECT_TRUE(checker.add(whole.substr(0, split)) && checker.add(whole.substr(split)) && checker.complete())
                << valid << " split at " << split;
        }
    }
    // Each sample must be refused by isUtf8. It is printed as hex so the failure output stays
    // readable.
    for (const char* invalid : {"\xFF", "\xC3", "\xC1\xBF", "\xE0\x9F\xBF", "\xF0\x8F\xBF\xBF", "\xF5\x80\x80\x80",
                                "\xC3\xBC\xBC"}) {
        EXPECT_FALSE(isUtf8(invalid)) << QByteArray(invalid).toHex().toStdString();
    }
}

// ---- limits -------------------------------------------------------------------------
// Crafted workbooks that would cost gigabytes or minutes are refused with a German
// message before the reader spends that; the huge ones are small files that state a
// huge size.

namespace {

// The package with a 32-bit field of one part's local and central headers changed:
// `localOffset` and `centralOffset` from the start of each header.
QByteArray withHeaderField(const QByteArray& zip, const QByteArray& partName, int localOffset, int centralOffset,
                           const std::function<std::uint32_t(std::uint32_t)>& change)
{
    // Scans every offset for a local (0x04034b50) or central (0x02014b50) header signature, so the
    // field changes in both headers of the part. A signature found by chance inside data is
    // skipped unless the name that would follow it matches.
    QByteArray out = zip;
    const auto* bytes = reinterpret_cast<const unsigned char*>(out.constData());
    for (qsizetype at = 0; at + 46 <= out.size(); ++at) {
        const std::uint32_t signature = crypto::le32(bytes + at);
        const bool local = signature == 0x04034b50;
        const bool central = signature == 0x02014b50;
        if (!local && !central)
            continue;
        // The name follows 30 fixed bytes in a local header and 46 in a central one, with its
        // length at offset 26 or 28.
        const qsizetype nameAt = at + (local ? 30 : 46);
        const int nameLength = crypto::le16(bytes + at + (local ? 26 : 28));
        if (out.mid(nameAt, nameLength) != partName)
            continue;
        const qsizetype field = at + (local ? localOffset : centralOffset);
        // change receives the field's current value, so a function of it, such as a flipped
        // checksum or a halved size, is applied to each header on its own.
        crypto::putLe32(reinterpret_cast<unsigned char*>(out.data()) + field, change(crypto::le32(bytes + field)));
    }
    return out;
}

// The package with the unpacked size of one part stated as `size` (its data stay as
// they are).
QByteArray withStatedSize(const QByteArray& zip, const QByteArray& partName, std::uint32_t size)
{
    // Offset 22 of the local header and 24 of the central header hold the unpacked size.
    return withHeaderField(zip, partName, 22, 24, [size](std::uint32_t) { return size; });
}

// Returns the ImportException message, or "(read)" when every sheet streams without one.
// Exceptions of other types propagate and fail the test.
QString readFailure(const QByteArray& bytes)
{
    try {
        const XlsxReader reader(bytes);
        for (int i = 0; i < reader.sheetCount(); ++i)
            reader.readRows(i, [](const XlsxRowView&) { return true; });
    } catch (const ImportException& e) {
        return e.message();
    }
    return QStringLiteral("(read)");
}

// Reserves the full size up front so that millions of appends do not reallocate.
QByteArray repeated(const QByteArray& item, qsizetype count)
{
    QByteArray out;
    out.reserve(item.size() * count);
    for (qsizetype i = 0; i < count; ++i)
        out += item;
    return out;
}

// %1 takes the reason the test expects, such as the part and the limit it exceeds.
const QString kTooLarge = QStringLiteral("Die Datei ist zu groß für eine Mitglieder-Arbeitsmappe (%1). Bitte nur die "
                                         "Mitgliederliste als .xlsx speichern und erneut importieren.");

} // namespace

TEST(XlsxLimitsTest, PartsStatingHugeSizesAreRefusedBeforeTheyAreRead)
{
    const QByteArray workbook = oneCell("<c r=\"A1\"><v>1</v></c>").build();
    // 1 GiB is stated for the styles, above the 64 MB the message names for that part.
    EXPECT_EQ(readFailure(withStatedSize(workbook, "xl/styles.xml", 1u << 30)),
              kTooLarge.arg(QStringLiteral("xl/styles.xml ist entpackt größer als 64 MB")));
    // A size just under 4 GiB stated for the worksheet is refused against its larger 1536 MB
    // limit.
    EXPECT_EQ(readFailure(withStatedSize(workbook, "xl/worksheets/sheet1.xml", 0xFFFFFF00u)),
              kTooLarge.arg(QStringLiteral("xl/worksheets/sheet1.xml ist entpackt größer als 1536 MB")));
    // 100 MiB is stated for workbook.xml, whose limit is 16 MB.
    EXPECT_EQ(readFailure(withStatedSize(workbook, "xl/workbook.xml", 100u << 20)),
              kTooLarge.arg(QStringLiteral("xl/workbook.xml ist entpackt größer als 16 MB")));
    // Sizes a real workbook states are read as before.
    EXPECT_EQ(readFailure(withStatedSize(workbook, "xl/styles.xml", 10u << 20)), QStringLiteral("(read)"));
}

TEST(XlsxLimitsTest, OneRowOfMoreCellsThanAWorksheetHasColumns)
{
    // Cells that repeat the column would let one row grow without end.
    WorkbookParts parts;
    // 16,385 cells, one more than the 16,384 columns of a worksheet, all naming A1. A repeated
    // reference must not let the row escape the count.
    parts.sheets = {{QStringLiteral("S"), "<row r=\"1\">" + repeated("<c r=\"A1\"/>", 16385) + "</row>"}};
    const QString failure = readFailure(parts.build());
    EXPECT_TRUE(failure.startsWith(QStringLiteral("Die Datei ist zu groß für eine Mitglieder-Arbeitsmappe (mehr als")))
        << failure.toStdString();
    EXPECT_TRUE(failure.contains(QStringLiteral("Zellen in Zeile 1)"))) << failure.toStdString();
    // 16,384 cells without r fill columns A to XFD exactly, and must read.
    parts.sheets = {{QStringLiteral("S"), "<row r=\"1\">" + repeated("<c/>", 16384) + "</row>"}};
    EXPECT_EQ(readFailure(parts.build()), QStringLiteral("(read)"));
}

TEST(XlsxLimitsTest, MoreSharedTextsThanAMemberListHas)
{
    // Eight million empty texts are 40 MB of XML in a file of a few hundred kilobytes.
    WorkbookParts parts;
    parts.sheets = {{QStringLiteral("S"), "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"}};
    // One past eight million empty items. The failure must mention distinct texts.
    parts.sharedStrings = repeated("<si/>", 8'000'001);
    const QString failure = readFailure(parts.build());
    EXPECT_TRUE(failure.contains(QStringLiteral("verschiedene Texte"))) << failure.toStdString();
}

TEST(XlsxLimitsTest, StylesAreReadForTheirNumberFormatsOnly)
{
    // Streamed rather than held as a document: sections the reader does not use,
    // however long, cost no memory; a format defined after the styles still counts.
    WorkbookParts parts = oneCell("<c r=\"A1\" s=\"1\"><v>29358</v></c>", {0, 170});
    parts.numFmts = "<numFmt numFmtId=\"170\" formatCode=\"dd.mm.yyyy\"/>";
    EXPECT_EQ(firstCellText(parts), QStringLiteral("1980-05-17T00:00:00.000Z"));
    QList<std::pair<QString, QByteArray>> files = parts.parts();
    for (auto& [name, content] : files) {
        // The fonts section is long and numFmts comes after cellXfs. Format 170 is therefore
        // defined only after the style that uses it, and must still apply.
        if (name == QLatin1String("xl/styles.xml"))
            content = "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><fonts>"
                + repeated("<font><b/></font>", 100000)
                + "</fonts><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"170\"/></cellXfs><numFmts>"
                  "<numFmt numFmtId=\"170\" formatCode=\"dd.mm.yyyy\"/></numFmts></styleSheet>";
    }
    const XlsxReader reader(zipParts(files));
    EXPECT_EQ(reader.readSheet(0).row(0).at(0)->toText(), QStringLiteral("1980-05-17T00:00:00.000Z"));
}

// ---- the streaming paths --------------------------------------------------------------
// Cells of every kind side by side, over rows enough that the worksheet crosses the
// reader's buffer many times, at every place of a tag: each cell's text is its own
// until the row is handed over.

namespace {

struct MixedSheet {
    // Rows of nine cells each, in columns A to I.
    QByteArray sheetData;
    QByteArray sharedStrings;
    std::vector<QStringList> expected; // text form per row
};

// Where a part's data start in a package, and their size.
struct PartData {
    // -1 when locatePart finds no matching local header.
    qsizetype data = -1;
    qsizetype compressedSize = 0;
};

// Returns the first local header with the given name: its data start after 30 bytes, the name and
// the extra field, and its size comes from the compressed-size field at offset 18. Only local
// headers are looked at.
PartData locatePart(const QByteArray& zip, const QByteArray& partName)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(zip.constData());
    for (qsizetype at = 0; at + 30 <= zip.size(); ++at) {
        if (crypto::le32(bytes + at) != 0x04034b50)
            continue;
        const int nameLength = crypto::le16(bytes + at + 26);
        if (zip.mid(at + 30, nameLength) != partName)
            continue;
        return {at + 30 + nameLength + crypto::le16(bytes + at + 28), qsizetype(crypto::le32(bytes + at + 18))};
    }
    return {};
}

MixedSheet mixedSheet(int rows)
{
    MixedSheet m;
    const int texts = 50;
    for (int i = 0; i < texts; ++i)
        m.sharedStrings += "<si><t>geteilt " + QByteArray::number(i) + QByteArray(i % 7, 'x') + "</t></si>";
    QRandomGenerator random(11);
    for (int r = 0; r < rows; ++r) {
        const QByteArray n = QByteArray::number(r + 1);
        // Digits that do not repeat keep the compressed worksheet large.
        const QByteArray inlineText = "eingebettet " + n + QByteArray(r % 37, 'y') + " "
            + QByteArray::number(random.generate64());
        QByteArray row = "<row r=\"" + n + "\">";
        row += "<c r=\"A" + n + "\" t=\"s\"><v>" + QByteArray::number(r % texts) + "</v></c>";
        row += "<c r=\"B" + n + "\" t=\"inlineStr\"><is><t>" + inlineText + "</t></is></c>";
        row += "<c r=\"C" + n + "\"><v>" + QByteArray::number(r * 3) + "</v></c>";
        row += "<c r=\"D" + n + "\" t=\"str\"><f>B" + n + "</f><v>" + inlineText + "!</v></c>";
        row += "<c r=\"E" + n + "\" t=\"b\"><v>" + QByteArray::number(r % 2) + "</v></c>";
        row += "<c r=\"F" + n + "\" t=\"e\"><v>#DIV/0!</v></c>";
        row += "<c r=\"G" + n + "\"><v>kein Wert " + n + "</v></c>"; // text where a number belongs
        row += "<c r=\"H" + n + "\" t=\"inlineStr\"><is><r><t>a&amp;</t></r><r><t>" + n + "</t></r></is></c>";
        row += "<c r=\"I" + n + "\" t=\"s\"><v>" + QByteArray::number((r * 7) % texts) + "</v></c>";
        row += "</row>";
        m.sheetData += row;
        // Expected text per column. Column D is the inline text with "!", and G's non-numeric
        // value comes back verbatim.
        m.expected.push_back({QStringLiteral("geteilt %1").arg(r % texts) + QString(r % texts % 7, u'x'),
                              QString::fromUtf8(inlineText), QString::number(r * 3),
                              QString::fromUtf8(inlineText) + u'!', r % 2 ? QStringLiteral("true") : QStringLiteral("false"),
                              QStringLiteral("#DIV/0!"), QStringLiteral("kein Wert %1").arg(r + 1),
                              QStringLiteral("a&%1").arg(r + 1),
                              QStringLiteral("geteilt %1").arg(r * 7 % texts) + QString(r * 7 % texts % 7, u'x')});
    }
    return m;
}

} // namespace

TEST(XlsxStreamingTest, CellsOfEveryKindAcrossManyBufferBoundaries)
{
    // About 6 MB of worksheet, over 1 MB deflated: unpacked ahead of the reading.
    const MixedSheet m = mixedSheet(20000);
    WorkbookParts parts;
    parts.sheets = {{QStringLiteral("S"), m.sheetData}};
    parts.sharedStrings = m.sharedStrings;
    // Deflated and stored packages must give the same rows.
    for (const bool deflate : {true, false}) {
        const QByteArray zip = zipParts(parts.parts(), deflate);
        if (deflate) {
            // Makes sure the deflated worksheet is large enough to test the path the comment above
            // describes. Otherwise the test stops here.
            ASSERT_GT(locatePart(zip, "xl/worksheets/sheet1.xml").compressedSize, 1 << 20);
        }
        const XlsxReader reader(zip);
        std::vector<QStringList> seen;
        // Collects each cell's text inside the callback, while the row is being handed over.
        reader.readRows(0, [&](const XlsxRowView& row) {
            QStringList texts;
            for (const XlsxCellView& cell : row.cells)
                texts.append(cell.toText());
            seen.push_back(texts);
            return true;
        });
        ASSERT_EQ(seen.size(), m.expected.size()) << (deflate ? "deflated" : "stored");
        for (size_t r = 0; r < seen.size(); ++r)
            ASSERT_EQ(seen[r], m.expected[r]) << "row " << r + 1 << (deflate ? " deflated" : " stored");
        // Reading stopped early ends the unpacking that ran ahead of it.
        int rowsSeen = 0;
        // Stops after three rows. The same reader is used again, so the full read above must leave
        // it ready for another one.
        reader.readRows(0, [&](const XlsxRowView&) { return ++rowsSeen < 3; });
        EXPECT_EQ(rowsSeen, 3);
    }
}

TEST(XlsxStreamingTest, TagsAndTextsLongerThanTheReadersBuffer)
{
    // An attribute of 100,000 characters with '>' inside its quotes, a text of 200,000
    // characters, then cells as usual.
    const QByteArray longValue = QByteArray(50000, 'a') + "> <c>" + QByteArray(50000, 'b');
    const QByteArray longText = QByteArray(200000, 'z');
    WorkbookParts parts;
    // The > and <c> inside the quoted attribute value must neither end the tag nor start a cell,
    // and the 200,000-character text must come back whole.
    parts.sheets = {{QStringLiteral("S"), "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\" x:note=\"" + longValue
                                              + "\"><is><t>kurz</t></is></c><c r=\"B1\" t=\"inlineStr\"><is><t>"
                                              + longText + "</t></is></c></row><row r=\"2\"><c r=\"A2\"><v>2</v></c></row>"}};
    const XlsxSheet sheet = XlsxReader(parts.build()).readSheet(0);
    ASSERT_EQ(sheet.rowCount(), 2);
    // All 'z', so Latin-1 and UTF-8 give the same QString.
    EXPECT_EQ(texts(sheet, 0), QStringList({QStringLiteral("kurz"), QString::fromLatin1(longText)}));
    // Row 2 is padded to the two columns of row 1.
    EXPECT_EQ(texts(sheet, 1), list({"2", "-"}));
}

TEST(XlsxStreamingTest, StatedCountOfSharedTextsIsOnlyAHint)
{
    // A count that is too small, one of four billion and one that is no number must all be
    // ignored. Index 2 must still give the third text.
    for (const QByteArray& count : {QByteArray("1"), QByteArray("4000000000"), QByteArray("x")}) {
        WorkbookParts parts;
        parts.sheets = {{QStringLiteral("S"), "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>2</v></c></row>"}};
        parts.sharedStrings = "<si><t>eins</t></si><si><t>zwei</t></si><si><t>drei</t></si>";
        auto files = parts.parts();
        for (auto& [name, content] : files)
            if (name == u"xl/sharedStrings.xml")
                content.replace("<sst ", "<sst uniqueCount=\"" + count + "\" ");
        EXPECT_EQ(texts(XlsxReader(zipParts(files)).readSheet(0), 0), list({"drei"})) << count.toStdString();
    }
}

// ---- damaged parts -------------------------------------------------------------------

TEST(XlsxDamagedPartTest, BrokenPartDataIsRefused)
{
    const MixedSheet m = mixedSheet(5000); // a worksheet unpacked ahead of its reading
    WorkbookParts parts;
    parts.sheets = {{QStringLiteral("S"), m.sheetData}};
    parts.sharedStrings = m.sharedStrings;
    const QByteArray sheetPart = "xl/worksheets/sheet1.xml";
    const QByteArray textsPart = "xl/sharedStrings.xml";
    const auto read = [](const QByteArray& bytes) {
        const XlsxReader reader(bytes);
        reader.readRows(0, [](const XlsxRowView&) { return true; });
    };
    // XOR with a fixed pattern changes any checksum value.
    const auto wrongChecksum = [](std::uint32_t crc) { return crc ^ 0x5A5A5A5Au; };
    for (const bool deflate : {true, false}) {
        const QByteArray zip = zipParts(parts.parts(), deflate);
        const char* const mode = deflate ? " deflated" : " stored";
        // The checksum is compared when a part has been read to its end, as the shared
        // texts are; the worksheet is read up to the end of its cells only.
        EXPECT_THROW(read(withHeaderField(zip, textsPart, 14, 16, wrongChecksum)), XlsxDamagedException) << mode;
        EXPECT_NO_THROW(read(withHeaderField(zip, sheetPart, 14, 16, wrongChecksum))) << mode;
        // Half the data: a deflate stream ending before its last block, stored data
        // whose checksum does not match.
        EXPECT_THROW(read(withHeaderField(zip, textsPart, 18, 20, [](std::uint32_t size) { return size / 2; })),
                     XlsxDamagedException)
            << mode;
        // The halved worksheet is checked only when deflated.
        if (deflate) {
            EXPECT_THROW(read(withHeaderField(zip, sheetPart, 18, 20, [](std::uint32_t size) { return size / 2; })),
                         XlsxDamagedException);
            // A flipped bit gives data zlib refuses or a worksheet that is no XML.
            const PartData part = locatePart(zip, sheetPart);
            ASSERT_GT(part.compressedSize, 100);
            QByteArray flipped = zip;
            // Flips bit 4 of the byte in the middle of the worksheet's compressed data.
            flipped[part.data + part.compressedSize / 2] = char(flipped[part.data + part.compressedSize / 2] ^ 0x10);
            EXPECT_THROW(read(flipped), XlsxFormatException);
        }
    }
}
