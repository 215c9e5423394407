/*
 * Turns the bytes of a semicolon-separated file into text, then into rows of cells. decodeCsvBytes
 * picks UTF-8 or Latin-1. A CsvReader walks that text with a position and a row counter that only
 * move forward, and each call to next consumes one row. readAll drains a fresh reader into a list,
 * and csvCellValue and isCsvDataRow judge the cells of a row afterwards.
 */
#include "domain/services/csv_reader.h"

#include <QStringDecoder>

namespace tavrel {

QString decodeCsvBytes(const QByteArray& bytes)
{
    QByteArrayView data(bytes);
    // Only a mark at the very start of the bytes is dropped.
    if (data.startsWith("\xEF\xBB\xBF"))
        data = data.sliced(3);
    // A second byte-order mark is text, as every other character after the first; a
    // sequence cut off at the end is malformed like any other.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    QString text = utf8.decode(data);
    // Any malformed sequence sets the error flag. The whole text is then read again as Latin-1,
    // which accepts every byte, so decoding itself never fails.
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(data);
}

bool CsvReader::next(QStringList& row)
{
    // Emptied first, so a false return leaves the row empty.
    row.clear();
    const qsizetype size = m_text.size();
    if (m_pos >= size)
        return false;
    // Counted before the cells are read, so rowNumber() already names the row being filled.
    ++m_rows;
    while (true) {
        QString cell;
        if (m_text[m_pos] == QLatin1Char('"')) {
            ++m_pos;
            qsizetype start = m_pos;
            while (m_pos < size) {
                if (m_text[m_pos] != QLatin1Char('"')) {
                    ++m_pos;
                    continue;
                }
                cell += m_text.sliced(start, m_pos - start);
                // Two marks in a row stand for one: the quoted text "a""b" yields a"b and the scan
                // goes on inside the cell.
                if (m_pos + 1 < size && m_text[m_pos + 1] == QLatin1Char('"')) {
                    cell += QLatin1Char('"');
                    m_pos += 2;
                    start = m_pos;
                    continue;
                }
                start = ++m_pos; // the closing mark
                break;
            }
            // The text ended before a closing mark: whatever follows the last doubled mark is
            // kept.
            if (m_pos >= size && start < size)
                cell += m_text.sliced(start); // never closed: the rest is the cell
        }
        const qsizetype start = m_pos;
        // Reads an unquoted cell, or what follows a closing mark up to the next separator: "ab"cd;
        // yields abcd.
        while (m_pos < size && m_text[m_pos] != QLatin1Char(';') && m_text[m_pos] != QLatin1Char('\n')
               && m_text[m_pos] != QLatin1Char('\r'))
            ++m_pos;
        if (m_pos > start)
            cell += m_text.sliced(start, m_pos - start);
        row.append(cell);
        if (m_pos >= size)
            return true;
        const QChar separator = m_text[m_pos];
        ++m_pos;
        // A carriage return followed by a line feed is consumed as one line end.
        if (separator == QLatin1Char('\r') && m_pos < size && m_text[m_pos] == QLatin1Char('\n'))
            ++m_pos;
        // A line end ends the row. If it was the last character, the next call finds the text used
        // up and starts no row.
        if (separator != QLatin1Char(';'))
            return true;
        // "a;" at the end of the text yields two cells, "a" and an empty one.
        if (m_pos >= size) {
            row.append(QString()); // a separator at the very end: one more empty cell
            return true;
        }
    }
}

QList<QStringList> CsvReader::readAll(QStringView text)
{
    // Unlike stepping with next, this holds every row of the text at once.
    QList<QStringList> rows;
    CsvReader reader(text);
    QStringList row;
    while (reader.next(row))
        rows.append(row);
    return rows;
}

std::optional<QString> csvCellValue(const QStringList& row, int column)
{
    if (column < 0 || column >= row.size())
        return std::nullopt;
    QString text = row[column];
    // NUL characters are removed before trimming, so a cell of blanks and NULs counts as empty.
    if (text.contains(QChar(0)))
        text.remove(QChar(0));
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

bool isCsvDataRow(const QStringList& row)
{
    for (int column = 0; column < row.size(); ++column)
        if (csvCellValue(row, column))
            return true;
    return false;
}

} // namespace tavrel
