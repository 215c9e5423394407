/*
 * Wraps one SQLite handle opened in serialized mode. prepare() hands out Statements from a cache
 * keyed by statement text, and each Statement holds the connection's recursive mutex for as long
 * as it lives, so other threads wait until it is destroyed. While a text is prepared, the
 * authorizer records the tables it inserts into, updates or deletes from. When a statement ends,
 * noteEnded adds those tables to m_uncommitted if rows really changed. Once SQLite is back in
 * autocommit, the collected set goes to the commit listener. Transactions nest by depth: the
 * outermost is BEGIN IMMEDIATE and the inner ones are savepoints.
 */
#include "data/database/connection.h"

#include "core/window_thread.h"
#include "data/database/database_errors.h"

#include <sqlite3.h>

#include <algorithm>

namespace tavrel::db {

namespace {

// More distinct statement texts than this and the unused ones are dropped; the program's
// own statements are far fewer, only lists of varying length (IN (...)) add up.
constexpr qsizetype kStatementCacheLimit = 256;

// Each nesting level gets its own name, e.g. depth 2 gives "tavrel_savepoint_2", so ROLLBACK TO
// and RELEASE reach exactly that level's savepoint.
QString savepointName(int depth)
{
    return QStringLiteral("tavrel_savepoint_%1").arg(depth);
}

} // namespace

// --- Connection -------------------------------------------------------------------

Connection::Connection(const QString& filePath, int busyTimeoutMs) : m_filePath(filePath)
{
    window_thread::noteDiskAccess(QStringLiteral("opening the database file ") + filePath);
    // CREATE makes the file when it is missing; FULLMUTEX lets SQLite serialize calls on the
    // handle from several threads.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    const int rc = sqlite3_open_v2(filePath.toUtf8().constData(), &m_db, flags, nullptr);
    // SQLite may hand back a handle even when opening fails. The message comes from that handle
    // when there is one, else from the code alone. The handle is then closed, and the primary code
    // is the low byte of the extended one.
    if (rc != SQLITE_OK) {
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db))
                                     : QString::fromUtf8(sqlite3_errstr(rc));
        const int extended = m_db ? sqlite3_extended_errcode(m_db) : rc;
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw SqliteException(rc & 0xff, extended, message, QString());
    }
    // Extended codes make every later failure carry them. The authorizer notes written tables, and
    // the rollback hook forgets pending ones.
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_set_authorizer(m_db, &Connection::authorize, this);
    sqlite3_rollback_hook(m_db, &Connection::rolledBack, this);
    sqlite3_busy_timeout(m_db, busyTimeoutMs);
}

Connection::~Connection()
{
    // The cached statements are finalized before closing, under the lock, so no other thread is
    // using one.
    std::lock_guard guard(m_mutex);
    for (const CachedStatement& cached : std::as_const(m_cache))
        sqlite3_finalize(cached.statement);
    m_cache.clear();
    m_inUse.clear();
    sqlite3_close_v2(m_db);
}

// Always throws; the primary code is the low byte of the result code, e.g. extended 517 gives 5.
void Connection::fail(int resultCode, const QString& sql) const
{
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    throw SqliteException(resultCode & 0xff, sqlite3_extended_errcode(m_db), message, sql);
}

Connection::Statement Connection::prepare(const QString& sql)
{
    window_thread::noteDiskAccess(sql);
    std::unique_lock guard(m_mutex);
    const auto found = m_cache.constFind(sql);
    // A cached statement that no Statement is running is reused, along with the tables noted at
    // its first preparation.
    if (found != m_cache.cend() && !m_inUse.value(found->statement)) {
        m_inUse.insert(found->statement, true);
        return Statement(*this, found->statement, sql, true, found->writes, std::move(guard));
    }

    // A text already running (a statement used inside its own loop) gets a copy of
    // its own that is not kept.
    const bool cache = found == m_cache.cend();
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* fresh = nullptr;
    const char* tail = nullptr;
    TableNames writes;
    // Only a text seen for the first time is cached. A text whose cached statement is still
    // running gets a copy that is finalized when released.
    const int rc = prepareNoting(text.constData(), int(text.size()), cache ? SQLITE_PREPARE_PERSISTENT : 0, &fresh,
                                 &tail, writes);
    if (rc != SQLITE_OK)
        fail(rc, sql);
    // Text made only of blanks or comments yields no statement.
    if (!fresh)
        throw std::invalid_argument("Leere SQL-Anweisung: " + sql.toStdString());
    // Only whitespace or one trailing semicolon may follow the first statement: "SELECT 1;"
    // passes, "SELECT 1; SELECT 2" is refused.
    if (tail && *tail) {
        const QByteArray rest = QByteArray(tail).trimmed();
        if (!rest.isEmpty() && rest != ";") {
            sqlite3_finalize(fresh);
            throw std::invalid_argument("Mehr als eine SQL-Anweisung: " + sql.toStdString());
        }
    }
    if (cache) {
        // At the limit, every cached statement that is not running is dropped. Running ones stay,
        // so the cache can exceed the limit while they run.
        if (m_cache.size() >= kStatementCacheLimit) {
            for (auto it = m_cache.begin(); it != m_cache.end();) {
                if (m_inUse.value(it->statement)) {
                    ++it;
                } else {
                    sqlite3_finalize(it->statement);
                    m_inUse.remove(it->statement);
                    it = m_cache.erase(it);
                }
            }
        }
        m_cache.insert(sql, CachedStatement{fresh, writes});
        m_inUse.insert(fresh, true);
    }
    return Statement(*this, fresh, sql, cache, std::move(writes), std::move(guard));
}

// m_noting points at the caller's set only during this call, so the authorizer records writes only
// while preparing.
int Connection::prepareNoting(const char* text, int size, unsigned flags, sqlite3_stmt** statement,
                              const char** tail, TableNames& writes)
{
    m_noting = &writes;
    const int rc = sqlite3_prepare_v3(m_db, text, size, flags, statement, tail);
    m_noting = nullptr;
    return rc;
}

// Never refuses anything; it only notes. For insert, update and delete, `first` is the table name.
int Connection::authorize(void* self, int action, const char* first, const char*, const char*, const char*)
{
    auto* connection = static_cast<Connection*>(self);
    // SQLite re-prepares a statement by itself after a schema change; it writes the same
    // tables as before, so only the first preparation is noted.
    if (!connection->m_noting)
        return SQLITE_OK;
    switch (action) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE: {
        // SQLite's own tables (the schema, AUTOINCREMENT counters) are nobody's data.
        const QString table = QString::fromUtf8(first);
        if (!table.startsWith(QLatin1String("sqlite_")))
            connection->m_noting->insert(table);
        break;
    }
    default:
        break;
    }
    return SQLITE_OK;
}

void Connection::rolledBack(void* self)
{
    // Called whenever a whole transaction is undone: by ROLLBACK, or by SQLite itself
    // after a failure that ends the transaction.
    static_cast<Connection*>(self)->m_uncommitted.clear();
}

// Compares SQLite's total change count with the count taken when the statement began. An UPDATE
// that matched no row leaves it unchanged, so its table is not marked.
void Connection::noteEnded(const TableNames& writes, qint64 changesBefore)
{
    // Only statements that ran to their end count their changes; a failed one changed
    // nothing.
    if (!writes.isEmpty() && sqlite3_total_changes64(m_db) != changesBefore)
        m_uncommitted.unite(writes);
    // While a transaction stays open, tables keep gathering and nothing is published.
    if (m_uncommitted.isEmpty() || !sqlite3_get_autocommit(m_db))
        return;
    // No transaction is open any more: what it wrote is committed (a rollback would
    // have emptied the set).
    const TableNames committed = std::exchange(m_uncommitted, {});
    if (m_commitListener)
        m_commitListener(committed);
}

void Connection::setCommitListener(CommitListener listener)
{
    std::lock_guard guard(m_mutex);
    m_commitListener = std::move(listener);
}

// Reset and cleared bindings make a cached statement ready for its next user; an uncached copy is
// finalized.
void Connection::release(sqlite3_stmt* statement, bool cached)
{
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (cached)
        m_inUse.insert(statement, false);
    else
        sqlite3_finalize(statement);
}

// Steps through each statement of a text that may hold several, discarding any rows. The lock is
// held across all of them.
void Connection::executeRaw(const QString& sql)
{
    window_thread::noteDiskAccess(sql);
    std::lock_guard guard(m_mutex);
    const QByteArray text = sql.toUtf8();
    const char* next = text.constData();
    const char* end = next + text.size();
    // A null tail or one at the end means the whole text has run.
    while (next && next < end) {
        sqlite3_stmt* statement = nullptr;
        const char* tail = nullptr;
        TableNames writes;
        int rc = prepareNoting(next, int(end - next), 0, &statement, &tail, writes);
        if (rc != SQLITE_OK)
            fail(rc, sql);
        next = tail;
        if (!statement)
            continue; // blanks or a comment
        const qint64 changesBefore = sqlite3_total_changes64(m_db);
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        }
        // Code and message are read before finalizing. The end is noted without this statement's
        // tables, because it failed.
        if (rc != SQLITE_DONE) {
            const int code = sqlite3_extended_errcode(m_db);
            const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
            sqlite3_finalize(statement);
            noteEnded({}, changesBefore);
            throw SqliteException(code & 0xff, code, message, sql);
        }
        sqlite3_finalize(statement);
        noteEnded(writes, changesBefore);
    }
}

void Connection::execute(const QString& sql, const QList<SqlValue>& values)
{
    // Without values the text may hold several statements; with values it must be a single one, so
    // its ? marks can be bound.
    if (values.isEmpty()) {
        executeRaw(sql);
        return;
    }
    Statement statement = prepare(sql);
    statement.bind(values);
    statement.run();
}

QList<SqlRow> Connection::select(const QString& sql, const QList<SqlValue>& values)
{
    Statement statement = prepare(sql);
    statement.bind(values);
    QStringList names;
    for (int i = 0; i < statement.columnCount(); ++i)
        names << statement.columnName(i);
    // One list of column names is shared by every row instead of being copied into each.
    const auto sharedNames = std::make_shared<const QStringList>(std::move(names));
    QList<SqlRow> rows;
    while (statement.step()) {
        QList<SqlValue> row;
        row.reserve(sharedNames->size());
        for (int i = 0; i < sharedNames->size(); ++i)
            row.append(statement.value(i));
        rows.append(SqlRow(sharedNames, std::move(row)));
    }
    return rows;
}

qint64 Connection::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int Connection::changes() const
{
    return sqlite3_changes(m_db);
}

bool Connection::inTransaction() const
{
    return sqlite3_get_autocommit(m_db) == 0;
}

int Connection::userVersion()
{
    const QList<SqlRow> rows = select(QStringLiteral("PRAGMA user_version"));
    return rows.isEmpty() ? 0 : int(Codec<qint64>::decode(rows.first().at(0)));
}

void Connection::setUserVersion(int version)
{
    executeRaw(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

// Runs the action as a savepoint inside a transaction that is already open. On failure the
// savepoint is undone and false returned, so the outer transaction can go on.
bool Connection::attempt(const std::function<void()>& action)
{
    if (!inTransaction())
        throw std::logic_error("Connection::attempt needs a surrounding transaction");
    try {
        transaction(action);
        return true;
    } catch (...) {
        // An I/O or memory failure may have ended the whole transaction; going on
        // outside of it would write half a change.
        if (!inTransaction())
            throw;
        return false;
    }
}

// --- Transaction ------------------------------------------------------------------

Connection::Transaction::Transaction(Connection& connection)
    : m_connection(connection),
      m_lock(connection.m_mutex),
      // Inside a transaction that someone began by hand, ours is a savepoint as well.
      m_depth(connection.inTransaction() ? std::max(1, connection.m_transactionDepth) : 0),
      m_writtenBefore(connection.m_uncommitted)
{
    // The mutex is held from construction to destruction. BEGIN IMMEDIATE takes the write lock at
    // once, so waiting on another program happens here and not midway. A transaction begun by
    // hand, with depth 0, makes this one savepoint 1.
    m_connection.executeRaw(m_depth == 0 ? QStringLiteral("BEGIN IMMEDIATE")
                                         : QStringLiteral("SAVEPOINT ") + savepointName(m_depth));
    // E.g. the outermost transaction has depth 0 and sets the counter to 1; the next one nested in
    // it gets depth 1.
    m_connection.m_transactionDepth = m_depth + 1;
}

void Connection::Transaction::commit()
{
    // COMMIT brings back autocommit, so executeRaw's noteEnded publishes the gathered tables.
    // RELEASE keeps them pending for the outer transaction.
    m_connection.executeRaw(m_depth == 0 ? QStringLiteral("COMMIT")
                                         : QStringLiteral("RELEASE ") + savepointName(m_depth));
    m_done = true;
    m_connection.m_transactionDepth = m_depth;
}

Connection::Transaction::~Transaction()
{
    if (m_done)
        return;
    // The depth is restored first, so it is right even when SQLite has already rolled back.
    m_connection.m_transactionDepth = m_depth;
    if (!m_connection.inTransaction())
        return; // SQLite has already rolled everything back
    try {
        if (m_depth == 0) {
            // The rollback hook empties m_uncommitted, so nothing is published.
            m_connection.executeRaw(QStringLiteral("ROLLBACK"));
        } else {
            const QString name = savepointName(m_depth);
            // ROLLBACK TO leaves the savepoint open, hence the RELEASE. The hook does not fire for
            // it, so the tables gathered before the savepoint are restored by hand.
            m_connection.executeRaw(QStringLiteral("ROLLBACK TO ") + name);
            m_connection.executeRaw(QStringLiteral("RELEASE ") + name);
            // What the savepoint wrote is undone; the surrounding transaction's stays.
            m_connection.m_uncommitted = m_writtenBefore;
        }
    } catch (...) {
        // The failure that brought us here is the one to report.
    }
}

// --- Statement --------------------------------------------------------------------

Connection::Statement::Statement(Connection& connection, sqlite3_stmt* statement, QString sql, bool cached,
                                 TableNames writes, std::unique_lock<std::recursive_mutex> lock)
    : m_connection(&connection),
      m_statement(statement),
      m_sql(std::move(sql)),
      m_cached(cached),
      m_writes(std::move(writes)),
      m_changesBefore(sqlite3_total_changes64(connection.m_db)),
      m_lock(std::move(lock))
{
}

// The source loses its statement pointer, so its destructor neither releases nor notes anything.
Connection::Statement::Statement(Statement&& other) noexcept
    : m_connection(other.m_connection),
      m_statement(std::exchange(other.m_statement, nullptr)),
      m_sql(std::move(other.m_sql)),
      m_cached(other.m_cached),
      m_writes(std::move(other.m_writes)),
      m_changesBefore(other.m_changesBefore),
      m_values(std::move(other.m_values)),
      m_lock(std::move(other.m_lock))
{
}

// The lock member is destroyed after this body, so the commit listener runs before any other
// thread's statement.
Connection::Statement::~Statement()
{
    if (!m_statement)
        return;
    m_connection->release(m_statement, m_cached);
    m_connection->noteEnded(m_writes, m_changesBefore);
}

// The count must match exactly: two values for three ? marks are refused.
void Connection::Statement::bind(QList<SqlValue> values)
{
    m_values = std::move(values);
    const int expected = sqlite3_bind_parameter_count(m_statement);
    if (expected != m_values.size())
        throw std::invalid_argument(QStringLiteral("%1 Werte für %2 Parameter: %3")
                                        .arg(m_values.size())
                                        .arg(expected)
                                        .arg(m_sql)
                                        .toStdString());
    for (int i = 0; i < m_values.size(); ++i) {
        const SqlValue& value = m_values.at(i);
        const int index = i + 1;
        int rc = SQLITE_OK;
        // Any alternative other than integer, text, double and bytes is bound as NULL.
        if (const auto* integer = std::get_if<qint64>(&value)) {
            rc = sqlite3_bind_int64(m_statement, index, *integer);
        } else if (const auto* text = std::get_if<QString>(&value)) {
            // The values stay alive in m_values until the statement is reset.
            rc = sqlite3_bind_text16(m_statement, index, text->utf16(), int(text->size() * sizeof(char16_t)),
                                     SQLITE_STATIC);
        } else if (const auto* real = std::get_if<double>(&value)) {
            // Texts and byte arrays are bound without copying, which relies on m_values keeping
            // them alive.
            rc = sqlite3_bind_double(m_statement, index, *real);
        } else if (const auto* blob = std::get_if<QByteArray>(&value)) {
            rc = sqlite3_bind_blob(m_statement, index, blob->constData(), int(blob->size()), SQLITE_STATIC);
        } else {
            rc = sqlite3_bind_null(m_statement, index);
        }
        if (rc != SQLITE_OK)
            m_connection->fail(rc, m_sql);
    }
}

// Returns true for a row and false at the end; any other code throws.
bool Connection::Statement::step()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    m_connection->fail(rc, m_sql);
}

void Connection::Statement::run()
{
    while (step()) {
    }
}

// Counts this run's changes and starts a new baseline, so one statement can be run again and
// again, each run noted.
void Connection::Statement::reset()
{
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    m_values.clear();
    m_connection->noteEnded(m_writes, m_changesBefore);
    m_changesBefore = sqlite3_total_changes64(m_connection->m_db);
}

void Connection::Statement::bindText(int index, QByteArrayView utf8)
{
    // A null pointer would bind NULL; an empty text stays a text.
    const char* data = utf8.data() ? utf8.data() : "";
    // SQLITE_STATIC: the caller's bytes must stay alive until the statement is reset.
    const int rc = sqlite3_bind_text(m_statement, index, data, int(utf8.size()), SQLITE_STATIC);
    if (rc != SQLITE_OK)
        m_connection->fail(rc, m_sql);
}

void Connection::Statement::bindInteger(int index, qint64 value)
{
    const int rc = sqlite3_bind_int64(m_statement, index, value);
    if (rc != SQLITE_OK)
        m_connection->fail(rc, m_sql);
}

void Connection::Statement::bindNull(int index)
{
    const int rc = sqlite3_bind_null(m_statement, index);
    if (rc != SQLITE_OK)
        m_connection->fail(rc, m_sql);
}

// Resets without clearing bindings or noting changes. The changes are counted at the next reset()
// or at destruction, against the baseline taken before.
void Connection::Statement::runAgain()
{
    run();
    sqlite3_reset(m_statement);
}

int Connection::Statement::columnCount() const
{
    return sqlite3_column_count(m_statement);
}

QString Connection::Statement::columnName(int index) const
{
    return QString::fromUtf8(sqlite3_column_name(m_statement, index));
}

SqlValue Connection::Statement::value(int index) const
{
    // NULL, and any other type, comes back as an empty SqlValue. Text is read as UTF-8 with its
    // byte length.
    switch (sqlite3_column_type(m_statement, index)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(m_statement, index));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_statement, index);
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, index));
        return QString::fromUtf8(text, sqlite3_column_bytes(m_statement, index));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(m_statement, index));
        return QByteArray(data, sqlite3_column_bytes(m_statement, index));
    }
    default:
        return SqlValue();
    }
}

// --- Temporary folder -------------------------------------------------------------

void setSqliteTempDirectory(const QString& folder)
{
    // sqlite3_temp_directory is one process-wide setting shared by every connection, so changes
    // are serialized.
    static std::mutex mutex;
    std::lock_guard guard(mutex);
    const QByteArray wanted = folder.toUtf8();
    if (sqlite3_temp_directory && wanted == sqlite3_temp_directory)
        return;
    char* previous = sqlite3_temp_directory;
    // An empty folder clears the setting. The copy comes from sqlite3_mprintf so it can be freed
    // with sqlite3_free, and the old copy is freed only after it has been replaced.
    sqlite3_temp_directory = wanted.isEmpty() ? nullptr : sqlite3_mprintf("%s", wanted.constData());
    sqlite3_free(previous);
}

} // namespace tavrel::db
