#include "formats/workbook_source.h"

#include "core/exceptions.h"
#include "formats/office_crypto.h"
#include "formats/zip_package.h"

namespace tavrel {

QByteArray prepareWorkbookBytes(const QByteArray& bytes, const QString& password)
{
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
    } catch (const XlsxFormatException&) {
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

std::unique_ptr<XlsxReader> openWorkbook(const QByteArray& bytes, const QString& password)
{
    const QByteArray prepared = prepareWorkbookBytes(bytes, password);
    std::unique_ptr<XlsxReader> reader;
    translateWorkbookFailures(!password.isEmpty(), [&] { reader = std::make_unique<XlsxReader>(prepared); });
    return reader;
}

QStringList readHeaderRow(const QByteArray& bytes, const QString& password)
{
    const auto reader = openWorkbook(bytes, password);
    if (reader->sheetCount() == 0)
        throw ImportException(QStringLiteral("XLSX-Datei enthaelt keine Tabellen"));
    QStringList headers;
    bool anyRow = false;
    int width = 0;
    translateWorkbookFailures(!password.isEmpty(), [&] {
        // The row is as long as the widest row of the worksheet, so all rows are seen.
        reader->readRows(0, [&](const XlsxRowView& row) {
            anyRow = true;
            for (const XlsxCellView& cell : row.cells)
                width = std::max(width, cell.column + 1);
            if (row.index != 0)
                return true;
            for (const XlsxCellView& cell : row.cells) {
                if (headers.size() <= cell.column)
                    headers.resize(cell.column + 1);
                headers[cell.column] = cell.toText().trimmed();
            }
            return true;
        });
    });
    if (!anyRow)
        throw ImportException(QStringLiteral("XLSX-Datei enthaelt keine Daten"));
    headers.resize(width);
    return headers;
}

std::optional<QString> importCellText(const std::optional<XlsxValue>& cell)
{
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
    for (const auto& cell : row)
        if (cell && !cell->toText().trimmed().isEmpty())
            return false;
    return true;
}

} // namespace tavrel
