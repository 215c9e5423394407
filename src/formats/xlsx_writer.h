#pragma once

// Writes a workbook (.xlsx) row by row with libxlsxwriter and returns its bytes. Rows
// go to a temporary file as they are written, so memory stays small for large lists.

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <variant>

namespace tavrel {

// A cell: text, or a number.
using WorkbookValue = std::variant<QString, double>;

class WorkbookWriter {
public:
    WorkbookWriter();
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    // Starts a sheet; the rows written next go to it. Names follow the spreadsheet
    // programs' rules (at most 31 characters, none of []:*?/\, at least one visible
    // character, no control characters); any other is an ExportException.
    void addSheet(const QString& name);
    // One row of bold header cells on the given fill.
    void writeHeaderRow(const QStringList& headers, const QColor& fill);
    // Texts are written so that every reader gets them back exactly, whatever they
    // hold (NUL, U+FFFF, a literal "_x0041_" included).
    void writeRow(const QList<WorkbookValue>& values);

    // Closes the workbook and returns its bytes. Every failure of the writer, and a
    // workbook that came out empty, is an ExportException with a German message.
    QByteArray finish();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace tavrel
