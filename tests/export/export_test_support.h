#pragma once

// Helpers of the export tests: the outside tools and a document with every kind of
// content the export documents use.

#include "fileformats/file_format_support.h"
#include "formats/pdf/pdf_document.h"
#include "formats/pdf/pdf_fonts.h"
#include "formats/pdf/pdf_layout.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QPdfWriter>
#include <QRectF>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <vector>

#include <gtest/gtest.h>

namespace tavrel::testing {

inline bool toolInstalled(const QString& path)
{
    return QFileInfo(path).isExecutable();
}

#define SKIP_WITHOUT_TOOL(path)                                                          \
    if (!::tavrel::testing::toolInstalled(path))                                         \
    GTEST_SKIP() << "not installed: " << QString(path).toStdString()

// The PDF tools of poppler and qpdf, as the install script puts them.
inline const QString kQpdf = QStringLiteral("/usr/bin/qpdf");
inline const QString kPdftotext = QStringLiteral("/usr/bin/pdftotext");
inline const QString kPdffonts = QStringLiteral("/usr/bin/pdffonts");
inline const QString kPdftoppm = QStringLiteral("/usr/bin/pdftoppm");

inline const QString kPolishName = QStringLiteral("Łukasz Żółkiewski");
inline const QString kTurkishName = QStringLiteral("Şükrü Çağlar");
inline const QString kGermanText = QStringLiteral("Größe Übermaß Äpfel Öl Straße");

inline pdf::Theme robotoTheme()
{
    const pdf::FontSet& fonts = pdf::embeddedFonts();
    return pdf::Theme{fonts.family, 10};
}

// Several landscape pages: a header on every page, a table of wrapped and multi-line
// cells whose header row repeats, and two form fields after it.
inline pdf::Document sampleDocument(int rows = 60)
{
    using namespace pdf;
    Document doc;
    doc.theme = robotoTheme();
    doc.title = QStringLiteral("Prüfdokument");
    Section& section = doc.addSection(PageFrame::a4Landscape(2 * pointsPerCm));
    section.header = {text(QStringLiteral("Mitgliederliste"), TextStyle::ofSize(20).asBold()), spacer(4),
                      text(QStringLiteral("Erstellt am: 14.03.2025"), TextStyle::ofSize(9).withColour(QColor(0x61, 0x61, 0x61))),
                      rule(), spacer(4)};
    section.footer = Footer::texts(QStringLiteral("Stand: März 2025"), QStringLiteral("Prüfung"), TextStyle::ofSize(8));
    Table table;
    table.columnWeights = {1, 3, 3, 4};
    table.borderWidth = 1;
    TableRow head;
    head.fill = QColor(0xC8, 0xE6, 0xC9);
    for (const char* title : {"Nr.", "Name", "Ort", "Notiz"})
        head.cells.push_back(cell(QString::fromUtf8(title), TextStyle().asBold()));
    table.headerRows.push_back(head);
    const QStringList names{kPolishName, kTurkishName, QStringLiteral("Jürgen Weiß")};
    for (int i = 0; i < rows; ++i) {
        TableRow row;
        row.cells.push_back(cell(QStringLiteral("R%1").arg(i)));
        row.cells.push_back(cell(names[i % names.size()]));
        row.cells.push_back(cell(i % 4 == 0 ? kGermanText + QStringLiteral("\nzweite Zeile") : QStringLiteral("Düsseldorf")));
        row.cells.push_back(cell(i % 5 == 0 ? QStringLiteral("ein langer Vermerk, der in der schmalen Spalte über "
                                                             "mehrere Zeilen umbrechen muss, Ende %1").arg(i)
                                            : QStringLiteral("Ende %1").arg(i)));
        table.rows.push_back(row);
    }
    section.body.push_back(pdf::table(table));
    section.body.push_back(spacer(12));
    section.body.push_back(row({sizedByContent(text(QStringLiteral("Ortsgruppe: "))),
                                share(1, field({QStringLiteral("ortsgruppe"), kTurkishName, 10, 0, false}, std::nullopt, 18)),
                                gap(60), sizedByContent(text(QStringLiteral("Bemerkung: "))),
                                share(1, field({QStringLiteral("bemerkung"), QString(), 10, 500, true}, std::nullopt, 40))}));
    return doc;
}

inline QString writeTemp(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    writeFile(path, bytes);
    return path;
}

// The words pdftotext finds on each page, in reading order, with their boxes in
// points; a word broken over two lines is two words, the first with its hyphen.
struct PlacedWord {
    int page = 0;
    QRectF box;
    QString text;
};

inline std::vector<PlacedWord> pdfWords(const QString& path)
{
    const ToolRun run = runTool(kPdftotext, {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<PlacedWord> words;
    int page = -1;
    for (const QByteArray& line : run.output.split('\n')) {
        if (line.trimmed().startsWith("<page "))
            ++page;
        const QRegularExpressionMatch m = word.match(QString::fromUtf8(line));
        if (!m.hasMatch())
            continue;
        QString text = m.captured(5);
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        words.push_back({page, QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                      QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                         text});
    }
    return words;
}

// The first page of a PDF file as pdftoppm draws it at `dpi`, written beside the file;
// a null image when pdftoppm fails.
inline QImage renderFirstPage(const QString& path, int dpi)
{
    const QString prefix = path + QStringLiteral("-seite");
    const ToolRun run = runTool(kPdftoppm, {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                            QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                            QStringLiteral("1"), QStringLiteral("-singlefile"), path, prefix});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    return QImage(prefix + QStringLiteral(".png"));
}

// Measures as the PDF writer does: on a PDF device of 72 dpi (one unit a point), in
// the theme's fonts.
struct PdfMeasure {
    explicit PdfMeasure(const pdf::Theme& theme = robotoTheme()) : writer(&buffer), context(&writer, theme)
    {
        buffer.open(QIODevice::WriteOnly);
        writer.setResolution(72);
    }
    QBuffer buffer;
    QPdfWriter writer;
    pdf::detail::LayoutContext context;
};

} // namespace tavrel::testing
