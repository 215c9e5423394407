#pragma once

// What every exporter shares: the two date formatters, the embedded fonts and the PDF
// theme built from them, the switch that lets PDF viewers draw form fields themselves,
// the frames of list PDFs and workbooks, and the contact rules of the lists.

#include "core/clock.h"
#include "data/database/tables/members_table.h"
#include "domain/export/export_task.h"
#include "formats/pdf/pdf_document.h"
#include "formats/pdf/pdf_fonts.h"
#include "formats/pdf/pdf_writer.h"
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
#include <initializer_list>
#include <optional>

namespace tavrel {

// Formats dates by a fixed pattern in a fixed locale, whatever the system's locale is.
class DateFormatter {
public:
    DateFormatter(QString pattern, QLocale locale) : m_pattern(std::move(pattern)), m_locale(std::move(locale)) {}
    QString format(const QDate& date) const;
    // The local date of the time; an invalid time gives the empty text.
    QString format(const QDateTime& time) const;
    // The empty text when there is no date.
    QString format(const std::optional<QDateTime>& time) const { return time ? format(*time) : QString(); }

private:
    QString m_pattern;
    QLocale m_locale;
};

// Colours the list documents share.
namespace exportColours {
inline const QColor lightGreen{0xC8, 0xE6, 0xC9}; // header rows of PDF tables
inline const QColor green{0x4C, 0xAF, 0x50};      // header cells of workbooks
inline const QColor darkGreen{0x2E, 0x7D, 0x32};
inline const QColor grey{0x61, 0x61, 0x61};       // secondary lines
inline const QColor lightGrey{0xEE, 0xEE, 0xEE};
} // namespace exportColours

class ExporterBase {
public:
    explicit ExporterBase(const Clock& clock = defaultClock());
    virtual ~ExporterBase() = default;

    // Two-digit day, two-digit month, four-digit year with points: "05.03.2024".
    const DateFormatter dateFormat;
    // The German name of the month: "März", "Dezember".
    const DateFormatter monthFormat;

    // Loads the Roboto fonts on the first call of the process; later calls return what
    // that one loaded. A font that cannot be loaded stays missing without a message.
    // The first call belongs on the window's thread.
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
    // The header of a list: its title in bold, 4 points, a grey line (the date), a rule
    // and `spaceBelow` points.
    static pdf::Blocks listHeader(const QString& title, double titleSize, const QString& line, double lineSize,
                                  double spaceBelow);
    // A table across the page whose header row holds `headers` in `headerStyle` on
    // `headerFill`; rows are added with addTextRow.
    static pdf::Table textTable(const QStringList& headers, const pdf::TextStyle& headerStyle,
                                const QColor& headerFill, const pdf::Edges& padding, double borderWidth);
    static void addTextRow(pdf::Table& table, const QStringList& cells, const pdf::TextStyle& style = {});

    // Writes the document, telling `task` how far it got from `from` to `to` and
    // stopping when the task is cancelled.
    static QByteArray writeDocument(pdf::Document&& document, ExportTask& task, double from = 0, double to = 1);

    // The frame of every workbook export: one sheet of the given name, one header row of
    // bold cells on `headerFill`, then `rowCount` rows from `rowAt`. Writer failures and
    // an empty result are ExportExceptions; a cancelled task stops it.
    static QByteArray writeWorkbook(const QString& sheetName, const QStringList& headers, const QColor& headerFill,
                                    qsizetype rowCount, const std::function<QList<WorkbookValue>(qsizetype)>& rowAt,
                                    ExportTask& task = ExportTask::unwatched());

    // The first of the member's values that is set, or nothing. "Set" means present:
    // a stored empty text counts and does not fall back to the next.
    static std::optional<QString> firstSet(std::initializer_list<const std::optional<QString>*> values);
    // A member's phone: the mobile number, else the landline.
    static std::optional<QString> phoneOf(const MemberData& member);
    // A member's e-mail: the union address, else the private one.
    static std::optional<QString> emailOf(const MemberData& member);

    // Today's date as dateFormat writes it, and the day itself.
    QString todayText() const { return dateFormat.format(today()); }
    QDate today() const { return m_clock.today(); }

private:
    const Clock& m_clock;
};

} // namespace tavrel
