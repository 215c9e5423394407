// Formblatt 21, the application for honour pins, certificates and plaques of long-standing
// members, as a fillable PDF.

#include "domain/export/jubilee_exporter.h"
#include "domain/occasions/jubilee_service.h"

#include <array>

namespace tavrel {

namespace {

// Rows per page table; the row list is padded to a multiple of it.
constexpr std::size_t kJubileeRowsPerPage = 12;
// Field-name prefixes in column order. Their count must equal the size of JubileeFormRow and of
// the table's column weights.
constexpr std::array<const char*, 4> kPrefixes{"vorname", "name", "eintritt", "grund"};
// Index of the entry-date column in JubileeFormRow, the only column split into two fields.
constexpr std::size_t kEntryDateColumn = 2;

// The union's head office, where the form goes.
const QString kOfficeStreet = QStringLiteral("Hauptgeschäftsstelle, Postfach 10 20 30");
const QString kOfficeCity = QStringLiteral("60000 Frankfurt am Main");
const QString kOfficeFax = QStringLiteral("069 000000-99");

using JubileeFormRow = std::array<QString, 4>;

// A single-line field with the given name, preset value and font size, 10 points unless told
// otherwise.
pdf::TextField formField(const QString& name, const QString& value = {}, double size = 10)
{
    return {name, value, size, 0, false};
}

pdf::Block multiLineField(const QString& name, int maxLength, double height)
{
    // Multi-line, empty, 10 points, with maxLength passed where formField passes 0, and height
    // points tall.
    return pdf::field({name, QString(), 10, maxLength, true}, std::nullopt, height);
}

// The office box the head office fills in: a label row and a row of fields.
pdf::Block officeBox()
{
    // Labels and the column weights below must stay equally many, thirteen each, since each label
    // yields one column.
    const QStringList labels{QStringLiteral("Silber"), QStringLiteral("Gold"), QStringLiteral("25"),
                             QStringLiteral("40"),     QStringLiteral("50"),   QStringLiteral("60"),
                             QStringLiteral("65"),     QStringLiteral("70"),   QStringLiteral("75"),
                             QStringLiteral("80"),     QStringLiteral("Gew"),  QStringLiteral("HV/\nAusscheid."),
                             QStringLiteral("Antrag-\nNr.")};
    pdf::Table table;
    table.columnWeights = {1.2, 1.0, 0.8, 0.8, 0.8, 0.8, 0.8, 0.8, 0.8, 0.8, 1.0, 1.5, 1.5};
    table.borderWidth = 0.5;
    pdf::TableRow labelRow;
    pdf::TableRow fieldRow;
    for (const QString& label : labels) {
        pdf::Cell labelCell = pdf::cell(label, pdf::TextStyle::ofSize(7), pdf::HAlign::centre);
        labelCell.padding = pdf::Edges::symmetric(2, 3);
        labelRow.cells.push_back(std::move(labelCell));
        // Names come from the label, lower-cased with '.', '-', newline and '/' removed:
        // "HV/\nAusscheid." becomes "cb_hvausscheid" and "25" becomes "cb_25".
        QString name = QStringLiteral("cb_") + label.toLower();
        name.remove(QLatin1Char('.')).remove(QLatin1Char('-')).remove(QLatin1Char('\n')).remove(QLatin1Char('/'));
        pdf::Cell fieldCell = pdf::cell({pdf::field(formField(name, {}, 8), std::nullopt, 14)});
        fieldCell.padding = pdf::Edges::all(2);
        fieldRow.cells.push_back(std::move(fieldCell));
    }
    // The table has no header rows, so both rows are ordinary body rows.
    table.rows = {std::move(labelRow), std::move(fieldRow)};
    return pdf::table(std::move(table));
}

pdf::Blocks firstPageHead(const Formblatt21Request& request)
{
    const pdf::TextStyle label = pdf::TextStyle::ofSize(11);
    const pdf::TextStyle bold13 = pdf::TextStyle::ofSize(13).asBold();
    const pdf::TextStyle regular10 = pdf::TextStyle::ofSize(10);
    // The Ortsgruppe and Bezirk fields are preset from the request; everything else on the head is
    // fixed text or the office box.
    return {
        officeBox(),
        pdf::spacer(8),
        pdf::text(QStringLiteral("Bitte beachten: WIRD VON DER HAUPTGESCHÄFTSSTELLE AUSGEFÜLLT !"),
                  pdf::TextStyle::ofSize(9).asBold(), pdf::HAlign::centre),
        pdf::spacer(16),
        pdf::row({pdf::sizedByContent(pdf::text(QStringLiteral("Ortsgruppe: "), label)),
                  pdf::share(1, pdf::field(formField(QStringLiteral("ortsgruppe"), request.ortsgruppe), std::nullopt, 18)),
                  pdf::gap(60), pdf::sizedByContent(pdf::text(QStringLiteral("Bezirk: "), label)),
                  pdf::share(1, pdf::field(formField(QStringLiteral("bezirk"), request.bezirk), std::nullopt, 18))}),
        pdf::spacer(24),
        pdf::row({pdf::share(1, pdf::column({pdf::text(QStringLiteral("Gewerkschaft"), bold13),
                                             pdf::text(QStringLiteral("Quelvarn"), bold13),
                                             pdf::text(kOfficeStreet, regular10), pdf::text(kOfficeCity, regular10)})),
                  pdf::sizedByContent(pdf::column(
                      {pdf::text(QStringLiteral("oder per Fax an:"), pdf::TextStyle::ofSize(11).asBold(), pdf::HAlign::right),
                       pdf::spacer(4), pdf::text(kOfficeFax, pdf::TextStyle::ofSize(14).asBold(), pdf::HAlign::right)}))},
                 pdf::VAlign::top),
        pdf::spacer(24),
        pdf::text(QStringLiteral("Antrag auf QLV-Ehrennadeln/Urkunden/Plaketten"), pdf::TextStyle::ofSize(16).asBold(),
                  pdf::HAlign::centre),
        pdf::spacer(12),
        pdf::text(QStringLiteral("Wir beantragen hiermit für nachfolgende Mitglieder:"), regular10),
        pdf::spacer(8),
    };
}

pdf::TableRow tableHeader()
{
    const pdf::TextStyle heading = pdf::TextStyle::ofSize(9).asBold();
    const pdf::TextStyle note = pdf::TextStyle::ofSize(7).withColour(exportColours::grey);
    const QString spelling = QStringLiteral("Bitte auf korrekte\nSchreibweise achten!");
    const auto headerCell = [](pdf::Blocks content) {
        pdf::Cell cell = pdf::cell(std::move(content));
        cell.padding = pdf::Edges::all(4);
        return cell;
    };
    pdf::TableRow row;
    // The four cells follow kPrefixes order: first name, name, entry date, reason. The first two
    // carry the spelling note.
    row.cells = {
        headerCell({pdf::text(QStringLiteral("Vorname"), heading), pdf::spacer(2), pdf::text(spelling, note)}),
        headerCell({pdf::text(QStringLiteral("Name"), heading), pdf::spacer(2), pdf::text(spelling, note)}),
        headerCell({pdf::text(QStringLiteral("Eintritts-\ndatum"), heading)}),
        headerCell({pdf::text(QStringLiteral("Grund der Verleihung*"), heading), pdf::spacer(2),
                    pdf::text(QStringLiteral("- silber/gold für AI-Zeiten bzw. besondere Verdienste\n"
                                             "- QLV-Mitgliedschaft 25, 40, 50, 60, 65, 70, 75 oder 80 Jahre\n"
                                             "- Gewerkschaftszugehörigkeit"),
                              note)}),
    };
    return row;
}

// The cells of one row; each takes the next number of the document.
pdf::TableRow dataRow(const JubileeFormRow& values, int& counter)
{
    pdf::TableRow row;
    // counter advances once per cell, so names never repeat in the document: the first row gets
    // vorname_0, name_1, eintritt_2, grund_3, and the second starts at vorname_4.
    for (std::size_t c = 0; c < values.size(); ++c) {
        const QString name = QString::fromLatin1(kPrefixes[c]) + QLatin1Char('_') + QString::number(counter++);
        pdf::Blocks content;
        // A filled date "dd.MM.yyyy" becomes two 8-point fields, each 10 points high: "dd.MM."
        // under the cell's name plus "_dm", and "yyyy" under the name plus "_y". An empty date, as
        // in padding rows, gets the plain single field.
        if (c == kEntryDateColumn && !values[c].isEmpty()) {
            const QStringList parts = values[c].split(QLatin1Char('.'));
            // dateFormat writes two points, so the parts are day, month and year in that order.
            const QString dayMonth = parts.value(0) + QLatin1Char('.') + parts.value(1) + QLatin1Char('.');
            content = {pdf::field(formField(name + QStringLiteral("_dm"), dayMonth, 8), std::nullopt, 10),
                       pdf::field(formField(name + QStringLiteral("_y"), parts.value(2), 8), std::nullopt, 10)};
        } else {
            content = {pdf::field(formField(name, values[c]), std::nullopt, 14)};
        }
        pdf::Cell cell = pdf::cell(std::move(content));
        cell.padding = pdf::Edges::symmetric(3, 4);
        row.cells.push_back(std::move(cell));
    }
    return row;
}

pdf::Block signatureLine(int number)
{
    // Each slot is a 16-point-high field over a thin black rule, at a fixed width.
    const auto underlined = [](const QString& name, double width) {
        return pdf::fixedWidth(width, pdf::column({pdf::field(formField(name), std::nullopt, 16), pdf::rule(0.5, Qt::black)}));
    };
    // number keeps the two signature blocks apart: ort_1, datum_1 and unterschrift_1 after the
    // address request, and the _2 set after the district's statement.
    const QString n = QString::number(number);
    const pdf::TextStyle small = pdf::TextStyle::ofSize(8);
    // The caption row uses a flexible gap like the field row, so "Unterschrift" follows its slot
    // to the right, while Ort and Datum sit at fixed offsets.
    return pdf::column({
        pdf::row({underlined(QStringLiteral("ort_") + n, 100),
                  pdf::sizedByContent(pdf::text(QStringLiteral(", den "), pdf::TextStyle::ofSize(10))),
                  underlined(QStringLiteral("datum_") + n, 100), pdf::flexibleGap(),
                  underlined(QStringLiteral("unterschrift_") + n, 140)},
                 pdf::VAlign::bottom),
        pdf::spacer(2),
        pdf::row({pdf::gap(30), pdf::sizedByContent(pdf::text(QStringLiteral("Ort"), small)), pdf::gap(120),
                  pdf::sizedByContent(pdf::text(QStringLiteral("Datum"), small)), pdf::flexibleGap(),
                  pdf::sizedByContent(pdf::text(QStringLiteral("Unterschrift"), small)), pdf::gap(30)}),
    });
}

void addFinalPage(pdf::Blocks& body)
{
    const pdf::TextStyle regular10 = pdf::TextStyle::ofSize(10);
    body.push_back(pdf::text(QStringLiteral("Erläuterungen zu Amtsinhaberzeiten/Besondere Verdienste:"),
                             pdf::TextStyle::ofSize(11)));
    body.push_back(pdf::spacer(4));
    // Free text limited to 1000 in a 120-point box; "anschrift" and "anmerkungen" below follow the
    // same pattern with their own limits and heights.
    body.push_back(multiLineField(QStringLiteral("erlaeuterungen"), 1000, 120));
    body.push_back(pdf::spacer(16));
    // The mark for "schnellstmöglich" is a 14-point-wide text field between two texts, and the
    // boxed reminder keeps its own width at the right.
    body.push_back(pdf::row(
        {pdf::share(1, pdf::row({pdf::sizedByContent(pdf::text(QStringLiteral("Die Unterlagen sollen "), regular10)),
                                 pdf::fixedWidth(14, pdf::field(formField(QStringLiteral("schnellstmoeglich_check"), {}, 8),
                                                                std::nullopt, 14)),
                                 pdf::sizedByContent(pdf::text(QStringLiteral(" schnellstmöglich"), regular10)),
                                 pdf::flexibleGap()})),
         pdf::sizedByContent(pdf::box({pdf::text(QStringLiteral("Bitte die Bearbeitungszeit von\nmindestens 3 Wochen "
                                                                "berücksichtigen!"),
                                                 pdf::TextStyle::ofSize(8).asBold(), pdf::HAlign::centre)},
                                      pdf::Edges::all(6), 1, Qt::black))}));
    body.push_back(pdf::spacer(8));
    body.push_back(pdf::row({pdf::sizedByContent(pdf::text(QStringLiteral("oder bis zum "), regular10)),
                             pdf::fixedWidth(80, pdf::field(formField(QStringLiteral("bis_zum_datum")), std::nullopt, 16)),
                             pdf::sizedByContent(
                                 pdf::text(QStringLiteral(" an nachfolgende Anschrift versandt werden:"), regular10)),
                             pdf::flexibleGap()}));
    body.push_back(pdf::spacer(8));
    body.push_back(multiLineField(QStringLiteral("anschrift"), 500, 60));
    body.push_back(pdf::spacer(16));
    // The applicant's place, date and signature close the request part; the district's statement
    // follows with the second set.
    body.push_back(signatureLine(1));
    body.push_back(pdf::spacer(28));
    body.push_back(pdf::text(QStringLiteral("Stellungnahme des Bezirkes:"), pdf::TextStyle::ofSize(13).asBold()));
    body.push_back(pdf::spacer(8));
    body.push_back(pdf::text(QStringLiteral("Wir stimmen dem Antrag zu und befürworten diesen."), regular10));
    body.push_back(pdf::spacer(8));
    body.push_back(pdf::text(QStringLiteral("Anmerkungen:"), regular10));
    body.push_back(pdf::spacer(4));
    body.push_back(multiLineField(QStringLiteral("anmerkungen"), 1000, 140));
    body.push_back(pdf::spacer(16));
    body.push_back(signatureLine(2));
}

} // namespace

QByteArray JubileeExporter::exportFormblatt21Pdf(const Formblatt21Request& request, ExportTask& task) const
{
    // The standard jubilees of every year the period touches, those inside it.
    std::vector<JubileeFormRow> rows;
    // Each calendar year from from's year to to's year is queried once, and only jubilees dated
    // within from..to, both ends included, are kept. A period crossing one new year means two
    // queries. If from lies in a later year than to, nothing is queried and the form stays empty.
    // Cancellation is checked before each year.
    for (int year = request.from.year(); year <= request.to.year(); ++year) {
        task.throwIfCancelled();
        JubileeQuery query;
        query.dataMode = request.dataMode;
        query.years = JubileeYears::standardOnly;
        for (const JubileeMember& jubilee : m_jubilees->getJubilees(year, query)) {
            if (jubilee.jubileeDate < request.from || jubilee.jubileeDate > request.to)
                continue;
            const MemberData& m = jubilee.member;
            // Each row holds first name, last name, the entry date formatted by dateFormat, and
            // the reason text with the jubilee's years.
            rows.push_back({m.firstName, m.lastName, dateFormat.format(m.entryDate),
                            QStringLiteral("QLV-Mitgliedschaft %1 Jahre").arg(jubilee.years)});
        }
    }
    // Whole pages of twelve rows, at least one.
    const std::size_t pages = std::max<std::size_t>(1, (rows.size() + kJubileeRowsPerPage - 1) / kJubileeRowsPerPage);
    // 13 rows give 2 pages, and resize adds 11 empty rows; no rows give one page of 12 empty rows.
    // The added rows are empty arrays, which dataRow turns into blank fields.
    rows.resize(pages * kJubileeRowsPerPage);

    pdf::Document doc;
    doc.theme = pdfTheme();
    doc.title = QStringLiteral("Formblatt 21");
    // One section holds every page; the explicit page breaks below, not separate sections, start
    // each new table.
    pdf::Section& section = doc.addSection(pdf::PageFrame::a4Portrait(40));
    section.footer = pdf::Footer::texts(QStringLiteral("Stand: Dezember 2018"),
                                        QStringLiteral("Antrag QLV-Ehrennadeln-Urkunden"), pdf::TextStyle::ofSize(8));
    int counter = 0;
    for (std::size_t page = 0; page < pages; ++page) {
        task.throwIfCancelled();
        // Only the first page gets the head and the table's header row; later pages are bare
        // tables of 12 rows.
        if (page == 0)
            section.body = firstPageHead(request);
        pdf::Table table;
        table.columnWeights = {2.5, 2.5, 2.0, 5.0};
        table.borderWidth = 0.5;
        if (page == 0)
            table.headerRows.push_back(tableHeader());
        // The second page takes rows 12 to 23; counter continues from the previous page, so field
        // numbers keep rising.
        for (std::size_t r = page * kJubileeRowsPerPage; r < (page + 1) * kJubileeRowsPerPage; ++r)
            table.rows.push_back(dataRow(rows[r], counter));
        section.body.push_back(pdf::table(std::move(table)));
        section.body.push_back(pdf::spacer(8));
        section.body.push_back(pdf::text(
            QStringLiteral("*Bitte eintragen, ggf. ausführlich Amtsinhaberzeiten oder Hinweise auf Rückseite!"),
            pdf::TextStyle::ofSize(7)));
        if (page == 0) {
            section.body.push_back(pdf::spacer(12));
            section.body.push_back(
                pdf::text(QStringLiteral("bitte wenden"), pdf::TextStyle::ofSize(10).asBold(), pdf::HAlign::right));
        }
        // A break follows every page, the last included, so the explanations and signatures always
        // start on a fresh page.
        section.body.push_back(pdf::pageBreak());
    }
    addFinalPage(section.body);
    enableNeedAppearances(doc);
    return writeDocument(std::move(doc), task);
}

} // namespace tavrel
