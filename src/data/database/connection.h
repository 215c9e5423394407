#pragma once

// The one SQLite connection of a database file: prepared statements kept for reuse,
// values always bound as parameters, and transactions that nest as savepoints.
//
// The connection is opened in SQLite's serialized mode and every use takes the
// connection's own (recursive) lock, so a long job may run its statements on a worker
// thread. A transaction keeps the lock until it ends: statements from other threads
// wait for it.
//
// The connection knows which tables each statement writes (SQLite's authorizer names
// them while the statement is prepared, whether it is typed, custom or raw SQL, and
// also for a DELETE without condition, which SQLite carries out by emptying the table
// and which the update hook would miss). Tables of statements that changed rows are
// collected while a transaction is open and handed to the commit listener when it
// commits; a rollback, also of a savepoint, forgets those written since it began.

#include "data/database/sql_value.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QSet>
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

// The names of the tables some statements wrote.
using TableNames = QSet<QString>;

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

        // For a statement run once per row of a large write, values bound one by one
        // straight from the caller's data (index from 1). UTF-8 text is not copied: it
        // must stay unchanged until the statement has run.
        void bindText(int index, QByteArrayView utf8);
        void bindInteger(int index, qint64 value);
        void bindNull(int index);
        // Runs the statement to its end and makes it ready for the next values. What it
        // wrote counts for the table revisions when the statement is released.
        void runAgain();

        int columnCount() const;
        QString columnName(int index) const;
        SqlValue value(int index) const;
        // SQLite's own statement, for a reader that takes the current row's columns
        // without converting each into a value first.
        sqlite3_stmt* handle() const { return m_statement; }

    private:
        friend class Connection;
        Statement(Connection& connection, sqlite3_stmt* statement, QString sql, bool cached, TableNames writes,
                  std::unique_lock<std::recursive_mutex> lock);

        Connection* m_connection;
        sqlite3_stmt* m_statement;
        QString m_sql;
        bool m_cached;
        TableNames m_writes;
        qint64 m_changesBefore = 0;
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

    // Called with the tables whose rows a commit changed, on the committing thread,
    // while the connection's lock is still held: no other statement of this connection
    // runs before it returns. It must not use the connection.
    using CommitListener = std::function<void(const TableNames& tables)>;
    void setCommitListener(CommitListener listener);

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
        // What the surrounding transaction had written when this savepoint began.
        TableNames m_writtenBefore;
        bool m_done = false;
    };

    struct CachedStatement {
        sqlite3_stmt* statement = nullptr;
        TableNames writes;
    };

    void release(sqlite3_stmt* statement, bool cached);
    void executeRaw(const QString& sql);
    // Prepares one statement, noting the tables it writes.
    int prepareNoting(const char* text, int size, unsigned flags, sqlite3_stmt** statement, const char** tail,
                      TableNames& writes);
    // After a statement ended: its tables join the open transaction's when it changed
    // rows, and when no transaction is open any more, they are published.
    void noteEnded(const TableNames& writes, qint64 changesBefore);
    static int authorize(void* self, int action, const char* first, const char* second, const char* database,
                         const char* trigger);
    static void rolledBack(void* self);

    QString m_filePath;
    sqlite3* m_db = nullptr;
    std::recursive_mutex m_mutex;
    QHash<QString, CachedStatement> m_cache;
    QHash<sqlite3_stmt*, bool> m_inUse;
    int m_transactionDepth = 0;
    // While a statement is prepared: where the authorizer notes the tables it writes.
    TableNames* m_noting = nullptr;
    // The tables the open transaction has changed so far.
    TableNames m_uncommitted;
    CommitListener m_commitListener;
};

// Points SQLite's process-wide folder for temporary files at the given folder.
void setSqliteTempDirectory(const QString& folder);

} // namespace tavrel::db
