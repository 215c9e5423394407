// A document of several pages with a repeated header, a wrapped table and two form
// fields, checked by tools that are not ours: qpdf, pdffonts, pdftotext, pdftoppm.
// Each check is skipped when its tool is not installed.

#include "export/export_test_support.h"
#include "formats/pdf/pdf_writer.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace tavrel;
using namespace tavrel::testing;

namespace {


class PdfOutsideChecks : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The directory holds probe.pdf and, later, the PNG pages that pdftoppm renders. It is
        // freed only after the path string that points into it.
        s_dir = new QTemporaryDir;
        s_report = new pdf::LayoutReport;
        // writePdf fills the report while it writes, so pageCount and pageTexts describe exactly
        // the bytes saved as probe.pdf for every test of the suite.
        s_path = new QString(writeTemp(*s_dir, QStringLiteral("probe.pdf"), pdf::writePdf(sampleDocument(), s_report)));
    }
    static void TearDownTestSuite()
    {
        delete s_path;
        delete s_report;
        delete s_dir;
    }
    static QTemporaryDir* s_dir;
    static pdf::LayoutReport* s_report;
    static QString* s_path;
};

QTemporaryDir* PdfOutsideChecks::s_dir = nullptr;
pdf::LayoutReport* PdfOutsideChecks::s_report = nullptr;
QString* PdfOutsideChecks::s_path = nullptr;

} // namespace

TEST_F(PdfOutsideChecks, DocumentHasSeveralPagesWithTheHeaderOnEach)
{
    // This check needs no outside tool: the layout report alone shows the page breaks and that the
    // first text of each page is the repeated header.
    ASSERT_GE(s_report->pageCount, 3);
    for (const QStringList& texts : s_report->pageTexts)
        EXPECT_EQ(texts.value(0), QStringLiteral("Mitgliederliste"));
}

TEST_F(PdfOutsideChecks, QpdfFindsNoFault)
{
    SKIP_WITHOUT_TOOL(kQpdf);
    // Both the exit code and qpdf's own sentence are checked, and qpdf's output is printed on
    // failure to show what it found.
    const ToolRun run = runTool(kQpdf, {QStringLiteral("--check"), *s_path});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("No syntax or stream encoding errors found")) << run.output.toStdString();
}

TEST_F(PdfOutsideChecks, QpdfListsTheFieldsWithNamesFlagsAndValues)
{
    SKIP_WITHOUT_TOOL(kQpdf);
    const ToolRun run = runTool(kQpdf, {QStringLiteral("--json"), QStringLiteral("--json-key=acroform"), *s_path});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QJsonObject form = QJsonDocument::fromJson(run.output).object().value(QStringLiteral("acroform")).toObject();
    EXPECT_TRUE(form.value(QStringLiteral("hasacroform")).toBool());
    EXPECT_TRUE(form.value(QStringLiteral("needappearances")).toBool());
    // A QMap sorts its keys, so the key list compares in alphabetical order whatever order qpdf
    // lists the fields in.
    QMap<QString, QJsonObject> byName;
    for (const QJsonValue& field : form.value(QStringLiteral("fields")).toArray())
        byName.insert(field.toObject().value(QStringLiteral("fullname")).toString(), field.toObject());
    ASSERT_EQ(byName.keys(), QStringList({QStringLiteral("bemerkung"), QStringLiteral("ortsgruppe")}));

    const QJsonObject og = byName.value(QStringLiteral("ortsgruppe"));
    EXPECT_EQ(og.value(QStringLiteral("fieldtype")).toString(), QStringLiteral("/Tx"));
    EXPECT_EQ(og.value(QStringLiteral("fieldflags")).toInt(), 0);
    // The expected value carries the "u:" prefix before the Turkish name, in the form qpdf's JSON
    // gives this field's text.
    EXPECT_EQ(og.value(QStringLiteral("value")).toString(), QStringLiteral("u:") + kTurkishName);
    EXPECT_EQ(og.value(QStringLiteral("annotation")).toObject().value(QStringLiteral("annotationflags")).toInt(), 4);
    // pageposfrom1 counts pages from 1, so equality with pageCount places this field on the last
    // page.
    EXPECT_EQ(og.value(QStringLiteral("pageposfrom1")).toInt(), s_report->pageCount);

    const QJsonObject note = byName.value(QStringLiteral("bemerkung"));
    EXPECT_EQ(note.value(QStringLiteral("fieldflags")).toInt(), 4096);
    // The second field carries no value, and qpdf gives it as JSON null rather than as an empty
    // string.
    EXPECT_TRUE(note.value(QStringLiteral("value")).isNull());
}

TEST_F(PdfOutsideChecks, PdffontsShowsRobotoEmbedded)
{
    SKIP_WITHOUT_TOOL(kPdffonts);
    const ToolRun run = runTool(kPdffonts, {*s_path});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    bool regular = false;
    bool bold = false;
    for (const QByteArray& line : run.output.split('\n')) {
        // simplified() folds the column alignment into single blanks so that split yields one
        // entry per word. Lines of fewer than six words, such as the empty one after the last
        // newline, are skipped.
        const QList<QByteArray> columns = line.simplified().split(' ');
        if (columns.size() < 6)
            continue;
        // name, type (two words), encoding, emb, sub, uni, ...
        const bool embedded = columns.contains("yes") && line.contains("CID TrueType");
        // endsWith lets a subset tag before the font name pass. The flags accumulate across lines,
        // so each style needs just one matching line.
        regular = regular || (columns[0].endsWith("Roboto-Regular") && embedded);
        bold = bold || (columns[0].endsWith("Roboto-Bold") && embedded);
    }
    EXPECT_TRUE(regular) << run.output.toStdString();
    EXPECT_TRUE(bold) << run.output.toStdString();
}

TEST_F(PdfOutsideChecks, PdftotextGivesBackGermanPolishAndTurkishExactly)
{
    SKIP_WITHOUT_TOOL(kPdftotext);
    // "-enc UTF-8" fixes the output encoding, and "-" sends the text to standard output, which
    // arrives in run.output.
    const ToolRun run = runTool(kPdftotext, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), *s_path, QStringLiteral("-")});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QString text = QString::fromUtf8(run.output);
    EXPECT_TRUE(text.contains(kPolishName)) << text.left(2000).toStdString();
    EXPECT_TRUE(text.contains(kTurkishName));
    EXPECT_TRUE(text.contains(kGermanText));
    EXPECT_TRUE(text.contains(QStringLiteral("Stand: März 2025")));
    EXPECT_TRUE(text.contains(QStringLiteral("Erstellt am: 14.03.2025")));
}

TEST_F(PdfOutsideChecks, RenderedPagesAreNotBlankAndTheFieldFontIsFound)
{
    SKIP_WITHOUT_TOOL(kPdftoppm);
    const QString prefix = s_dir->filePath(QStringLiteral("page"));
    const QString last = QString::number(s_report->pageCount);
    // The last page holds the fields: poppler redraws them, as NeedAppearances asks.
    const ToolRun run = runTool(kPdftoppm, {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"),
                                            QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), last,
                                            *s_path, prefix});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    // A font missing for the redrawn field text would show as this message in the collected
    // output.
    EXPECT_FALSE(run.output.contains("couldn't find a font")) << run.output.toStdString();
    for (const QString& page : {QStringLiteral("1"), last}) {
        QString file = QStringLiteral("%1-%2.png").arg(prefix, page);
        // pdftoppm may pad page numbers in file names. When the plain name is absent, the number
        // is padded to the width of the last page number, e.g. with 12 pages page 1 becomes
        // page-01.png.
        if (!QFileInfo::exists(file))
            file = QStringLiteral("%1-%2.png").arg(prefix, page.rightJustified(last.size(), QLatin1Char('0')));
        const QImage image(file);
        ASSERT_FALSE(image.isNull()) << file.toStdString();
        int dark = 0;
        // Counts pixels darker than gray 160 over the whole image; more than 200 of them means the
        // page shows text or lines rather than a blank sheet.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 160;
        EXPECT_GT(dark, 200) << "page " << page.toStdString() << " shows something";
    }
}
