#pragma once

// The one SQLite connection of a database file: prepared statements kept for reuse,
// values always bound as parameters, and transactions that nest as savepoints.
//
// The connection is opened in SQLite's serialized mode and every use takes the
// connection's own (recursive) lock, so a long job may run its statements on a worker
// thread. A transaction keeps the lock until it ends: statements from other threads
// wait for it.

#include "data/database/sql_value.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>

struct sqlite3;
struct sqlite3_stmt;

namespace tavrel::db {

// How long a statement waits for a lock that another connection holds (a second
// program importing) before it fails as busy.
constexpr int kDefaultBusyTimeoutMs = 5000;

class Connection {
public:
    // Opens (or creates) the file. Throws SqliteException when SQLite cannot open it.
    explicit Connection(const QString& filePath, int busyTimeoutMs = kDefaultBusyTimeoutMs);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& filePath() const { return m_filePath; }
    sqlite3* handle() const { return m_db; }

    // One use of a prepared statement: holds the connection's lock, the bound values and
    // the statement until destroyed, then resets the statement for its next use.
    class Statement {
    public:
        Statement(Statement&& other) noexcept;
        Statement& operator=(Statement&&) = delete;
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;
        ~Statement();

        // Binds the values to ?1, ?2, ... and keeps them alive while the statement runs.
        void bind(QList<SqlValue> values);
        // Runs to the next row; false when the statement is done.
        bool step();
        // Runs the statement to its end, ignoring any rows.
        void run();
        // Makes the statement ready to be bound and run again.
        void reset();

        int columnCount() const;
        QString columnName(int index) const;
        SqlValue value(int index) const;

    private:
        friend class Connection;
        Statement(Connection& connection, sqlite3_stmt* statement, QString sql, bool cached,
                  std::unique_lock<std::recursive_mutex> lock);

        Connection* m_connection;
        sqlite3_stmt* m_statement;
        QString m_sql;
        bool m_cached;
        QList<SqlValue> m_values;
        std::unique_lock<std::recursive_mutex> m_lock;
    };

    // The statement for the text, prepared once and reused. Holds exactly one statement.
    Statement prepare(const QString& sql);

    // Runs a text of one or more statements separated by semicolons; values are allowed
    // only when the text holds one statement.
    void execute(const QString& sql, const QList<SqlValue>& values = {});
    // Runs one select and returns all its rows.
    QList<SqlRow> select(const QString& sql, const QList<SqlValue>& values = {});

    qint64 lastInsertRowId() const;
    int changes() const;
    bool inTransaction() const;

    // SQLite's header field user_version: the schema version.
    int userVersion();
    void setUserVersion(int version);

    // Runs the action inside a transaction: BEGIN IMMEDIATE at the outermost level, a
    // savepoint inside another transaction. When the action throws, everything it wrote
    // is undone and the exception passes on; otherwise it is committed (released).
    template <typename F>
    auto transaction(F&& action) -> std::invoke_result_t<F&>
    {
        Transaction scope(*this);
        if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
            action();
            scope.commit();
        } else {
            auto result = action();
            scope.commit();
            return result;
        }
    }

    // Runs the action in a savepoint; when it throws and the surrounding transaction is
    // still intact, undoes its writes and returns false. Must run inside a transaction;
    // a failure that ended the whole transaction passes on.
    bool attempt(const std::function<void()>& action);

    std::unique_lock<std::recursive_mutex> lock() { return std::unique_lock(m_mutex); }

    [[noreturn]] void fail(int resultCode, const QString& sql) const;

private:
    class Transaction {
    public:
        explicit Transaction(Connection& connection);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void commit();

    private:
        Connection& m_connection;
        std::unique_lock<std::recursive_mutex> m_lock;
        int m_depth;
        bool m_done = false;
    };

    void release(sqlite3_stmt* statement, bool cached);
    void executeRaw(const QString& sql);

    QString m_filePath;
    sqlite3* m_db = nullptr;
    std::recursive_mutex m_mutex;
    QHash<QString, sqlite3_stmt*> m_cache;
    QHash<sqlite3_stmt*, bool> m_inUse;
    int m_transactionDepth = 0;
};

// Points SQLite's process-wide folder for temporary files at the given folder.
void setSqliteTempDirectory(const QString& folder);

} // namespace tavrel::db
