#pragma once

// What every exporter shares: the two date formatters, the embedded fonts and the PDF
// theme built from them, the switch that lets PDF viewers draw form fields themselves,
// and the frames of list PDFs and workbooks.

#include "formats/pdf/pdf_document.h"
#include "formats/pdf/pdf_fonts.h"
#include "formats/xlsx_writer.h"

#include <QByteArray>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>

namespace tavrel {

// Formats dates by a fixed pattern in a fixed locale, whatever the system's locale is.
class DateFormatter {
public:
    DateFormatter(QString pattern, QLocale locale) : m_pattern(std::move(pattern)), m_locale(std::move(locale)) {}
    QString format(const QDate& date) const;
    // The local date of the time; an invalid time gives the empty text.
    QString format(const QDateTime& time) const;

private:
    QString m_pattern;
    QLocale m_locale;
};

class ExporterBase {
public:
    ExporterBase();
    virtual ~ExporterBase() = default;

    // Two-digit day, two-digit month, four-digit year with points: "05.03.2024".
    const DateFormatter dateFormat;
    // The German name of the month: "März", "Dezember".
    const DateFormatter monthFormat;

    // Loads the Roboto fonts on the first call of the process; later calls return what
    // that one loaded. A font that cannot be loaded stays missing without a message.
    static const pdf::FontSet& ensureFontsLoaded();
    // The theme of a new PDF: Roboto when its regular style loaded, else the writer's
    // default font.
    static pdf::Theme pdfTheme();
    // Whether the regular and the bold Roboto are at hand (the forms print with them).
    static bool hasCachedFont();
    static bool hasCachedBoldFont();

    // Makes viewers draw the appearance of the document's form fields themselves.
    static void enableNeedAppearances(pdf::Document& document);

    // The frame of every list PDF: A4 landscape, 2 cm margins on all sides, the header
    // repeated at the top of every page and a body that flows over as many pages as it
    // needs. The caller fills the body.
    static pdf::Section& addListSection(pdf::Document& document, pdf::Blocks header);

    // The frame of every workbook export: one sheet of the given name, one header row of
    // bold cells on `headerFill`, then `rowCount` rows from `rowAt`. Writer failures and
    // an empty result are ExportExceptions.
    static QByteArray writeWorkbook(const QString& sheetName, const QStringList& headers, const QColor& headerFill,
                                    qsizetype rowCount, const std::function<QList<WorkbookValue>(qsizetype)>& rowAt);
};

} // namespace tavrel
