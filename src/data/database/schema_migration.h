#pragma once

// Creation of a new database and the upgrade of an older one, step by step, to the
// current schema version.

#include "data/database/connection.h"
#include "data/database/tables.h"

#include <functional>

namespace tavrel {
class AppDatabaseTables;
}

namespace tavrel::db {

// What creating an index does when one of that name exists: fail (it must be new), or
// keep the existing one.
enum class IfIndexExists { fail, keep };

class SchemaMigrator {
public:
    SchemaMigrator(Connection& connection, const AppDatabaseTables& tables);

    // Version 0: creates the schema; 1 to 35: runs the upgrade steps after that
    // version. Then writes the current version into the file. All of it is one
    // transaction: when anything fails, or the program dies midway, the file keeps its
    // old schema, rows and version, and the next opening starts again from there.
    void migrate(int fromVersion);

    // The creation step: every table, the indexes of a new database and the first
    // settings row.
    void createSchema();
    // The upgrade steps 2 to AppDatabase::schemaVersion; step N runs when fromVersion < N. Each step can run
    // again on a database where it already took effect.
    void upgrade(int fromVersion);

    // Runs "ALTER TABLE t ADD COLUMN c ..." only when table t has no column c. Any other
    // statement is refused with std::invalid_argument.
    void safeAddColumn(const QString& statement);

    // Called after each upgrade step with its number.
    std::function<void(int step)> afterStep;

    // The change set of the settings row that creation and getSettings insert.
    static SettingsChanges firstSettingsRow();

private:
    void runStep(int step);
    const TableBase& table(const char* name) const;
    void execute(const QString& sql, const QList<SqlValue>& values = {});
    bool tableExists(const QString& name);
    void addColumns(const TableBase& table, const QStringList& columns);
    void createIndex(const char* name, IfIndexExists ifExists);
    void rebuildMembers();
    void rankCurrentRows(const TableBase& table);

    Connection& m_connection;
    const AppDatabaseTables& m_tables;
};

} // namespace tavrel::db
