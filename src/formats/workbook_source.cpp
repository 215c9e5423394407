/*
 * Turns the bytes of a workbook into an XlsxReader: prepareWorkbookBytes decrypts or unprotects
 * them first, then the reader is built inside translateWorkbookFailures, which maps the reader's
 * exceptions to ImportException messages. Whether a password was given chooses the wording for
 * format failures. OpenedWorkbook keeps the reader, so headerRow and later reads share one opened
 * package, and the cell helpers decide which values count as data.
 */
#include "formats/workbook_source.h"

#include "core/exceptions.h"
#include "formats/office_crypto.h"
#include "formats/zip_package.h"

namespace tavrel {

QByteArray prepareWorkbookBytes(const QByteArray& bytes, const QString& password)
{
    // An encrypted compound file is recognised before any ZIP handling and cannot be read without
    // its password.
    if (isEncryptedOfficeFile(bytes)) {
        if (password.isEmpty())
            throw ImportException(QStringLiteral(
                "Die Datei ist passwortgeschützt. Bitte \"Passwortgeschützt\" aktivieren und das Passwort eingeben."));
        return decryptOfficeFile(bytes, password);
    }
    if (!password.isEmpty())
        return unprotectZipPackage(bytes, password);
    return bytes;
}

void translateWorkbookFailures(bool passwordGiven, const std::function<void()>& step)
{
    try {
        step();
    } catch (const XlsxDamagedPartException& e) {
        // A workbook, damaged inside: its damage is named, as for every reader.
        throw ImportException(e.message());
    } catch (const XlsxDamagedException&) {
        throw ImportException(damagedWorkbookMessage());
    } catch (const XlsxEncodingException& e) {
        throw ImportException(e.message());
    } catch (const XlsxFormatException&) {
        // With a password, a format failure most likely means a wrong password; without one, the
        // file may be protected.
        throw ImportException(passwordGiven
                                  ? QStringLiteral("Die Datei konnte nicht entschlüsselt werden. Möglicherweise ist das "
                                                   "Passwort falsch.")
                                  : QStringLiteral("Die Datei kann nicht gelesen werden. Möglicherweise ist sie "
                                                   "passwortgeschützt. Bitte \"Passwortgeschützt\" aktivieren und das "
                                                   "Passwort eingeben."));
    } catch (const XlsxNumberFormatException&) {
        throw ImportException(QStringLiteral(
            "Die Datei enthält ein nicht unterstütztes Zahlenformat. Bitte die Datei in Excel öffnen, einmal speichern "
            "(Strg+S / Cmd+S) und erneut importieren."));
    }
}

// An empty password counts as none here too, matching prepareWorkbookBytes.
OpenedWorkbook::OpenedWorkbook(const QByteArray& bytes, const QString& password)
    : OpenedWorkbook(Prepared{}, prepareWorkbookBytes(bytes, password), !password.isEmpty())
{
}

OpenedWorkbook::OpenedWorkbook(Prepared, const QByteArray& prepared, bool passwordGiven)
    : m_passwordGiven(passwordGiven)
{
    translateWorkbookFailures(m_passwordGiven, [&] { m_reader = std::make_unique<XlsxReader>(prepared); });
}

std::shared_ptr<OpenedWorkbook> OpenedWorkbook::fromPreparedBytes(const QByteArray& prepared, bool passwordGiven)
{
    // The constructor is private, so the object is created with new rather than make_shared.
    return std::shared_ptr<OpenedWorkbook>(new OpenedWorkbook(Prepared{}, prepared, passwordGiven));
}

QStringList OpenedWorkbook::headerRow() const
{
    if (m_reader->sheetCount() == 0)
        throw ImportException(QStringLiteral("XLSX-Datei enthält keine Tabellen."));
    QStringList headers;
    bool anyRow = false;
    int width = 0;
    translateWorkbookFailures(m_passwordGiven, [&] {
        // The stated size spares reading the whole worksheet for its widest row.
        const int stated = m_reader->statedColumnCount(0);
        width = stated;
        // Returning false stops reading: with a stated width (say "A1:AN300001", 40 columns) only
        // the first row with cells is read; with none, every row is read to find the widest. If
        // that first row is not row 1, the headers stay empty.
        m_reader->readRows(0, [&](const XlsxRowView& row) {
            anyRow = true;
            for (const XlsxCellView& cell : row.cells)
                width = std::max(width, cell.column + 1);
            if (row.index != 0)
                return stated == 0;
            for (const XlsxCellView& cell : row.cells) {
                if (headers.size() <= cell.column)
                    headers.resize(cell.column + 1);
                headers[cell.column] = cell.toText().trimmed();
            }
            return stated == 0;
        });
    });
    if (!anyRow)
        throw ImportException(QStringLiteral("XLSX-Datei enthält keine Daten."));
    // Width is never less than row 1's cells need, so this only pads with empty strings.
    headers.resize(width);
    return headers;
}

QStringList readHeaderRow(const QByteArray& bytes, const QString& password)
{
    return OpenedWorkbook(bytes, password).headerRow();
}

std::optional<QString> importCellText(const std::optional<XlsxValue>& cell)
{
    // Absent cells and cells whose text is empty after removing NUL and SUB characters and
    // trimming both give nothing.
    if (!cell)
        return std::nullopt;
    QString text = cell->toText();
    text.remove(QChar(0));
    text.remove(QChar(26));
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

bool isBlankRow(const std::vector<std::optional<XlsxValue>>& row)
{
    // A row without cells is blank as well.
    for (const auto& cell : row)
        if (importCellText(cell))
            return false;
    return true;
}

} // namespace tavrel
