/*
 * Builds the jubilee exports of one year from the list the jubilee service returns for a query
 * carrying only the data mode. The PDF groups the jubilees by the calendar month of their jubilee
 * date, with one table per month and a closing count. The workbook writes one flat row per jubilee
 * in the service's order. Both leave theme, rendering, progress and cancellation to the
 * ExporterBase helpers they call.
 */
#include "domain/export/jubilee_exporter.h"

#include "domain/occasions/jubilee_service.h"

#include <QMap>

namespace tavrel {

namespace {

// Every member group and month, the settings' rules applied.
JubileeQuery queryFor(DataMode dataMode)
{
    // Only the data mode is set; every other query field keeps its JubileeQuery default.
    JubileeQuery query;
    query.dataMode = dataMode;
    return query;
}

} // namespace

JubileeExporter::JubileeExporter(std::shared_ptr<JubileeService> jubilees, const Clock& clock)
    : ExporterBase(clock), m_jubilees(std::move(jubilees))
{
}

QString JubileeExporter::contactOf(const MemberData& member) const
{
    // Prefers private mobile, then private phone, then the AIH mail, taking the first one firstSet
    // picks; if it picks none the cell stays an empty string.
    return firstSet({&member.mobilePrivate, &member.phonePrivate, &member.emailAih}).value_or(QString());
}

QByteArray JubileeExporter::exportJubileesToPdf(int year, DataMode dataMode, ExportTask& task) const
{
    // The list is held for the whole function because byMonth below stores pointers into it.
    const QList<JubileeMember> jubilees = m_jubilees->getJubilees(year, queryFor(dataMode));
    pdf::Document doc;
    doc.theme = pdfTheme();
    const QString title = QStringLiteral("Jubilare ") + QString::number(year);
    doc.title = title;
    pdf::Section& section =
        addListSection(doc, listHeader(title, 24, QStringLiteral("Erstellt am: ") + todayText(), 10, 8));
    // With no jubilees the PDF holds only the header and this note, with no month tables and no
    // summary line.
    if (jubilees.isEmpty()) {
        section.body.push_back(pdf::text(QStringLiteral("Keine Jubilare in diesem Jahr.")));
        return writeDocument(std::move(doc), task);
    }
    // QMap keeps its keys sorted, so months come out January to December whatever order the
    // service used. For example, jubilees dated in March and January give the January table first.
    // Within a month the service's order is kept.
    QMap<int, QList<const JubileeMember*>> byMonth;
    for (const JubileeMember& jubilee : jubilees)
        byMonth[jubilee.jubileeDate.month()].append(&jubilee);
    for (auto it = byMonth.cbegin(); it != byMonth.cend(); ++it) {
        section.body.push_back(pdf::spacer(16));
        // The key supplies the month and day 1 is just a valid day for building the date; the year
        // is the export year.
        section.body.push_back(pdf::text(monthFormat.format(QDate(year, it.key(), 1)),
                                         pdf::TextStyle::ofSize(16).asBold().withColour(exportColours::darkGreen)));
        section.body.push_back(pdf::spacer(8));
        pdf::Table table = textTable({QStringLiteral("Name"), QStringLiteral("Jubiläum"), QStringLiteral("Jahre"),
                                      QStringLiteral("Kontakt")},
                                     pdf::TextStyle().asBold(), exportColours::lightGreen, pdf::Edges::all(6), 1);
        // Name and contact get 3.5 parts each, the date 2 and the years 1, so the years column
        // takes a tenth of the width.
        table.columnWeights = {3.5, 2, 1, 3.5};
        table.align = pdf::VAlign::middle;
        // Index 2 is the "Jahre" header; it is replaced so the header is centred like the year
        // numbers beneath it.
        table.headerRows.front().cells[2] = pdf::cell(QStringLiteral("Jahre"), pdf::TextStyle().asBold(), pdf::HAlign::centre);
        for (const JubileeMember* jubilee : it.value()) {
            const MemberData& m = jubilee->member;
            pdf::TableRow row;
            row.cells = {pdf::cell(m.firstName + QLatin1Char(' ') + m.lastName),
                         pdf::cell(dateFormat.format(jubilee->jubileeDate)),
                         pdf::cell(QString::number(jubilee->years), {}, pdf::HAlign::centre), pdf::cell(contactOf(m))};
            table.rows.push_back(std::move(row));
        }
        section.body.push_back(pdf::table(std::move(table)));
    }
    section.body.push_back(pdf::spacer(24));
    section.body.push_back(pdf::rule());
    section.body.push_back(pdf::spacer(8));
    // The count covers all jubilees of the year, across every month.
    section.body.push_back(pdf::text(QStringLiteral("Zusammenfassung: %1 Jubilare in %2").arg(jubilees.size()).arg(year),
                                     pdf::TextStyle().asBold()));
    return writeDocument(std::move(doc), task);
}

QByteArray JubileeExporter::exportJubileesToExcel(int year, DataMode dataMode, ExportTask& task) const
{
    const QList<JubileeMember> jubilees = m_jubilees->getJubilees(year, queryFor(dataMode));
    // Unlike the PDF there is no grouping: rows follow the service's order, and the month appears
    // as a text column.
    return writeWorkbook(
        QStringLiteral("Jubilare ") + QString::number(year),
        {QStringLiteral("Monat"), QStringLiteral("Vorname"), QStringLiteral("Nachname"), QStringLiteral("Jahre"),
         QStringLiteral("Jubiläum am"), QStringLiteral("Eintrittsdatum"), QStringLiteral("Telefon"),
         QStringLiteral("Email")},
        exportColours::green, jubilees.size(),
        [&](qsizetype i) -> QList<WorkbookValue> {
            const JubileeMember& jubilee = jubilees[i];
            const MemberData& m = jubilee.member;
            // The years go in as a double so the cell is numeric; phone and e-mail become empty
            // strings when phoneOf or emailOf yields nothing.
            return {monthFormat.format(jubilee.jubileeDate), m.firstName, m.lastName, double(jubilee.years),
                    dateFormat.format(jubilee.jubileeDate), dateFormat.format(m.entryDate),
                    phoneOf(m).value_or(QString()), emailOf(m).value_or(QString())};
        },
        task);
}

} // namespace tavrel
