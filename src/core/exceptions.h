#pragma once

#include <QString>

#include <exception>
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

// Turns any caught failure into the text a notice shows after its German prefix.
QString failureText(const std::exception& e);

} // namespace tavrel
