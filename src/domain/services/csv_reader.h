#pragma once

// The semicolon-separated files of the union's member system: decoding and rows.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace tavrel {

// The text of a file: a leading UTF-8 byte-order mark dropped, then strict UTF-8, or
// Latin-1 (one character per byte) when the bytes are not valid UTF-8.
QString decodeCsvBytes(const QByteArray& bytes);

// Splits a text into rows of text cells, one row at a time, so that a large file is
// never held as cells all at once. Cells are separated by ";"; a row ends at a line
// feed, a carriage return followed by a line feed, or a carriage return alone (files
// from old Macs, and files whose line ends are mixed).
// A cell that begins with a double quotation mark is quoted: semicolons and line
// feeds inside it are text, two quotation marks stand for one, a single one ends it
// (what follows up to the next separator is added as it is). A quotation mark
// elsewhere is an ordinary character. Malformed quoting is never an error. An empty
// line is a row of one empty cell; a line end at the very end starts no row.
class CsvReader {
public:
    explicit CsvReader(QStringView text) : m_text(text) {}

    // The next row into `row`; false when the text is used up.
    bool next(QStringList& row);
    // The part of the text read so far, from 0 to 1.
    double fraction() const { return m_text.isEmpty() ? 1.0 : double(m_pos) / double(m_text.size()); }
    // The number of rows read so far; the row last returned has this number.
    qsizetype rowNumber() const { return m_rows; }

    static QList<QStringList> readAll(QStringView text);

private:
    QStringView m_text;
    qsizetype m_pos = 0;
    qsizetype m_rows = 0;
};

// The value of a cell for the imports: NUL characters removed, trimmed; nothing when
// empty. A row shorter than the column has no value there.
std::optional<QString> csvCellValue(const QStringList& row, int column);

// True when some cell of the row has a value (see csvCellValue): a row of blanks and
// NUL characters is no data row.
bool isCsvDataRow(const QStringList& row);

} // namespace tavrel
