#include "formats/xlsx_writer.h"

#include "core/exceptions.h"

#include <QFile>
#include <QHash>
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

} // namespace

struct WorkbookWriter::State {
    QTemporaryDir dir; // readable by the user only; removed with everything in it
    QByteArray path;
    QByteArray tmpdir;
    lxw_workbook* workbook = nullptr;
    lxw_worksheet* sheet = nullptr;
    lxw_row_t row = 0;
    QHash<QRgb, lxw_format*> headerFormats;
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
    if (workbook_validate_sheet_name(m_state->workbook, utf8.constData()) != LXW_NO_ERROR)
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
        check(worksheet_write_string(m_state->sheet, m_state->row, column++, header.toUtf8().constData(), format));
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
                check(worksheet_write_string(m_state->sheet, m_state->row, column, text->toUtf8().constData(), nullptr));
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
