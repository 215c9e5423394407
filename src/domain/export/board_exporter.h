#pragma once

// The board (or, in the election unit, the faction) as a PDF table or a workbook with
// a choice of columns, and the union's fillable form "Formblatt 20" of the local
// group's board.

#include "core/data_mode.h"
#include "domain/export/exporter_base.h"

#include <memory>

namespace tavrel {

class BoardService;
struct BoardMemberWithDetails;

// The columns besides the name, which is always there.
struct BoardColumns {
    bool address = true;
    bool email = true;
    bool phone = true;
    bool position = true;
    bool since = true; // in office since
};

// The three texts of the form's head, as typed.
struct Formblatt20Head {
    QString bezirk;
    QString datum;
    QString ortsgruppe;
};

class BoardExporter : public ExporterBase {
public:
    explicit BoardExporter(std::shared_ptr<BoardService> board, const Clock& clock = defaultClock());

    // The current holders of the mode in list order: title and date on every page,
    // one table, the total.
    QByteArray exportBoardToPdf(const BoardColumns& columns, DataMode dataMode = DataMode::localGroup,
                                ExportTask& task = ExportTask::unwatched()) const;
    // Sheet "Vorstand": first and last name, then the chosen columns.
    QByteArray exportBoardToExcel(const BoardColumns& columns, DataMode dataMode = DataMode::localGroup,
                                  ExportTask& task = ExportTask::unwatched()) const;
    // Formblatt 20 of the local group's board: ten rows a page; page 1 carries the
    // form's head, every further page the next ten holders. Each empty cell is a
    // field named by its column and a running number: the holders' cells first, in
    // list order, then the empty rows page by page.
    QByteArray exportBoardFormblattPdf(const Formblatt20Head& head, ExportTask& task = ExportTask::unwatched()) const;

private:
    std::shared_ptr<BoardService> m_board;
};

} // namespace tavrel
