/*
 * Supplies what every exporter builds on: date texts in fixed locales, the font-dependent PDF
 * theme, list and table frames, and the two writers that turn a document or a row source into
 * bytes. The frame helpers only assemble pdf values. Nothing is written until writeDocument or
 * writeWorkbook runs. Both writers consult the ExportTask between steps, so a stopped export ends
 * with the exception that throwIfCancelled raises.
 */
#include "domain/export/exporter_base.h"

#include <algorithm>

namespace tavrel {

namespace {

// Rows of a workbook between two looks at the task.
constexpr qsizetype kRowsPerCheck = 512;

} // namespace

QString DateFormatter::format(const QDate& date) const
{
    return date.isValid() ? m_locale.toString(date, m_pattern) : QString();
}

QString DateFormatter::format(const QDateTime& time) const
{
    // Converting to local time first means the printed day is the one in the system's time zone,
    // which near midnight can differ from the day of the stored UTC instant.
    return time.isValid() ? format(time.toLocalTime().date()) : QString();
}

// The C locale keeps the digit pattern independent of system settings, while the German locale
// supplies the month names. The clock is held by reference and must outlive the exporter.
ExporterBase::ExporterBase(const Clock& clock)
    : dateFormat(QStringLiteral("dd.MM.yyyy"), QLocale::c()),
      monthFormat(QStringLiteral("MMMM"), QLocale(QLocale::German, QLocale::Germany)),
      m_clock(clock)
{
}

const pdf::FontSet& ExporterBase::ensureFontsLoaded()
{
    return pdf::embeddedFonts();
}

pdf::Theme ExporterBase::pdfTheme()
{
    const pdf::FontSet& fonts = ensureFontsLoaded();
    pdf::Theme theme;
    // Without a regular font the theme keeps the writer's default family; a loaded bold style
    // alone does not switch the family.
    if (fonts.regular)
        theme.fontFamily = fonts.family;
    return theme;
}

bool ExporterBase::hasCachedFont()
{
    return ensureFontsLoaded().regular;
}

bool ExporterBase::hasCachedBoldFont()
{
    return ensureFontsLoaded().bold;
}

void ExporterBase::enableNeedAppearances(pdf::Document& document)
{
    document.needAppearances = true;
}

pdf::Section& ExporterBase::addListSection(pdf::Document& document, pdf::Blocks header)
{
    pdf::Section& section = document.addSection(pdf::PageFrame::a4Landscape(2 * pdf::pointsPerCm));
    section.header = std::move(header);
    return section;
}

pdf::Blocks ExporterBase::listHeader(const QString& title, double titleSize, const QString& line, double lineSize,
                                     double spaceBelow)
{
    return {pdf::text(title, pdf::TextStyle::ofSize(titleSize).asBold()), pdf::spacer(4),
            pdf::text(line, pdf::TextStyle::ofSize(lineSize).withColour(exportColours::grey)), pdf::rule(),
            pdf::spacer(spaceBelow)};
}

pdf::Table ExporterBase::textTable(const QStringList& headers, const pdf::TextStyle& headerStyle,
                                   const QColor& headerFill, const pdf::Edges& padding, double borderWidth)
{
    pdf::Table table;
    table.cellPadding = padding;
    table.borderWidth = borderWidth;
    pdf::TableRow head;
    head.fill = headerFill;
    for (const QString& header : headers)
        head.cells.push_back(pdf::cell(header, headerStyle));
    table.headerRows.push_back(std::move(head));
    return table;
}

void ExporterBase::addTextRow(pdf::Table& table, const QStringList& cells, const pdf::TextStyle& style)
{
    pdf::TableRow row;
    row.cells.reserve(std::size_t(cells.size()));
    for (const QString& text : cells)
        row.cells.push_back(pdf::cell(text, style));
    table.rows.push_back(std::move(row));
}

QByteArray ExporterBase::writeDocument(pdf::Document&& document, ExportTask& task, double from, double to)
{
    task.throwIfCancelled();
    // The writer's own fraction from 0 to 1 is mapped onto from..to: with from 0.2 and to 0.8, a
    // half-done writer reports 0.5. Cancellation is checked before writing starts and again before
    // each report.
    return pdf::writePdf(std::move(document), task.layoutReport(), [&task, from, to](double fraction) {
        task.throwIfCancelled();
        task.progress(from + (to - from) * fraction);
    });
}

QByteArray ExporterBase::writeWorkbook(const QString& sheetName, const QStringList& headers, const QColor& headerFill,
                                       qsizetype rowCount, const std::function<QList<WorkbookValue>(qsizetype)>& rowAt,
                                       ExportTask& task)
{
    WorkbookWriter writer;
    writer.addSheet(sheetName);
    writer.writeHeaderRow(headers, headerFill);
    for (qsizetype i = 0; i < rowCount; ++i) {
        // The task is consulted only on rows 0, 512, 1024 and so on. Rows take progress up to 0.9:
        // row 1024 of 2048 reports 0.45, and the last tenth covers finish(). With rowCount 0 the
        // loop never runs, so there is no division by zero.
        if (i % kRowsPerCheck == 0) {
            task.throwIfCancelled();
            task.progress(0.9 * double(i) / double(rowCount));
        }
        writer.writeRow(rowAt(i));
    }
    task.throwIfCancelled();
    QByteArray bytes = writer.finish();
    task.progress(1);
    return bytes;
}

std::optional<QString> ExporterBase::firstSet(std::initializer_list<const std::optional<QString>*> values)
{
    // Each pointer must point at a value; an empty list gives nothing.
    for (const std::optional<QString>* value : values)
        if (value->has_value())
            return *value;
    return std::nullopt;
}

std::optional<QString> ExporterBase::phoneOf(const MemberData& member)
{
    return firstSet({&member.mobilePrivate, &member.phonePrivate});
}

std::optional<QString> ExporterBase::emailOf(const MemberData& member)
{
    return firstSet({&member.emailAih, &member.emailPrivate});
}

} // namespace tavrel
