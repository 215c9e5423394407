/*
 * Turns the mode's active board holders, read fresh from BoardService on each call, into a PDF
 * list or a workbook whose columns follow BoardColumns. Each export builds its header list and
 * every row from the same flags in the same order, which keeps headers and cells aligned. The
 * workbook splits the name into first and last and the address into street, postal code and city.
 * The PDF keeps one name and puts the whole address in one cell through boardAddressLine. A holder
 * without member data still gets a full row with empty contact cells; in the workbook, the member
 * number stands in the last-name column.
 */
#include "domain/export/board_exporter.h"

#include "core/utils/german_text.h"
#include "domain/committees/board_service.h"

namespace tavrel {

namespace {

// The address in one cell: street, then postal code and city.
QString boardAddressLine(const MemberData& member)
{
    QStringList parts;
    // A street that is present but empty is left out, so the line never begins with ", ".
    if (member.street && !member.street->isEmpty())
        parts << *member.street;
    // Postal code and city are joined by a blank and then trimmed, so a missing part leaves no
    // stray blank. Example: no postal code and city "Kiel" give " Kiel", trimmed to "Kiel"; with
    // street "Hauptstr. 1" the line becomes "Hauptstr. 1, Kiel". With both parts missing, the
    // place is empty and is skipped.
    const QString place =
        (member.postalCode.value_or(QString()) + QLatin1Char(' ') + member.city.value_or(QString())).trimmed();
    if (!place.isEmpty())
        parts << place;
    return parts.join(QStringLiteral(", "));
}

} // namespace

BoardExporter::BoardExporter(std::shared_ptr<BoardService> board, const Clock& clock)
    : ExporterBase(clock), m_board(std::move(board))
{
}

QByteArray BoardExporter::exportBoardToPdf(const BoardColumns& columns, DataMode dataMode, ExportTask& task) const
{
    const QList<BoardMemberWithDetails> board = m_board->getActiveBoardMembersWithDetails(dataMode);
    pdf::Document doc;
    doc.theme = pdfTheme();
    doc.title = QStringLiteral("Vorstandsmitglieder");
    pdf::Section& section = addListSection(
        doc, listHeader(QStringLiteral("Vorstandsmitglieder"), 24, QStringLiteral("Stand: ") + todayText(), 10, 8));
    // With no holders the document still gets its dated header and one line of text instead of an
    // empty table.
    if (board.isEmpty()) {
        section.body.push_back(pdf::text(QStringLiteral("Keine Vorstandsmitglieder vorhanden.")));
        return writeDocument(std::move(doc), task);
    }
    // The headers here and the cells in the loop below are pushed under the same flags in the same
    // order; changing one list without the other shifts every later column.
    QStringList headers{QStringLiteral("Name")};
    if (columns.position)
        headers << QStringLiteral("Position");
    if (columns.since)
        headers << QStringLiteral("Im Amt seit");
    if (columns.address)
        headers << QStringLiteral("Adresse");
    if (columns.phone)
        headers << QStringLiteral("Telefon");
    if (columns.email)
        headers << QStringLiteral("Email");
    pdf::Table table = textTable(headers, pdf::TextStyle().asBold(), exportColours::lightGreen, pdf::Edges::all(6), 1);
    for (const BoardMemberWithDetails& holder : board) {
        // The member may be absent; the address, phone and e-mail cells then get the empty text,
        // so the row keeps the header's width.
        const std::optional<MemberData>& m = holder.member;
        QStringList cells{holder.displayName()};
        if (columns.position)
            cells << holder.boardMember.position;
        if (columns.since)
            cells << dateFormat.format(holder.boardMember.startDate);
        if (columns.address)
            cells << (m ? boardAddressLine(*m) : QString());
        if (columns.phone)
            cells << (m ? phoneOf(*m).value_or(QString()) : QString());
        if (columns.email)
            cells << (m ? emailOf(*m).value_or(QString()) : QString());
        addTextRow(table, cells);
    }
    section.body.push_back(pdf::table(std::move(table)));
    section.body.push_back(pdf::spacer(16));
    // germanCountOf is handed both the singular and the plural form of the word to go with the
    // count.
    section.body.push_back(pdf::text(QStringLiteral("Gesamt: ")
                                         + germanCountOf(board.size(), QStringLiteral("Vorstandsmitglied"),
                                                         QStringLiteral("Vorstandsmitglieder")),
                                     pdf::TextStyle().asBold()));
    return writeDocument(std::move(doc), task);
}

QByteArray BoardExporter::exportBoardToExcel(const BoardColumns& columns, DataMode dataMode, ExportTask& task) const
{
    const QList<BoardMemberWithDetails> board = m_board->getActiveBoardMembersWithDetails(dataMode);
    QStringList headers{QStringLiteral("Vorname"), QStringLiteral("Nachname")};
    if (columns.position)
        headers << QStringLiteral("Position");
    if (columns.since)
        headers << QStringLiteral("Im Amt seit");
    if (columns.address)
        headers << QStringLiteral("Strasse") << QStringLiteral("PLZ") << QStringLiteral("Ort");
    if (columns.phone)
        headers << QStringLiteral("Telefon");
    if (columns.email)
        headers << QStringLiteral("Email");
    // writeWorkbook asks the lambda for each row index from 0 to board.size() - 1; the lambda
    // reads board by reference.
    return writeWorkbook(
        QStringLiteral("Vorstand"), headers, exportColours::green, board.size(),
        [&](qsizetype i) {
            const BoardMemberWithDetails& holder = board[i];
            const std::optional<MemberData>& m = holder.member;
            // Reads one optional text field of the member through a pointer to member; it gives
            // the empty text when either the member or the field is missing.
            const auto text = [&m](const std::optional<QString> MemberData::*field) {
                return m ? (*m.*field).value_or(QString()) : QString();
            };
            // Without member data the first name stays empty and the member number takes the
            // last-name column.
            QList<WorkbookValue> row{m ? m->firstName : QString(), m ? m->lastName : holder.boardMember.memberId};
            if (columns.position)
                row << holder.boardMember.position;
            if (columns.since)
                row << dateFormat.format(holder.boardMember.startDate);
            if (columns.address)
                row << text(&MemberData::street) << text(&MemberData::postalCode) << text(&MemberData::city);
            if (columns.phone)
                row << (m ? phoneOf(*m).value_or(QString()) : QString());
            if (columns.email)
                row << (m ? emailOf(*m).value_or(QString()) : QString());
            return row;
        },
        task);
}

} // namespace tavrel
