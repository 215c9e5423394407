/*
 * Turns a file's bytes into text and rows and gives the imports each cell's value. CsvUtf8Text
 * drops a leading byte-order mark and, when isStrictUtf8 refuses the bytes, rewrites them from
 * Latin-1 as UTF-8. The text path decodes those bytes (decodeCsvBytes, csvText) and turns each
 * reader row into a string list. The byte path reads the same bytes as CsvByteRow views, and
 * CsvCellBytes yields cleaned cell values that are copied only when a cell needs more than ASCII
 * trimming.
 */
#include "domain/import/csv_reader.h"

#include "domain/import/import_rules.h"

#include <QChar>
#include <QStringDecoder>

#include <cstring>

namespace tavrel {

namespace {

constexpr QByteArrayView kByteOrderMark("\xEF\xBB\xBF");

bool isAsciiBlank(char c)
{
    // Space and tab through carriage return (tab, line feed, vertical tab, form feed, carriage
    // return): the ASCII blanks that trimmed() also removes.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A cell of valid UTF-8, its ASCII blanks at both ends already cut, is its own value
// unless it holds a NUL character or a blank of another script at one of its ends.
bool isCleanCell(QByteArrayView cell)
{
    // Any NUL anywhere sends the cell down the decoding path, which removes it.
    if (std::memchr(cell.data(), 0, size_t(cell.size())))
        return false;
    const auto* bytes = reinterpret_cast<const uchar*>(cell.data());
    // Only a non-ASCII lead byte can begin a blank of another script, e.g. a no-break space, which
    // is two bytes in UTF-8. The cell is never empty here, because cleanedCell returns early for
    // one.
    if (bytes[0] >= 0x80 && QChar::isSpace(utf8CodePointAt(bytes)))
        return false;
    qsizetype last = cell.size() - 1;
    if (bytes[last] < 0x80)
        return true;
    // Steps back over continuation bytes (10xxxxxx) to the lead byte of the last character.
    while (last > 0 && (bytes[last] & 0xC0) == 0x80)
        --last;
    return !QChar::isSpace(utf8CodePointAt(bytes + last));
}

// The value of a cell's text: NUL characters removed, trimmed.
QString cleanedCellText(QString text)
{
    if (text.contains(QChar(0)))
        text.remove(QChar(0));
    return text.trimmed();
}

// The value of a UTF-8 cell, in `storage` only when it differs from the bytes.
std::optional<QByteArrayView> cleanedCell(QByteArrayView cell, QByteArray& storage)
{
    // Cutting ASCII blanks on the bytes lets the common cell skip decoding entirely.
    qsizetype begin = 0;
    qsizetype end = cell.size();
    while (begin < end && isAsciiBlank(cell[begin]))
        ++begin;
    while (end > begin && isAsciiBlank(cell[end - 1]))
        --end;
    if (begin == end)
        return std::nullopt;
    const QByteArrayView core = cell.sliced(begin, end - begin);
    if (isCleanCell(core))
        return core;
    // Decoding path: a cell of only NULs and blanks ends up empty and so has no value.
    const QString text = cleanedCellText(csvText(core));
    if (text.isEmpty())
        return std::nullopt;
    // The caller owns `storage`, so the returned view stays valid until that buffer is written
    // again.
    storage = text.toUtf8();
    return QByteArrayView(storage);
}

} // namespace

bool isStrictUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    const uchar* const end = p + bytes.size();
    while (p < end) {
        // Fast path: eight ASCII bytes are checked at once; memcpy avoids an unaligned read.
        if (end - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, sizeof word);
            if ((word & 0x8080808080808080ULL) == 0) {
                p += 8;
                continue;
            }
        }
        const uchar lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        int following = 0;
        char32_t least = 0;
        // C0 and C1 are refused because they could only begin overlong two-byte forms; F5 and
        // above would exceed U+10FFFF.
        if (lead >= 0xC2 && lead <= 0xDF) {
            following = 1;
        } else if ((lead & 0xF0) == 0xE0) {
            following = 2;
            least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            following = 3;
            least = 0x10000;
        } else {
            return false;
        }
        // A lead byte with 2 following bytes needs at least 3 bytes left, or the sequence is cut
        // off.
        if (end - p <= following)
            return false;
        for (int i = 1; i <= following; ++i)
            if ((p[i] & 0xC0) != 0x80)
                return false;
        const char32_t point = utf8CodePointAt(p);
        // E0 80 80 decodes to 0, below 0x800, so it is overlong; ED A0 80 is the surrogate U+D800.
        if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return false;
        p += following + 1;
    }
    return true;
}

CsvUtf8Text::CsvUtf8Text(const QByteArray& bytes) : m_storage(bytes), m_text(m_storage)
{
    if (m_text.startsWith(kByteOrderMark))
        m_text = m_text.sliced(kByteOrderMark.size());
    // A second byte-order mark is text, as every other character after the first; a
    // sequence cut off at the end is malformed like any other.
    if (isStrictUtf8(m_text))
        return;
    // One character per byte: a lone byte E9 becomes é and is written as C3 A9.
    m_storage = QString::fromLatin1(m_text).toUtf8();
    m_text = m_storage;
}

QString csvText(QByteArrayView utf8)
{
    // ConvertInitialBom keeps a remaining mark as U+FEFF text instead of dropping it.
    if (!utf8.startsWith(kByteOrderMark))
        return QString::fromUtf8(utf8);
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    return decoder.decode(utf8);
}

QString decodeCsvBytes(const QByteArray& bytes)
{
    // The temporary CsvUtf8Text lives until the end of the statement, so its view is still valid
    // inside csvText.
    return csvText(CsvUtf8Text(bytes).bytes());
}

bool CsvReader::next(QStringList& row)
{
    row.clear();
    if (!m_reader.next(m_row))
        return false;
    // m_row is reused for every row, so its buffers keep their allocation.
    row.reserve(m_row.size());
    for (qsizetype i = 0; i < m_row.size(); ++i)
        row.append(m_row.cell(i).toString());
    return true;
}

QList<QStringList> CsvReader::readAll(QStringView text)
{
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
    // The same cleaning as the byte path, so both paths give equal values.
    QString text = cleanedCellText(row[column]);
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

std::optional<QByteArrayView> CsvCellBytes::value(const CsvByteRow& row, int column, size_t slot)
{
    if (column < 0 || column >= row.size())
        return std::nullopt;
    // Each slot has its own buffer, so values of several columns of one row can be held at the
    // same time.
    return cleanedCell(row.cell(column), m_cleaned[slot]);
}

bool CsvCellBytes::isDataRow(const CsvByteRow& row)
{
    for (qsizetype column = 0; column < row.size(); ++column)
        if (cleanedCell(row.cell(column), m_scratch))
            return true;
    return false;
}

} // namespace tavrel
