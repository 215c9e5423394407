#pragma once

// Turning the bytes of a member workbook, plain or password-protected, into a
// workbook reader, with the messages the import shows for each failure.

#include "formats/xlsx_reader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tavrel {

// A compound file is decrypted with the password (refused without one); any other
// file with a password is read as a password-protected ZIP package; without a
// password the bytes stay as they are. An empty password counts as none.
QByteArray prepareWorkbookBytes(const QByteArray& bytes, const QString& password);

// Runs a reading step of the workbook reader and turns its failures into the
// import's messages: a damaged part of a workbook package (the reader's message,
// naming the part and the damage), damaged or no ZIP package, bytes that are not
// UTF-8 (the message of every reader of files), a package that holds no workbook or is
// protected (asking for the password), unsupported number format; others pass on.
void translateWorkbookFailures(bool passwordGiven, const std::function<void()>& step);

// A workbook decrypted and opened once, so that the column check and the import read
// it without decrypting and unpacking it again. Use from one thread at a time.
class OpenedWorkbook {
public:
    // Prepares and opens; failures as the two functions above give them.
    OpenedWorkbook(const QByteArray& bytes, const QString& password);
    // Opens bytes that prepareWorkbookBytes gave; reader failures translated.
    static std::shared_ptr<OpenedWorkbook> fromPreparedBytes(const QByteArray& prepared, bool passwordGiven);

    const XlsxReader& reader() const { return *m_reader; }
    bool passwordGiven() const { return m_passwordGiven; }

    // Row 1 of the first worksheet, each cell's text form trimmed, absent cells empty,
    // as wide as the worksheet (its stated size, or else its widest row). Throws
    // ImportException "XLSX-Datei enthält keine Tabellen." without worksheets and
    // "XLSX-Datei enthält keine Daten." for a worksheet without rows.
    QStringList headerRow() const;

private:
    struct Prepared {};
    OpenedWorkbook(Prepared, const QByteArray& prepared, bool passwordGiven);

    std::unique_ptr<XlsxReader> m_reader;
    bool m_passwordGiven;
};

// OpenedWorkbook(bytes, password).headerRow().
QStringList readHeaderRow(const QByteArray& bytes, const QString& password);

// A cell's value for the import: its text form without NUL and SUB characters,
// trimmed; nothing when that is empty or the cell is absent.
std::optional<QString> importCellText(const std::optional<XlsxValue>& cell);

// A row is blank when no cell has a value for the import (see importCellText): cells
// of blanks, NUL and SUB characters make no data row.
bool isBlankRow(const std::vector<std::optional<XlsxValue>>& row);

} // namespace tavrel
