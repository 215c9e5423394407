// Upgrades a database file and ends the process abruptly after a given step, as a
// crash or power cut would: usage `db_upgrade_interrupter <file> <step>`; exit code 7
// when it stopped there.

#include "data/database/app_database.h"
#include "data/database/schema_migration.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <file> <step>\n", argv[0]);
        return 2;
    }
    const int stopAfter = std::atoi(argv[2]);
    try {
        tavrel::db::Connection connection(QString::fromLocal8Bit(argv[1]));
        // A tiny page cache makes SQLite write changed pages into the file before the
        // transaction ends, so that the file itself is half-changed when we stop.
        connection.execute(QStringLiteral("PRAGMA cache_size = 1"));
        const tavrel::AppDatabaseTables tables;
        tavrel::db::SchemaMigrator migrator(connection, tables);
        migrator.afterStep = [stopAfter](int step) {
            if (step == stopAfter)
                std::_Exit(7);
        };
        migrator.migrate(connection.userVersion());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
