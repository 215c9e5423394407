#include "data/database/database_errors.h"

namespace tavrel::db {

SqliteException::SqliteException(int code, int extendedCode, const QString& message, QString sql)
    : std::runtime_error(message.toStdString()), m_code(code), m_extendedCode(extendedCode), m_sql(std::move(sql))
{
}

QString SqliteException::userMessage() const
{
    return sqliteFailureText(m_code, QString::fromUtf8(what()));
}

} // namespace tavrel::db
