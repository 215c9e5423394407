/*
 * Turns a table's column descriptions into SQL text: quoted names, default literals, column
 * definitions, the two CREATE TABLE forms and the select list. It also formats validation failures
 * and looks up columns by SQL name. The declared form writes each column in Declared style and
 * adds the unique key. The upgrade form writes each column in Upgrade style, leaves out the
 * columns added later, takes an optional extra constraint and can create the table under another
 * name.
 */
#include "data/database/table.h"

#include <stdexcept>

namespace tavrel::db {

// Double quotes make the name an SQL identifier, and the name is written as given.
QString quoted(const char* name)
{
    return QLatin1Char('"') + QLatin1String(name) + QLatin1Char('"');
}

QString qualifiedColumnName(const char* table, const char* column)
{
    return quoted(table) + QLatin1Char('.') + quoted(column);
}

QString ColumnDefault::sqlLiteral() const
{
    switch (type) {
    case Type::None:
        return QString();
    case Type::Integer:
    case Type::Boolean:
        return QString::number(integer);
    case Type::Text:
        // Single quotes inside the text are doubled: it's becomes 'it''s'.
        return QLatin1Char('\'') + QString::fromUtf8(text).replace(QLatin1Char('\''), QStringLiteral("''"))
            + QLatin1Char('\'');
    case Type::Now:
        // strftime('%s') gives the seconds since 1970 as a text; the cast stores them as an
        // integer, which matches how the date-time codec writes times.
        return QStringLiteral("(CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER))");
    }
    // Only reached for an enum value outside the listed ones, which then gives no literal.
    return QString();
}

QString ColumnDef::definition(DdlStyle style) const
{
    const QString defaultText =
        defaultValue.isNone() ? QString() : QStringLiteral(" DEFAULT ") + defaultValue.sqlLiteral();
    // In Upgrade style the key returns early with no NOT NULL or default, a nullable column gets
    // no NULL word, and booleans get no CHECK. Example: a NOT NULL reference gives: member_id
    // INTEGER NOT NULL REFERENCES t(id).
    if (style == DdlStyle::Upgrade) {
        if (autoKey)
            return QLatin1String(sqlName) + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
        QString text = QLatin1String(sqlName) + QLatin1Char(' ') + sqlType();
        if (!nullable)
            text += QStringLiteral(" NOT NULL");
        text += defaultText;
        if (references)
            text += QStringLiteral(" REFERENCES ") + QLatin1String(references) + QStringLiteral("(id)");
        return text;
    }

    QString text = quoted(sqlName) + QLatin1Char(' ') + sqlType()
        + (nullable ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL")) + defaultText;
    // The else-if chain adds at most one of these clauses, so a boolean column with a reference
    // gets only its CHECK.
    if (autoKey)
        text += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
    else if (kind == ColumnKind::Boolean)
        text += QStringLiteral(" CHECK (") + quoted(sqlName) + QStringLiteral(" IN (0, 1))");
    else if (references)
        text += QStringLiteral(" REFERENCES ") + QLatin1String(references) + QStringLiteral(" (id)");
    return text;
}

QString VerificationResult::message(const QString& changeSetText) const
{
    // The text is one header line, then one bullet line per failure, each ending in a newline.
    QString text = changeSetText + QStringLiteral(" kann nicht gespeichert werden, weil: \n");
    for (const Failure& failure : m_failures)
        text += QStringLiteral("• ") + failure.field + QStringLiteral(": ") + failure.reason + QLatin1Char('\n');
    return text;
}

QList<QStringList> TableBase::uniqueKeys() const
{
    const QStringList key = uniqueKey();
    // A table has at most one unique key, so the list holds one key or none.
    return key.isEmpty() ? QList<QStringList>() : QList<QStringList>{key};
}

QStringList TableBase::columnNames() const
{
    QStringList names;
    for (const ColumnDef& col : columnDefs())
        names << QLatin1String(col.sqlName);
    return names;
}

const ColumnDef& TableBase::column(QStringView sqlName) const
{
    // A linear search by SQL name; an unknown name throws std::out_of_range with a German message
    // naming the table and the column.
    for (const ColumnDef& col : columnDefs()) {
        if (sqlName == QLatin1String(col.sqlName))
            return col;
    }
    throw std::out_of_range("Die Tabelle „" + std::string(actualTableName()) + "“ hat keine Spalte „"
                            + sqlName.toString().toStdString() + "“.");
}

QString TableBase::createTableStatement() const
{
    QStringList parts;
    for (const ColumnDef& col : columnDefs())
        parts << col.definition(DdlStyle::Declared);
    // IF NOT EXISTS leaves an existing table and its rows as they are when this runs on an older
    // file.
    QString text = QStringLiteral("CREATE TABLE IF NOT EXISTS ") + quoted(actualTableName()) + QStringLiteral(" (")
        + parts.join(QStringLiteral(", "));
    for (const QStringList& key : uniqueKeys()) {
        QStringList names;
        for (const QString& name : key)
            names << QLatin1Char('"') + name + QLatin1Char('"');
        text += QStringLiteral(", UNIQUE (") + names.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return text + QStringLiteral(");");
}

QString TableBase::upgradeCreateStatement(const QStringList& laterColumns, const QString& tableConstraint,
                                          const QString& name) const
{
    QStringList parts;
    for (const ColumnDef& col : columnDefs()) {
        // Leaving out the columns that later steps add lets those steps' ADD COLUMN find them
        // missing and add them in order.
        if (!laterColumns.contains(QLatin1String(col.sqlName)))
            parts << col.definition(DdlStyle::Upgrade);
    }
    if (!tableConstraint.isEmpty())
        parts << tableConstraint;
    // A name given here is used as passed, without quotes, like the table's own name in this form.
    const QString tableName = name.isEmpty() ? QString::fromLatin1(actualTableName()) : name;
    return QStringLiteral("CREATE TABLE IF NOT EXISTS ") + tableName + QStringLiteral(" (")
        + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString TableBase::selectList() const
{
    QStringList names;
    // Each name is qualified with its table, so the columns stay unambiguous when a select also
    // covers another table with the same column names.
    for (const ColumnDef& col : columnDefs())
        names << qualifiedColumnName(actualTableName(), col.sqlName);
    return names.join(QStringLiteral(", "));
}

} // namespace tavrel::db
