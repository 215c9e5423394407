#pragma once

// A workbook package protected with a ZIP password (traditional or AES entries).

#include <QByteArray>
#include <QString>

namespace tavrel {

// Everything a protected package may unpack to; beyond it the file is refused.
constexpr qint64 kMaxUnpackedPackageBytes = 512LL << 20;

// What the user reads when the bytes are neither a ZIP package nor a compound file:
// a truncated download, or another kind of file named .xlsx.
QString damagedWorkbookMessage();

// Reads every entry with the password and writes them into a new ZIP without
// protection. An unprotected package comes out with the same content. Failures are
// ImportExceptions: "Falsches Passwort. Bitte überprüfen Sie das Passwort." for a
// wrong password, "Fehler beim Entschlüsseln der Datei." when writing gives no bytes,
// damagedWorkbookMessage() for bytes that are no ZIP archive, otherwise "Fehler beim
// Entschlüsseln: " and the reason.
QByteArray unprotectZipPackage(const QByteArray& bytes, const QString& password,
                               qint64 maxUnpackedBytes = kMaxUnpackedPackageBytes);

} // namespace tavrel
