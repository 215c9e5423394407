// The workbook writer: what our reader and openpyxl find in its files, the writer's
// limits as German failures, and a protected workbook that msoffcrypto-tool opens.

#include "core/exceptions.h"
#include "domain/export/exporter_base.h"
#include "export/export_test_support.h"
#include "formats/office_crypto.h"
#include "formats/xlsx_reader.h"
#include "formats/xlsx_writer.h"

#include <gtest/gtest.h>

#include <QJsonArray>

#include <limits>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// Builds the shared test workbook through the exporter: a header whose third title is empty, a
// green header fill, and three rows handed out by index through the callback.
QByteArray sampleWorkbook()
{
    // The third row holds text that looks like a formula, a line break and a control character.
    // The numbers 25.0 and 40.0 come back without a decimal point in both readers.
    const QList<QList<WorkbookValue>> rows{
        {QStringLiteral("100"), kPolishName, QStringLiteral(""), 25.0},
        {QStringLiteral("200"), kTurkishName, QStringLiteral("Straße 1"), 40.0},
        {QStringLiteral("=1+1"), QStringLiteral("Zeile\nzwei"), QStringLiteral("Steuerzeichen \x01 weg?"), 0.5},
    };
    return ExporterBase::writeWorkbook(QStringLiteral("Jubilare 2025"),
                                       {QStringLiteral("Nr."), QStringLiteral("Name"), QString(), QStringLiteral("Jahre")},
                                       QColor(0x4C, 0xAF, 0x50), rows.size(), [&](qsizetype i) { return rows[i]; });
}

// openpyxl's view of the first sheet: title, then per cell of the first row "value|bold|fill",
// then the values of the other rows.
const char* const kOpenpyxlDump = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.active
print(ws.title)
for c in ws[1]:
    print('%s|%s|%s' % (c.value, c.font.b, c.fill.fgColor.rgb))
for row in ws.iter_rows(min_row=2, values_only=True):
    print(repr(row))
)";

// Runs the dump script with the system Python. It uses EXPECT rather than ASSERT because gtest's
// ASSERT macros need a function returning void, and the caller checks the line count afterwards.
QStringList openpyxlDump(const QString& path)
{
    const ToolRun run = runTool(kSystemPython, {QStringLiteral("-c"), QString::fromLatin1(kOpenpyxlDump), path});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    // The output is trimmed before splitting, so a final newline adds no empty line.
    return QString::fromUtf8(run.output).trimmed().split(QLatin1Char('\n'));
}

bool openpyxlInstalled()
{
    // Python alone is not enough: the import of openpyxl must succeed too, judged by its exit
    // code.
    return toolInstalled(kSystemPython)
        && runTool(kSystemPython, {QStringLiteral("-c"), QStringLiteral("import openpyxl")}).exitCode == 0;
}

} // namespace

TEST(WorkbookWriter, OurReaderFindsTextAndNumbersInOrder)
{
    const QByteArray bytes = sampleWorkbook();
    XlsxReader reader(bytes);
    const auto sheets = reader.sheetNames();
    ASSERT_EQ(sheets, QStringList({QStringLiteral("Jubilare 2025")}));
    QList<QStringList> rows;
    // Each row is laid into four prefilled slots by column, so a missing cell stays an empty text
    // and any column past the fourth is dropped.
    reader.readRows(0, [&](const XlsxRowView& row) {
        QStringList cells(4);
        for (const XlsxCellView& cell : row.cells)
            if (cell.column < 4)
                cells[cell.column] = cell.toText();
        rows << cells;
        return true;
    });
    // Four rows: the header plus the three data rows of sampleWorkbook.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], QStringList({QStringLiteral("Nr."), QStringLiteral("Name"), QString(), QStringLiteral("Jahre")}));
    // The empty text of the first row reads back as an empty cell, and 25.0 reads back as "25".
    EXPECT_EQ(rows[1], QStringList({QStringLiteral("100"), kPolishName, QString(), QStringLiteral("25")}));
    EXPECT_EQ(rows[3][0], QStringLiteral("=1+1")) << "a text that looks like a formula stays text";
}

TEST(WorkbookWriter, OpenpyxlReadsBoldFilledHeaderAndValues)
{
    if (!openpyxlInstalled())
        GTEST_SKIP() << "openpyxl not installed";
    QTemporaryDir dir;
    const QStringList dump = openpyxlDump(writeTemp(dir, QStringLiteral("liste.xlsx"), sampleWorkbook()));
    // Eight lines: the title, one line for each of the four header cells, then one tuple for each
    // of the three data rows. dump[2] is Name, and dump[7], the third row, is not checked.
    ASSERT_EQ(dump.size(), 8) << dump.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(dump[0], QStringLiteral("Jubilare 2025"));
    EXPECT_EQ(dump[1], QStringLiteral("Nr.|True|FF4CAF50"));
    EXPECT_EQ(dump[3], QStringLiteral("None|True|FF4CAF50")) << "an empty header keeps its fill";
    EXPECT_EQ(dump[4], QStringLiteral("Jahre|True|FF4CAF50"));
    // None stands for the empty text of the first row. 25 without quotes shows that the value came
    // back as a number, not as text.
    EXPECT_EQ(dump[5], QStringLiteral("('100', '%1', None, 25)").arg(kPolishName));
    EXPECT_EQ(dump[6], QStringLiteral("('200', '%1', 'Straße 1', 40)").arg(kTurkishName));
}

TEST(WorkbookWriter, LimitsAreGermanFailures)
{
    {
        WorkbookWriter writer;
        // Square brackets are not allowed in a sheet name, so addSheet refuses this one before any
        // row is written.
        EXPECT_THROW(writer.addSheet(QStringLiteral("Jubilare [2025]")), ExportException);
    }
    {
        WorkbookWriter writer;
        writer.addSheet(QStringLiteral("Liste"));
        try {
            // 40,000 characters exceed the 32,767 a cell may hold; the message gives that limit
            // with a German thousands point.
            writer.writeRow({QString(40000, QLatin1Char('x'))});
            FAIL() << "a text beyond a cell's limit is refused";
        } catch (const ExportException& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("32.767 Zeichen")));
        }
    }
    {
        WorkbookWriter writer;
        writer.addSheet(QStringLiteral("Liste"));
        EXPECT_THROW(writer.writeRow({std::numeric_limits<double>::quiet_NaN()}), ExportException);
    }
    {
        WorkbookWriter writer;
        writer.addSheet(QStringLiteral("Leer"));
        // Even without rows the result starts with the ZIP signature "PK". A second finish on the
        // same writer throws.
        const QByteArray bytes = writer.finish();
        EXPECT_TRUE(bytes.startsWith("PK")) << "a sheet without rows is still a workbook";
        EXPECT_THROW(writer.finish(), ExportException);
    }
}

TEST(WorkbookWriter, ProtectedWorkbookOpensInMsoffcryptoAndOpenpyxl)
{
    if (!toolInstalled(kMsoffcryptoTool) || !openpyxlInstalled())
        GTEST_SKIP() << "msoffcrypto-tool or openpyxl not installed";
    QTemporaryDir dir;
    const QString password = QStringLiteral(" Geheim 123 ");
    OfficeEncryptionOptions cheap;
    // The spin count sets the hashing rounds of the key derivation, and 1000 keeps this test fast.
    cheap.spinCount = 1000;
    const QString locked = writeTemp(dir, QStringLiteral("geschuetzt.xlsx"), encryptOfficeFile(sampleWorkbook(), password, cheap));
    const QString opened = dir.filePath(QStringLiteral("offen.xlsx"));
    // The trimmed password must fail first, which shows that the blanks at both ends belong to the
    // key. The run with the password as typed then writes the opened copy.
    const ToolRun wrong = runTool(kMsoffcryptoTool, {QStringLiteral("-p"), password.trimmed(), locked, opened});
    EXPECT_NE(wrong.exitCode, 0) << "the password counts as typed, blanks included";
    const ToolRun run = runTool(kMsoffcryptoTool, {QStringLiteral("-p"), password, locked, opened});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QStringList dump = openpyxlDump(opened);
    ASSERT_GE(dump.size(), 2);
    EXPECT_EQ(dump[1], QStringLiteral("Nr.|True|FF4CAF50"));
}

// Member texts reach every cell: whatever they hold, the workbook stays valid XML and
// each text comes back exactly through our reader (a lone surrogate, which has no
// UTF-8 form, as U+FFFD).
TEST(WorkbookWriter, EveryTextComesBackExactly)
{
    // Each text is paired with what should come back. A null expectation means the text itself,
    // and only the lone surrogate 0xD800 expects a replacement character.
    const QList<std::pair<QString, QString>> texts{
        {QStringLiteral("Ende\uFFFF"), {}},
        {QStringLiteral("\uFFFEAnfang"), {}},
        {QStringLiteral("_x0041_"), {}},
        {QStringLiteral("_x005F_ und _x005f_"), {}},
        {QStringLiteral("a_x00e4_b_X0041_"), {}},
        {QStringLiteral("Name") + QChar(0) + QStringLiteral("Müller"), {}},
        {QString(QChar(0)), {}},
        {QStringLiteral("Zeile\r\nzwei\rdrei"), {}},
        {QStringLiteral("Tab\tund\u0001Steuer\u001F"), {}},
        {QStringLiteral("  Leerzeichen  "), {}},
        {QStringLiteral("😀 Grüße \u05E9\u05DC\u05D5\u05DD"), {}},
        {QString(QChar(0xD800)) + QStringLiteral("x"), QStringLiteral("\uFFFDx")},
    };
    QStringList headers;
    QList<WorkbookValue> row;
    // Every text is written twice, once as a header and once as a data cell, so both kinds of cell
    // are checked at the same column.
    for (const auto& [text, expected] : texts) {
        headers << text;
        row << text;
    }
    const QByteArray bytes = ExporterBase::writeWorkbook(QStringLiteral("Liste"), headers, QColor(0x4C, 0xAF, 0x50), 1,
                                                         [&](qsizetype) { return row; });
    XlsxReader reader(bytes);
    QList<QStringList> rows;
    reader.readRows(0, [&](const XlsxRowView& r) {
        // Cells are placed by their column, so a text that shifted or vanished would show up at
        // the wrong index.
        QStringList cells(texts.size());
        for (const XlsxCellView& cell : r.cells)
            cells[cell.column] = cell.toText();
        rows << cells;
        return true;
    });
    ASSERT_EQ(rows.size(), 2);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString expected = texts[i].second.isNull() ? texts[i].first : texts[i].second;
        EXPECT_EQ(rows[0][i], expected) << "header " << i;
        EXPECT_EQ(rows[1][i], expected) << "cell " << i;
    }

    if (!openpyxlInstalled())
        GTEST_SKIP() << "openpyxl not installed";
    // Another reader finds well-formed XML with every cell in its place. (openpyxl
    // hands out inline texts as they stand in the file, escapes included.)
    QTemporaryDir dir;
    const QString path = writeTemp(dir, QStringLiteral("feindlich.xlsx"), bytes);
    const ToolRun run = runTool(kSystemPython, {QStringLiteral("-c"), QStringLiteral(R"(
import sys, json, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
print(json.dumps([[c.value for c in row] for row in ws.iter_rows()]))
)"), path});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    // The script prints the sheet as one JSON array of rows, which must hold two rows with one
    // entry per text.
    const QJsonArray sheet = QJsonDocument::fromJson(run.output).array();
    ASSERT_EQ(sheet.size(), 2);
    ASSERT_EQ(sheet[1].toArray().size(), texts.size());
    // Only entries 9 and 10 are compared with openpyxl: the text with blanks at both ends and the
    // emoji with Hebrew. They hold neither control characters nor _xHHHH_ patterns, so openpyxl's
    // reading as stored matches them.
    EXPECT_EQ(sheet[1].toArray()[9].toString(), texts[9].first);
    EXPECT_EQ(sheet[1].toArray()[10].toString(), texts[10].first);
}

TEST(WorkbookWriter, SheetNamesXmlCannotCarryAreRefusedInGerman)
{
    // Each of these names is refused: empty, blanks only, a control character, a line break,
    // U+FFFF, a lone low surrogate, square brackets, and 32 characters, one more than the 31 a
    // sheet name may have.
    const QStringList names{QString(), QStringLiteral("   "), QStringLiteral("Liste\u0001"), QStringLiteral("Zeile\nzwei"),
                            QStringLiteral("Ende\uFFFF"), QString(QChar(0xDC00)), QStringLiteral("Jubilare [2025]"),
                            QString(32, QLatin1Char('x'))};
    for (const QString& name : names) {
        // A fresh writer for every name keeps one refusal from affecting the next attempt.
        WorkbookWriter writer;
        try {
            writer.addSheet(name);
            ADD_FAILURE() << "accepted: " << name.toStdString();
        } catch (const ExportException& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Ungültiger Name eines Tabellenblatts"))) << e.message().toStdString();
        }
    }
    WorkbookWriter writer;
    // A name with an en dash and umlauts is accepted, so the refusals above come from the naming
    // rules, not from characters beyond ASCII.
    writer.addSheet(QStringLiteral("Jubilare 2025 – Übersicht"));
    EXPECT_TRUE(writer.finish().startsWith("PK"));
}
