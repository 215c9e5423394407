#include "formats/xlsx_writer.h"

#include "core/exceptions.h"

#include <QFile>
#include <QHash>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cmath>
#include <utility>

namespace tavrel {

namespace {

ExportException writerFailure(lxw_error error)
{
    switch (error) {
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return ExportException(QStringLiteral(
            "Ein Text ist länger als die 32.767 Zeichen, die eine Excel-Zelle fassen kann."));
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
        return ExportException(QStringLiteral("Zu viele Zeilen oder Spalten für ein Excel-Tabellenblatt."));
    default:
        return ExportException(QStringLiteral("Die Excel-Datei konnte nicht geschrieben werden (%1).")
                                   .arg(QString::fromUtf8(lxw_strerror(error))));
    }
}

void check(lxw_error error)
{
    if (error != LXW_NO_ERROR)
        throw writerFailure(error);
}

bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// Characters a cell cannot hold as they are: XML 1.0 has no form for C0 controls other
// than tab and line feed, for U+FFFE and U+FFFF; a carriage return would be read as a
// line feed.
bool needsEscape(char16_t c)
{
    return (c < 0x20 && c != u'\t' && c != u'\n') || c == 0xFFFE || c == 0xFFFF;
}

// Whether `text` holds "_xHHHH_" at `at` once written, the last underscore possibly the
// start of the next character's escape: the form in which a workbook carries a
// character that XML cannot, and which every reader turns back into that character.
bool escapeAt(const QString& text, qsizetype at)
{
    if (at + 7 > text.size() || text[at] != QLatin1Char('_') || text[at + 1] != QLatin1Char('x'))
        return false;
    for (qsizetype i = at + 2; i < at + 6; ++i)
        if (!isHexDigit(text[i]))
            return false;
    return text[at + 6] == QLatin1Char('_') || needsEscape(text[at + 6].unicode());
}

void appendEscape(QString& out, char16_t code)
{
    out += QLatin1String("_x") + QString::number(uint(code), 16).toUpper().rightJustified(4, QLatin1Char('0'))
        + QLatin1Char('_');
}

// The text in UTF-8 and closed by a NUL, in `buffer` (kept from cell to cell, so that a
// long list costs no allocation per cell).
const char* utf8Into(QStringView text, QByteArray& buffer)
{
    if (buffer.size() < text.size() * 3 + 1)
        buffer.resize(text.size() * 3 + 1);
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    char* end = encoder.appendToBuffer(buffer.data(), text);
    *end = '\0';
    return buffer.constData();
}

// The text as the cell is to hold it, in UTF-8, escaped here rather than by
// libxlsxwriter: it reads a text only up to its first NUL, passes U+FFFE and U+FFFF
// into the XML (which makes the file unreadable) and leaves a literal "_x0041_" alone,
// so that every reader makes an "A" of it. Such a literal keeps its form by escaping
// its underscore ("_x005F_"), so that each text comes back exactly. A lone surrogate
// has no UTF-8 form; it becomes U+FFFD.
const char* cellText(const QString& text, QByteArray& buffer)
{
    bool plain = true;
    for (qsizetype i = 0; i < text.size() && plain; ++i) {
        const char16_t c = text[i].unicode();
        plain = !needsEscape(c) && !QChar::isSurrogate(c) && !(c == u'_' && escapeAt(text, i));
    }
    if (plain)
        return utf8Into(text, buffer);
    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
        } else if (c.isSurrogate()) {
            out += QChar::ReplacementCharacter;
        } else if (needsEscape(c.unicode())) {
            appendEscape(out, c.unicode());
        } else if (c == QLatin1Char('_') && escapeAt(text, i)) {
            out += QLatin1String("_x005F_");
        } else {
            out += c;
        }
    }
    return utf8Into(out, buffer);
}

// Sheet names stand in the workbook's XML as they are: what XML cannot carry, and a
// name without a visible character, is refused like the names spreadsheet programs
// refuse.
bool sheetNameFitsXml(const QString& name)
{
    if (name.trimmed().isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c.unicode() < 0x20 || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
            return false;
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return false;
    }
    return true;
}

} // namespace

struct WorkbookWriter::State {
    QTemporaryDir dir; // readable by the user only; removed with everything in it
    QByteArray path;
    QByteArray tmpdir;
    lxw_workbook* workbook = nullptr;
    lxw_worksheet* sheet = nullptr;
    lxw_row_t row = 0;
    QHash<QRgb, lxw_format*> headerFormats;
    QByteArray text; // the UTF-8 of the cell being written
};

WorkbookWriter::WorkbookWriter() : m_state(std::make_unique<State>())
{
    if (!m_state->dir.isValid())
        throw ExportException(QStringLiteral("Die Excel-Datei konnte nicht angelegt werden: %1")
                                  .arg(m_state->dir.errorString()));
    m_state->path = QFile::encodeName(m_state->dir.filePath(QStringLiteral("export.xlsx")));
    m_state->tmpdir = QFile::encodeName(m_state->dir.path());
    lxw_workbook_options options{};
    // Rows are written in order and then left alone: each goes to disk at once.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = m_state->tmpdir.data();
    m_state->workbook = workbook_new_opt(m_state->path.constData(), &options);
    if (!m_state->workbook)
        throw ExportException(QStringLiteral("Die Excel-Datei konnte nicht angelegt werden."));
}

WorkbookWriter::~WorkbookWriter()
{
    // Closing is the writer's only way to free a workbook; the file goes with the folder.
    if (m_state->workbook)
        workbook_close(m_state->workbook);
}

void WorkbookWriter::addSheet(const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    if (!sheetNameFitsXml(name) || workbook_validate_sheet_name(m_state->workbook, utf8.constData()) != LXW_NO_ERROR)
        throw ExportException(QStringLiteral("Ungültiger Name eines Tabellenblatts: \u201E%1\u201C").arg(name));
    m_state->sheet = workbook_add_worksheet(m_state->workbook, utf8.constData());
    if (!m_state->sheet)
        throw ExportException(QStringLiteral("Das Tabellenblatt \u201E%1\u201C konnte nicht angelegt werden.").arg(name));
    m_state->row = 0;
}

void WorkbookWriter::writeHeaderRow(const QStringList& headers, const QColor& fill)
{
    if (!m_state->sheet)
        addSheet(QStringLiteral("Tabelle1"));
    lxw_format*& format = m_state->headerFormats[fill.rgb()];
    if (!format) {
        format = workbook_add_format(m_state->workbook);
        format_set_bold(format);
        format_set_pattern(format, LXW_PATTERN_SOLID);
        format_set_bg_color(format, lxw_color_t(fill.rgb() & 0xFFFFFF));
    }
    lxw_col_t column = 0;
    for (const QString& header : headers) {
        // An empty text with a format becomes a blank cell that keeps the fill.
        check(worksheet_write_string(m_state->sheet, m_state->row, column++, cellText(header, m_state->text), format));
    }
    ++m_state->row;
}

void WorkbookWriter::writeRow(const QList<WorkbookValue>& values)
{
    if (!m_state->sheet)
        addSheet(QStringLiteral("Tabelle1"));
    lxw_col_t column = 0;
    for (const WorkbookValue& value : values) {
        if (const auto* text = std::get_if<QString>(&value)) {
            // The writer leaves empty texts out; the cell stays empty, as in Excel.
            if (!text->isEmpty())
                check(worksheet_write_string(m_state->sheet, m_state->row, column, cellText(*text, m_state->text), nullptr));
        } else {
            const double number = std::get<double>(value);
            if (!std::isfinite(number))
                throw ExportException(QStringLiteral("Eine Zahl der Excel-Datei ist ungültig."));
            check(worksheet_write_number(m_state->sheet, m_state->row, column, number, nullptr));
        }
        ++column;
    }
    ++m_state->row;
}

QByteArray WorkbookWriter::finish()
{
    if (!m_state->workbook)
        throw ExportException(QStringLiteral("Die Excel-Datei wurde bereits abgeschlossen."));
    lxw_workbook* workbook = std::exchange(m_state->workbook, nullptr);
    check(workbook_close(workbook));
    QFile file(QFile::decodeName(m_state->path));
    if (!file.open(QIODevice::ReadOnly))
        throw ExportException(QStringLiteral("Die Excel-Datei konnte nicht gelesen werden: %1").arg(file.errorString()));
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        throw ExportException(QStringLiteral("Die Excel-Datei ist leer geblieben."));
    return bytes;
}

} // namespace tavrel
