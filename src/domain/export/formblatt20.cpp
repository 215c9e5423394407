// Formblatt 20, the report of the local group board's composition, as a fillable PDF.

#include "domain/committees/board_service.h"
#include "domain/export/board_exporter.h"

#include <array>

namespace tavrel {

namespace {

// Holder rows per page; each page is filled up to this count with empty, fillable rows.
constexpr int kBoardRowsPerPage = 10;
// Must match the entries of kFormColumns and the value indices that rowOf sets.
constexpr std::size_t kColumns = 7;

// header is the column title, prefix starts the names of the column's fields, and weight goes into
// the table's columnWeights.
struct FormColumn {
    const char* header;
    const char* prefix;
    double weight;
};

constexpr std::array<FormColumn, kColumns> kFormColumns{{
    {"Amtsbezeichnung*", "amt", 2.2},
    {"Familienname,\nVorname", "name", 2.0},
    {"Straße", "strasse", 1.8},
    {"PLZ/Wohnort", "plzort", 1.5},
    {"Telefon-Nr.\nFax-Nr.", "telefon", 1.5},
    {"Handy", "handy", 1.5},
    {"E-Mail", "email", 1.8},
}};

// One row of the form: a text per column; an empty one becomes a field with its number.
struct BoardFormRow {
    std::array<QString, kColumns> values;
    // Zero until numberEmptyCells runs; read only for columns whose value is empty.
    std::array<int, kColumns> fieldNumbers{};
};

BoardFormRow rowOf(const BoardMemberWithDetails& holder)
{
    BoardFormRow row;
    // The position is always filled; without a linked member the other six columns stay empty and
    // all become fields.
    row.values[0] = holder.boardMember.position;
    if (const std::optional<MemberData>& m = holder.member) {
        row.values[1] = m->lastName + QStringLiteral(", ") + m->firstName;
        row.values[2] = m->street.value_or(QString());
        // trimmed drops the joining space when a part is missing: no postal code plus a city gives
        // just the city, and neither gives the empty text and so a field.
        row.values[3] = (m->postalCode.value_or(QString()) + QLatin1Char(' ') + m->city.value_or(QString())).trimmed();
        // The telephone and mobile columns read their own fields rather than phoneOf, so a member
        // with both numbers shows both.
        row.values[4] = m->phonePrivate.value_or(QString());
        row.values[5] = m->mobilePrivate.value_or(QString());
        // emailOf counts a stored empty address as set, which yields the empty text here; that
        // cell then becomes a field like a missing one.
        row.values[6] = ExporterBase::emailOf(*m).value_or(QString());
    }
    return row;
}

void numberEmptyCells(BoardFormRow& row, int& counter)
{
    // counter runs across the whole document, so each field name is unique: the first empty cell
    // anywhere gets 0, the next 1, whatever its column.
    for (std::size_t c = 0; c < kColumns; ++c)
        if (row.values[c].isEmpty())
            row.fieldNumbers[c] = counter++;
}

pdf::Table formTable(const std::vector<BoardFormRow>& rows)
{
    pdf::Table table;
    table.borderWidth = 0.5;
    table.cellPadding = pdf::Edges::symmetric(4, 6);
    pdf::TableRow head;
    head.fill = exportColours::lightGrey;
    for (const FormColumn& column : kFormColumns) {
        table.columnWeights.push_back(column.weight);
        pdf::Cell cell = pdf::cell(QString::fromUtf8(column.header), pdf::TextStyle::ofSize(7).asBold());
        cell.padding = pdf::Edges::all(4);
        head.cells.push_back(std::move(cell));
    }
    table.headerRows.push_back(std::move(head));
    for (const BoardFormRow& row : rows) {
        pdf::TableRow line;
        for (std::size_t c = 0; c < kColumns; ++c) {
            if (!row.values[c].isEmpty()) {
                // Column 6, E-Mail, is set in 6 points; every other filled cell is set in 7.
                line.cells.push_back(pdf::cell(row.values[c], pdf::TextStyle::ofSize(c == 6 ? 6 : 7)));
                continue;
            }
            // An empty Straße cell numbered 3 becomes the field "strasse_3": empty, 7 points,
            // single-line, 14 points high.
            const QString name = QString::fromLatin1(kFormColumns[c].prefix) + QLatin1Char('_')
                + QString::number(row.fieldNumbers[c]);
            line.cells.push_back(pdf::cell({pdf::field({name, QString(), 7, 0, false}, std::nullopt, 14)}));
        }
        table.rows.push_back(std::move(line));
    }
    return table;
}

void addClosingNotes(pdf::Blocks& body)
{
    body.push_back(pdf::spacer(16));
    body.push_back(pdf::text(
        QStringLiteral("Ein ausgefülltes Formblatt 22 ist stets nach den satzungsgemäßen Neuwahlen des Bezirks- oder "
                       "Ortsgruppenvorstandes an den geschäftsführenden Vorstand einzureichen, auch dann, wenn der "
                       "bisherige Vorstand wiedergewählt worden ist. Desgleichen ist dem geschäftsführenden Vorstand "
                       "jede einzelne Änderung in der Zusammensetzung des Vorstandes sofort zu melden."),
        pdf::TextStyle::ofSize(8)));
    body.push_back(pdf::spacer(8));
    body.push_back(pdf::text(QStringLiteral("*Nichtzutreffendes streichen!"), pdf::TextStyle::ofSize(8).asItalic()));
}

pdf::Blocks formHead(const Formblatt20Head& head)
{
    const pdf::TextStyle label = pdf::TextStyle::ofSize(10);
    const pdf::TextStyle title = pdf::TextStyle::ofSize(11).asBold();
    return {
        pdf::text(QStringLiteral("Gewerkschaft Quelvarn"), pdf::TextStyle::ofSize(16).asBold(), pdf::HAlign::centre),
        pdf::spacer(6),
        pdf::text({{QStringLiteral("Zusammensetzung des "), title},
                   {QStringLiteral("Bezirks-  /  Ortsgruppen-Vorstandes*"), title.asUnderlined()}},
                  pdf::HAlign::centre),
        pdf::spacer(16),
        pdf::row({pdf::sizedByContent(pdf::text(QStringLiteral("Ortsgruppe: "), label)),
                  pdf::share(1, pdf::field({QStringLiteral("ortsgruppe"), head.ortsgruppe, 10, 0, false}, std::nullopt, 16)),
                  pdf::gap(20), pdf::sizedByContent(pdf::text(QStringLiteral("Bezirk: "), label)),
                  pdf::share(1, pdf::field({QStringLiteral("bezirk"), head.bezirk, 10, 0, false}, std::nullopt, 16)),
                  pdf::gap(20), pdf::sizedByContent(pdf::text(QStringLiteral("Datum: "), label)),
                  pdf::fixedWidth(80, pdf::field({QStringLiteral("datum"), head.datum, 10, 0, false}, std::nullopt, 16))}),
        pdf::spacer(16),
    };
}

} // namespace

QByteArray BoardExporter::exportBoardFormblattPdf(const Formblatt20Head& head, ExportTask& task) const
{
    // Only the active board of the local group is listed; cancellation is checked once the query
    // returns.
    const QList<BoardMemberWithDetails> board = m_board->getActiveBoardMembersWithDetails(DataMode::localGroup);
    task.throwIfCancelled();

    // The holders' rows are numbered first, in list order; then each page's empty rows.
    int counter = 0;
    std::vector<std::vector<BoardFormRow>> pages;
    // With 13 holders there is a page of 10 and a page of 3. The 3 are numbered before any empty
    // row, and the second page is then padded with 7 empty rows.
    for (qsizetype i = 0; i < board.size(); ++i) {
        if (i % kBoardRowsPerPage == 0)
            pages.emplace_back();
        pages.back().push_back(rowOf(board[i]));
        numberEmptyCells(pages.back().back(), counter);
    }
    // An empty board still yields one page of ten empty rows.
    if (pages.empty())
        pages.emplace_back();
    for (std::vector<BoardFormRow>& page : pages)
        while (page.size() < std::size_t(kBoardRowsPerPage)) {
            page.emplace_back();
            numberEmptyCells(page.back(), counter);
        }

    pdf::Document doc;
    doc.theme = pdfTheme();
    doc.title = QStringLiteral("Formblatt 20");
    const QDate day = today();
    // The footer shows "Stand: " with today's German month name and year, the same on every page.
    const pdf::Footer footer =
        pdf::Footer::texts(QStringLiteral("Stand: ") + monthFormat.format(day) + QLatin1Char(' ') + QString::number(day.year()),
                           QStringLiteral("F.7 - Formblatt 20"), pdf::TextStyle::ofSize(8));
    // Each page a section of its own: a page whose rows grow too high continues on the
    // next with the table's header, and nothing runs off the page.
    for (std::size_t p = 0; p < pages.size(); ++p) {
        pdf::Section& section = doc.addSection(pdf::PageFrame::a4Landscape(40));
        section.footer = footer;
        if (p == 0) {
            // Only the first page carries the head with the group, district and date fields. Later
            // pages start with the note about adding each holder's area.
            section.body = formHead(head);
        } else {
            section.body.push_back(pdf::text(
                QStringLiteral("Beisitzer und weitere Amtsinhaber bitte um das jeweilige Aufgabengebiet ergänzen "
                               "(z.B. Beisitzer \"Beamtenangelegenheiten\")."),
                pdf::TextStyle::ofSize(9)));
            section.body.push_back(pdf::spacer(12));
        }
        section.body.push_back(pdf::table(formTable(pages[p])));
        addClosingNotes(section.body);
    }
    // Set before writing, after all fields exist in the document.
    enableNeedAppearances(doc);
    return writeDocument(std::move(doc), task);
}

} // namespace tavrel
