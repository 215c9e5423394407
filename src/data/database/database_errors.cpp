/*
 * Keeps SQLite's codes, message and failed statement in one exception, and tells a unique-key
 * refusal apart from other failures.
 */
#include "data/database/database_errors.h"

#include <sqlite3.h>

namespace tavrel::db {

SqliteException::SqliteException(int code, int extendedCode, const QString& message, QString sql)
    : std::runtime_error(message.toStdString()), m_code(code), m_extendedCode(extendedCode), m_sql(std::move(sql))
{
}

bool SqliteException::isUniqueViolation() const
{
    // Only the extended code separates a unique-key refusal from other constraint failures, such
    // as NOT NULL or CHECK, which share the primary code.
    return m_extendedCode == SQLITE_CONSTRAINT_UNIQUE;
}

QString SqliteException::userMessage() const
{
    return sqliteFailureText(m_code, QString::fromUtf8(what()));
}

} // namespace tavrel::db
