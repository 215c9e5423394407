// What member data can put into a PDF: a header taller than the page, a NUL inside a
// field's value, and letters the embedded font lacks (Arabic, Hebrew, emoji) in a
// field, whose appearance must show them as the page's texts do.

#include "export/export_test_support.h"
#include "formats/pdf/pdf_writer.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

#include <podofo/podofo.h>

#include <gtest/gtest.h>

using namespace tavrel;
using namespace tavrel::pdf;
using namespace tavrel::testing;

namespace {


const QString kArabic = QStringLiteral("\u0645\u062D\u0645\u062F \u0639\u0644\u064A");
const QString kHebrew = QStringLiteral("\u05E9\u05DC\u05D5\u05DD");
const QString kEmoji = QStringLiteral("\U0001F600\U0001F44D");

// Builds one A4 portrait section with 40-point margins, the embedded font and a small footer, so
// header, body and footer all share the height of each page.
Document onePage(Blocks header, Blocks body)
{
    Document doc;
    doc.theme = robotoTheme();
    Section& section = doc.addSection(PageFrame::a4Portrait(40));
    section.header = std::move(header);
    section.footer = Footer::texts(QStringLiteral("Fußzeile"), QString(), TextStyle::ofSize(8));
    section.body = std::move(body);
    return doc;
}

} // namespace

// Two hundred header lines are more than a page can hold; the body must still get room, which
// shows in the table's sixty rows running past the first page.
TEST(PdfHostileText, HeaderTallerThanThePageLeavesTheBodyRoomToFlow)
{
    Blocks header;
    for (int i = 0; i < 200; ++i)
        header.push_back(text(QStringLiteral("Kopf %1").arg(i)));
    Table table;
    for (int i = 0; i < 60; ++i)
        table.rows.push_back({{cell(QStringLiteral("Zeile %1").arg(i))}, std::nullopt, 0});
    LayoutReport report;
    const QByteArray bytes = writePdf(onePage(header, {pdf::table(table)}), &report);
    ASSERT_GT(report.pageCount, 1) << "the body flows over further pages";

    // Everything from here on needs pdftotext; the test is skipped when the tool is not installed.
    SKIP_WITHOUT_TOOL(kPdftotext);
    QTemporaryDir dir;
    const ToolRun run = runTool(kPdftotext, {QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                             writeTemp(dir, QStringLiteral("kopf.pdf"), bytes), QStringLiteral("-")});
    ASSERT_EQ(run.exitCode, 0);
    // pdftotext keeps only what lies on a page: every row of the body is there, the
    // header is shortened.
    const QString shown = QString::fromUtf8(run.output);
    // The newline after each label stops "Zeile 1" from matching inside "Zeile 10", so each of the
    // sixty rows is checked on its own.
    for (int i = 0; i < 60; ++i)
        EXPECT_TRUE(shown.contains(QStringLiteral("Zeile %1\n").arg(i))) << i;
    // The first header line fits on the page; the last one lies beyond it and is cut off.
    EXPECT_TRUE(shown.contains(QStringLiteral("Kopf 0\n")));
    EXPECT_FALSE(shown.contains(QStringLiteral("Kopf 199")));
}

TEST(PdfHostileText, FieldValueKeepsItsNul)
{
    // The NUL is in the middle of the value, so any step that treated the value as a C string
    // would keep only "Anna".
    const QString value = QStringLiteral("Anna") + QChar(0) + QStringLiteral("Müller");
    const QByteArray bytes = writePdf(onePage({}, {field({QStringLiteral("name_0"), value, 10, 0, false}, 200, 16)}));
    SKIP_WITHOUT_TOOL(kQpdf);
    QTemporaryDir dir;
    // qpdf's JSON output, limited to the acroform key, lists every form field together with its
    // decoded value.
    const ToolRun run = runTool(kQpdf, {QStringLiteral("--json"), QStringLiteral("--json-key=acroform"),
                                        writeTemp(dir, QStringLiteral("nul.pdf"), bytes)});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QJsonArray fields =
        QJsonDocument::fromJson(run.output).object().value(QStringLiteral("acroform")).toObject().value(QStringLiteral("fields")).toArray();
    ASSERT_EQ(fields.size(), 1);
    // qpdf puts "u:" before values it decoded as Unicode; after that prefix, the value must match
    // the whole original text.
    EXPECT_EQ(fields[0].toObject().value(QStringLiteral("value")).toString(), QStringLiteral("u:") + value)
        << "the whole value, not cut at the NUL";
}

// The appearance of each field shows its letters: the PDF is drawn from its own
// appearances (as a viewer does that does not make them anew) and the field's
// rectangle must hold ink.
TEST(PdfHostileText, FieldAppearancesShowArabicHebrewAndEmoji)
{
    // The mixed entry puts the Turkish name in Latin script next to Arabic, so both scripts share
    // one field.
    const QList<std::pair<QString, QString>> values{{QStringLiteral("arabisch"), kArabic},
                                                    {QStringLiteral("hebraeisch"), kHebrew},
                                                    {QStringLiteral("emoji"), kEmoji},
                                                    {QStringLiteral("gemischt"), kTurkishName + QLatin1Char(' ') + kArabic}};
    Blocks body;
    for (const auto& [name, value] : values) {
        body.push_back(field({name, value, 12, 0, false}, 260, 20));
        body.push_back(spacer(20));
    }
    // The last flag makes this field multi-line; it is 60 points high, enough for both lines of
    // the value.
    body.push_back(field({QStringLiteral("mehrzeilig"), kHebrew + QLatin1Char('\n') + kArabic, 12, 0, true}, 260, 60));
    LayoutReport report;
    QByteArray bytes = writePdf(onePage({}, body), &report);

    // The same file without NeedAppearances: the appearances as written are drawn.
    {
        // Once NeedAppearances is false, a renderer must use the stored appearance streams instead
        // of building new ones, so an empty or wrong appearance would show up as a blank field.
        PoDoFo::PdfMemDocument doc;
        doc.LoadFromBuffer(bytes.constData(), long(bytes.size()));
        PoDoFo::PdfObject* form = doc.GetCatalog()->GetIndirectKey(PoDoFo::PdfName("AcroForm"));
        ASSERT_NE(form, nullptr);
        form->GetDictionary().AddKey(PoDoFo::PdfName("NeedAppearances"), PoDoFo::PdfObject(false));
        PoDoFo::PdfRefCountedBuffer buffer;
        PoDoFo::PdfOutputDevice device(&buffer);
        doc.Write(&device);
        // The buffer can be larger than the data written into it, so only the device's length is
        // copied.
        bytes = QByteArray(buffer.GetBuffer(), qsizetype(device.GetLength()));
    }
    SKIP_WITHOUT_TOOL(kPdftoppm);
    QTemporaryDir dir;
    const QString path = writeTemp(dir, QStringLiteral("schriften.pdf"), bytes);
    // qpdf is optional here; when it is installed, it checks that the rewritten file is still well
    // formed.
    if (toolInstalled(kQpdf)) {
        const ToolRun check = runTool(kQpdf, {QStringLiteral("--check"), path});
        EXPECT_EQ(check.exitCode, 0) << check.output.toStdString();
    }
    const QString prefix = dir.filePath(QStringLiteral("seite"));
    // At 72 dpi one pixel equals one PDF point, so the report's field rectangles can be used as
    // pixel coordinates. With -singlefile only the first page is rendered, to prefix.png with no
    // page number in the name.
    const ToolRun run = runTool(kPdftoppm, {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                                            QStringLiteral("-singlefile"), path, prefix});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QImage page(prefix + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    for (const PlacedField& placed : report.fields) {
        int ink = 0;
        // Report rectangles are measured from the top of the page, as image rows are. Clipping to
        // the image keeps the pixel loop from reading outside it.
        const QRect area = placed.rect.toAlignedRect().intersected(page.rect());
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                ink += qGray(page.pixel(x, y)) < 128;
        // More than fifteen dark pixels must lie inside the rectangle, so a few stray pixels do
        // not count as a shown value.
        EXPECT_GT(ink, 15) << placed.field.name.toStdString() << " shows its value";
    }
}
