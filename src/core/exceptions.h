#pragma once

#include <QString>

#include <exception>
#include <optional>
#include <string>

namespace tavrel {

// Root of the application's own failures. The message is German and meant for the
// user; the text form of every kind is the message alone.
class AppException : public std::exception {
public:
    explicit AppException(QString message)
        : m_message(std::move(message)), m_utf8(m_message.toStdString()) {}

    const QString& message() const noexcept { return m_message; }
    QString toString() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
};

// Something is wrong with a file being imported or decrypted.
class ImportException : public AppException {
public:
    using AppException::AppException;
};

// An export could not be produced.
class ExportException : public AppException {
public:
    using AppException::AppException;

    // The one export failure that has a fixed text: the password protection's size limit.
    static const ExportException& tooLargeForPassword();
};

// A failure of a library whose own text (what()) is English and technical; the user
// reads its German text instead.
class LocalizedFailure {
public:
    virtual ~LocalizedFailure() = default;
    virtual QString userMessage() const = 0;
};

// The German text of a file from outside whose bytes are not UTF-8, the same whichever
// reader finds them: "Die Datei enthält ungültige Zeichen (kein gültiges UTF-8, bei
// Zeichen 1.234)." with the position where it is known (in bytes from the start of the
// text read), else without it.
QString invalidCharactersText(std::optional<qint64> position = std::nullopt);

// Turns any caught failure into the text a notice shows after its German prefix: an
// AppException's message, a LocalizedFailure's German text, German texts for a lack
// of memory and for the operating system's file errors, else the failure's own text.
QString failureText(const std::exception& e);

// The German text of an SQLite failure by its primary result code: a full disk, a
// read-only file or folder, a database in use by another program, no memory ...;
// other codes (constraints, a trigger's message) keep SQLite's text.
QString sqliteFailureText(int resultCode, const QString& sqliteMessage);

// The German text of an operating-system error number (errno), or nothing for one
// without a text of ours.
std::optional<QString> systemErrorText(int errorNumber);

// A file error as Qt reports it (its text is the operating system's, in English):
// the German text when it is one of the known errors, else the text as it is.
QString fileErrorText(const QString& qtErrorString);

} // namespace tavrel
