#include "domain/export/exporter_base.h"

namespace tavrel {

QString DateFormatter::format(const QDate& date) const
{
    return date.isValid() ? m_locale.toString(date, m_pattern) : QString();
}

QString DateFormatter::format(const QDateTime& time) const
{
    return time.isValid() ? format(time.toLocalTime().date()) : QString();
}

ExporterBase::ExporterBase()
    : dateFormat(QStringLiteral("dd.MM.yyyy"), QLocale::c()),
      monthFormat(QStringLiteral("MMMM"), QLocale(QLocale::German, QLocale::Germany))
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

QByteArray ExporterBase::writeWorkbook(const QString& sheetName, const QStringList& headers, const QColor& headerFill,
                                       qsizetype rowCount, const std::function<QList<WorkbookValue>(qsizetype)>& rowAt)
{
    WorkbookWriter writer;
    writer.addSheet(sheetName);
    writer.writeHeaderRow(headers, headerFill);
    for (qsizetype i = 0; i < rowCount; ++i)
        writer.writeRow(rowAt(i));
    return writer.finish();
}

} // namespace tavrel
