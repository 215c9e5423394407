#pragma once

#include "core/exceptions.h"

#include <QString>

#include <stdexcept>

namespace tavrel::db {

// A statement that SQLite refused (a constraint, a missing table, a busy file). The
// text is SQLite's own message; the codes tell the kind of failure; the user reads
// the German text of sqliteFailureText.
class SqliteException : public std::runtime_error, public LocalizedFailure {
public:
    SqliteException(int code, int extendedCode, const QString& message, QString sql);

    // The German text for the user (what() is SQLite's English one).
    QString userMessage() const override;

    int code() const { return m_code; }
    int extendedCode() const { return m_extendedCode; }
    // A row refused because a unique key already has its values.
    bool isUniqueViolation() const;
    // The statement that failed; empty when the failure was not tied to one.
    const QString& sql() const { return m_sql; }

private:
    int m_code;
    int m_extendedCode;
    QString m_sql;
};

// A change set that may not be written; nothing was written. The message lists every
// failing field.
class InvalidDataException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A stored row that cannot be read as a record: a column that must hold a value is
// NULL, or a value is not of the column's kind. The whole select fails.
class RowReadException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace tavrel::db
