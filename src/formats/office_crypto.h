#pragma once

// Password-protected Office documents: a compound file with the streams
// "EncryptionInfo" and "EncryptedPackage". Decryption of the agile (4.4) and the
// standard AES (2.2, 3.2, 4.2) schemes; encryption with the agile scheme.

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <cstdint>

namespace tavrel {

namespace crypto {
class RandomSource;
}

// True for data of at least 8 bytes that begins with the compound-file signature.
bool isEncryptedOfficeFile(const QByteArray& bytes);

// An Office document protected with a password: a compound file whose directory holds
// the stream "EncryptedPackage" (an old .xls workbook is a compound file too, without
// it). False for anything else, a damaged compound file included.
bool isPasswordProtectedOfficeFile(const QByteArray& bytes);

// The decrypted package. Every failure is an ImportException with a German message:
// a wrong password, a damaged container or an unsupported scheme.
QByteArray decryptOfficeFile(const QByteArray& bytes, const QString& password);

struct OfficeEncryptionOptions {
    // What the spreadsheet programs expect; tests lower it to keep key derivation cheap.
    std::uint32_t spinCount = 100000;
    // Salts and keys; nullptr means the secure random source.
    crypto::RandomSource* random = nullptr;
};

// A version 3 compound file carrying the package with agile encryption (SHA-512,
// AES-256-CBC, data-integrity HMAC). Throws ExportException::tooLargeForPassword()
// for packages of about 7 MB and more.
QByteArray encryptOfficeFile(const QByteArray& package, const QString& password,
                             const OfficeEncryptionOptions& options = {});

// The same two operations on a worker thread, for callers on the user-interface
// thread. The bytes and the password are copied into the worker.
QFuture<QByteArray> encryptOfficeFileAsync(QByteArray package, QString password);
QFuture<QByteArray> decryptOfficeFileAsync(QByteArray bytes, QString password);

} // namespace tavrel
