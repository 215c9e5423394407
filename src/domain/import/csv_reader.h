#pragma once

// The semicolon-separated files of the union's member system: decoding and rows.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

namespace tavrel {

// The bytes of a file as UTF-8: a leading UTF-8 byte-order mark dropped, then the
// bytes themselves when they are strict UTF-8, or else the bytes read as Latin-1 (one
// character per byte) and written as UTF-8. Valid files are not copied.
class CsvUtf8Text {
public:
    explicit CsvUtf8Text(const QByteArray& bytes);
    CsvUtf8Text(const CsvUtf8Text&) = delete;
    CsvUtf8Text& operator=(const CsvUtf8Text&) = delete;
    QByteArrayView bytes() const { return m_text; }

private:
    QByteArray m_storage;
    QByteArrayView m_text;
};

// The text of a file, decoded as CsvUtf8Text reads it.
QString decodeCsvBytes(const QByteArray& bytes);

// The text of valid UTF-8 bytes of a file; a byte-order mark at their start is text
// (QString::fromUtf8 would drop it).
QString csvText(QByteArrayView utf8);

// True when the bytes are UTF-8 as a strict decoder takes it: no overlong forms, no
// surrogates, nothing above U+10FFFF, no sequence cut off.
bool isStrictUtf8(QByteArrayView bytes);

namespace detail {

// A cell of a row: a piece of the text itself, or of the row's own buffer where
// quoting made the cell differ from the text.
struct CsvCellSpan {
    qsizetype start = 0;
    qsizetype size = 0;
    bool own = false;
};

template <typename View, typename Text>
class BasicCsvReader;

} // namespace detail

// The cells of the row a reader read last, as views that stay valid until the next row.
template <typename View, typename Text>
class BasicCsvRow {
public:
    qsizetype size() const { return qsizetype(m_spans.size()); }
    View cell(qsizetype index) const
    {
        const detail::CsvCellSpan& span = m_spans[size_t(index)];
        return (span.own ? View(m_own) : m_text).sliced(span.start, span.size);
    }

private:
    friend class detail::BasicCsvReader<View, Text>;
    View m_text;
    Text m_own;
    std::vector<detail::CsvCellSpan> m_spans;
};

namespace detail {

// The reading rules of CsvReader below, over UTF-16 text or UTF-8 bytes (every
// character that separates or quotes is ASCII, so bytes of other characters never
// look like one).
template <typename View, typename Text>
class BasicCsvReader {
public:
    using Row = BasicCsvRow<View, Text>;
    explicit BasicCsvReader(View text) : m_text(text) {}

    bool next(Row& row);
    double fraction() const { return m_text.isEmpty() ? 1.0 : double(m_pos) / double(m_text.size()); }
    qsizetype rowNumber() const { return m_rows; }

private:
    static char16_t code(QChar c) { return c.unicode(); }
    static char16_t code(char c) { return char16_t(uchar(c)); }
    char16_t at(qsizetype pos) const { return code(m_text[pos]); }

    // Joins the pieces of one cell; one piece, or pieces that follow each other in the
    // text, stay a view of the text.
    class CellBuilder {
    public:
        CellBuilder(View text, Row& row) : m_text(text), m_row(row) {}
        void add(qsizetype from, qsizetype size)
        {
            if (size == 0)
                return;
            if (!m_span.own && (m_span.size == 0 || m_span.start + m_span.size == from)) {
                if (m_span.size == 0)
                    m_span.start = from;
                m_span.size += size;
                return;
            }
            if (!m_span.own) {
                const qsizetype ownStart = m_row.m_own.size();
                m_row.m_own.append(m_text.sliced(m_span.start, m_span.size));
                m_span = CsvCellSpan{ownStart, m_span.size, true};
            }
            m_row.m_own.append(m_text.sliced(from, size));
            m_span.size += size;
        }
        void finish() { m_row.m_spans.push_back(m_span); }

    private:
        View m_text;
        Row& m_row;
        CsvCellSpan m_span;
    };

    View m_text;
    qsizetype m_pos = 0;
    qsizetype m_rows = 0;
};

template <typename View, typename Text>
bool BasicCsvReader<View, Text>::next(Row& row)
{
    row.m_text = m_text;
    row.m_own.clear();
    row.m_spans.clear();
    const qsizetype size = m_text.size();
    if (m_pos >= size)
        return false;
    ++m_rows;
    while (true) {
        CellBuilder cell(m_text, row);
        if (at(m_pos) == u'"') {
            ++m_pos;
            qsizetype start = m_pos;
            while (m_pos < size) {
                if (at(m_pos) != u'"') {
                    ++m_pos;
                    continue;
                }
                cell.add(start, m_pos - start);
                if (m_pos + 1 < size && at(m_pos + 1) == u'"') {
                    cell.add(m_pos + 1, 1); // two marks stand for the second
                    m_pos += 2;
                    start = m_pos;
                    continue;
                }
                start = ++m_pos; // the closing mark
                break;
            }
            if (m_pos >= size && start < size)
                cell.add(start, size - start); // never closed: the rest is the cell
        }
        const qsizetype start = m_pos;
        while (m_pos < size) {
            const char16_t c = at(m_pos);
            if (c == u';' || c == u'\n' || c == u'\r')
                break;
            ++m_pos;
        }
        cell.add(start, m_pos - start);
        cell.finish();
        if (m_pos >= size)
            return true;
        const char16_t separator = at(m_pos);
        ++m_pos;
        if (separator == u'\r' && m_pos < size && at(m_pos) == u'\n')
            ++m_pos;
        if (separator != u';')
            return true;
        if (m_pos >= size) {
            CellBuilder(m_text, row).finish(); // a separator at the very end: one more empty cell
            return true;
        }
    }
}

} // namespace detail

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
    explicit CsvReader(QStringView text) : m_reader(text) {}

    // The next row into `row`; false when the text is used up.
    bool next(QStringList& row);
    // The part of the text read so far, from 0 to 1.
    double fraction() const { return m_reader.fraction(); }
    // The number of rows read so far; the row last returned has this number.
    qsizetype rowNumber() const { return m_reader.rowNumber(); }

    static QList<QStringList> readAll(QStringView text);

private:
    detail::BasicCsvReader<QStringView, QString> m_reader;
    BasicCsvRow<QStringView, QString> m_row;
};

// The same rules over the UTF-8 bytes of a file (see CsvUtf8Text): cells are views of
// the bytes, copied only where quoting changed them.
using CsvByteReader = detail::BasicCsvReader<QByteArrayView, QByteArray>;
using CsvByteRow = BasicCsvRow<QByteArrayView, QByteArray>;

// The value of a cell for the imports: NUL characters removed, trimmed; nothing when
// empty. A row shorter than the column has no value there.
std::optional<QString> csvCellValue(const QStringList& row, int column);

// True when some cell of the row has a value (see csvCellValue): a row of blanks and
// NUL characters is no data row.
bool isCsvDataRow(const QStringList& row);

// csvCellValue over the UTF-8 cells of a byte row, without copying a cell that has
// neither NUL characters nor blanks at its ends. A value stays valid until the next
// call for the same slot.
class CsvCellBytes {
public:
    explicit CsvCellBytes(size_t slotCount = 0) : m_cleaned(slotCount) {}
    std::optional<QByteArrayView> value(const CsvByteRow& row, int column, size_t slot);
    // True when some cell of the row has a value.
    bool isDataRow(const CsvByteRow& row);

private:
    std::vector<QByteArray> m_cleaned;
    QByteArray m_scratch;
};

} // namespace tavrel
