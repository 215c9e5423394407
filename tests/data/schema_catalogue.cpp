#include "schema_catalogue.h"

#include "data/database/connection.h"

#include <algorithm>

namespace tavrel::testing {

namespace {

// Sorting makes the result independent of the order in which sqlite_master lists objects.
QStringList namesOf(const QList<db::SqlRow>& rows)
{
    QStringList names;
    for (const db::SqlRow& row : rows)
        names << row.read<QString>(u"name");
    names.sort();
    return names;
}

// Shared by tableNames and rowCountsOfFile so both see the same set of tables.
const QString kTablesSql = QStringLiteral(
    "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");

} // namespace

QStringList tableNames(AppDatabase& database)
{
    return namesOf(database.customSelect(kTablesSql));
}

QStringList indexNames(AppDatabase& database)
{
    return namesOf(database.customSelect(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite_%'")));
}

QList<ColumnShape> columnShapes(AppDatabase& database, const QString& table)
{
    QList<ColumnShape> shapes;
    for (const db::SqlRow& row : database.customSelect(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table))) {
        // pk is nonzero for any primary-key column, so a key column always reports notNull false,
        // whatever its notnull flag says.
        const bool key = row.read<qint64>(u"pk") != 0;
        shapes.append({row.read<QString>(u"name"), row.read<QString>(u"type"),
                       !key && row.read<qint64>(u"notnull") != 0,
                       row.read<std::optional<QString>>(u"dflt_value").value_or(QString())});
    }
    return shapes;
}

QList<ColumnShape> sortedColumnShapes(AppDatabase& database, const QString& table)
{
    QList<ColumnShape> shapes = columnShapes(database, table);
    std::sort(shapes.begin(), shapes.end(),
              [](const ColumnShape& a, const ColumnShape& b) { return a.name < b.name; });
    return shapes;
}

qint64 rowCount(AppDatabase& database, const QString& table)
{
    // COUNT(*) without GROUP BY returns exactly one row, so first() has a row even for an empty
    // table.
    return database.customSelect(QStringLiteral("SELECT COUNT(*) AS n FROM \"%1\"").arg(table))
        .first()
        .read<qint64>(u"n");
}

int userVersion(AppDatabase& database)
{
    return int(database.customSelect(QStringLiteral("PRAGMA user_version")).first().read<qint64>(u"user_version"));
}

QMap<QString, qint64> rowCountsOfFile(const QString& path)
{
    db::Connection connection(path);
    QMap<QString, qint64> counts;
    for (const QString& table : namesOf(connection.select(kTablesSql))) {
        counts.insert(table, connection.select(QStringLiteral("SELECT COUNT(*) AS n FROM \"%1\"").arg(table))
                                 .first()
                                 .read<qint64>(u"n"));
    }
    return counts;
}

QStringList notNullColumnsAnd(const db::TableBase& table, const QStringList& others)
{
    QStringList names;
    for (const db::ColumnDef& column : table.columnDefs()) {
        const QString name = QLatin1String(column.sqlName);
        // Names in others that match no column are ignored; a nullable column named there keeps
        // its place in column order.
        if (!column.nullable || others.contains(name))
            names << name;
    }
    return names;
}

} // namespace tavrel::testing
