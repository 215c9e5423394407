#pragma once

// A database file of its own for one test: fresh at the current schema version, or
// made first from an SQL script (an older schema version) and then opened by
// AppDatabase.

#include "core/window_thread.h"
#include "data/database/app_database.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace tavrel::testing {

class TempDatabase {
public:
    // A new database file, opened: the schema is created.
    TempDatabase();
    // A database file built by running the SQL script (a file under tests/fixtures, or
    // an absolute path) with plain SQLite; AppDatabase opens (and upgrades) it at its
    // first statement.
    static std::unique_ptr<TempDatabase> fromScript(const QString& scriptPath);
    // Likewise from several scripts, run in order, and then the SQL text `moreSql`.
    static std::unique_ptr<TempDatabase> fromScripts(const QStringList& scriptPaths, const QString& moreSql = {});
    // Likewise from SQL text.
    static std::unique_ptr<TempDatabase> fromSql(const QString& sql);

    TempDatabase(const TempDatabase&) = delete;
    TempDatabase& operator=(const TempDatabase&) = delete;

    // The database as the program gets it (a provider's override, a service).
    const std::shared_ptr<AppDatabase>& database() const { return m_database; }
    AppDatabase& operator*() const { return *m_database; }

    // The test's own use: `db->select(...)...get()` is test code for the whole
    // expression, also where the program's code called the test (a fake's handler).
    class TestUse {
    public:
        explicit TestUse(AppDatabase* database) : m_database(database) {}
        AppDatabase* operator->() const { return m_database; }

    private:
        AppDatabase* m_database;
        window_thread::TestCodeScope m_testCode;
    };
    TestUse operator->() const { return TestUse(m_database.get()); }

    QString path() const { return m_path; }
    QString folder() const { return m_folder.path(); }
    // The file's bytes as they are now.
    QByteArray fileBytes() const;
    // A new AppDatabase on the same file (the next start of the program).
    void reopen();

private:
    struct Unopened {};
    explicit TempDatabase(Unopened);

    QTemporaryDir m_folder;
    QString m_path;
    std::shared_ptr<AppDatabase> m_database;
};

// A service the test uses itself, as `db->` uses the database: `asTestCode(service)->...`
// is test code for the whole expression, also while a window is shown or where the
// program's code called the test (a fake's handler).
template <typename Service>
class ServiceTestUse {
public:
    explicit ServiceTestUse(std::shared_ptr<Service> service) : m_service(std::move(service)) {}
    ServiceTestUse(const ServiceTestUse&) = delete;
    ServiceTestUse& operator=(const ServiceTestUse&) = delete;
    Service* operator->() const { return m_service.get(); }

private:
    std::shared_ptr<Service> m_service;
    window_thread::TestCodeScope m_testCode;
};

template <typename Service>
ServiceTestUse<Service> asTestCode(std::shared_ptr<Service> service)
{
    return ServiceTestUse<Service>(std::move(service));
}

// Runs SQL text on a database file with plain SQLite, outside AppDatabase.
void runSqlOnFile(const QString& databasePath, const QString& sql);

// The text of a file; a relative path is taken below tests/fixtures.
QString readFixtureText(const QString& path);

} // namespace tavrel::testing
