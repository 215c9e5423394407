#pragma once

// What a database file holds, read with plain SQL: for comparing schemas and rows.

#include "data/database/app_database.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

namespace tavrel::testing {

// The tables and indexes of the program (SQLite's own left out), sorted by name.
QStringList tableNames(AppDatabase& database);
QStringList indexNames(AppDatabase& database);

// One column as PRAGMA table_info reports it; the key's NOT NULL flag is left out,
// since the upgrade steps write the key without it.
struct ColumnShape {
    QString name;
    QString type;
    bool notNull = false;
    QString defaultValue;
    bool operator==(const ColumnShape&) const = default;
};
QList<ColumnShape> columnShapes(AppDatabase& database, const QString& table);
// The same columns sorted by name: tables grown by upgrades have another order.
QList<ColumnShape> sortedColumnShapes(AppDatabase& database, const QString& table);

// The SQL names of a table's NOT NULL columns and of the given others, in column order:
// the columns a record of that table writes when only the given nullable ones hold a value.
QStringList notNullColumnsAnd(const db::TableBase& table, const QStringList& others = {});

qint64 rowCount(AppDatabase& database, const QString& table);
int userVersion(AppDatabase& database);

// Rows per table of a database file, read with a plain connection.
QMap<QString, qint64> rowCountsOfFile(const QString& path);

} // namespace tavrel::testing
