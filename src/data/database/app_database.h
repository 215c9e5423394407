#pragma once

// The application's one database: the file "tavrel.sqlite" in the documents folder
// (both readable by the user alone), its tables and the typed statements through which
// every subsystem reads and writes them.
//
// Use:
//   auto rows = db.select(db.members)
//                   .where(db.members.dataMode.equals(mode) && db.members.isActive.equals(true))
//                   .orderBy({db.members.lastName.asc()})
//                   .get();                                      // QList<MemberData>
//   qint64 id = db.insert(db.importRecords, ImportRecordChanges::insert(...));
//   ImportRecordChanges done;
//   done.status = QStringLiteral("success");
//   db.update(db.importRecords).where(db.importRecords.id.equals(id)).write(done);
//   db.deleteFrom(db.movements).where(db.movements.dataMode.equals(mode)).go();
//   db.transaction([&] { ... });                                 // rolled back on exception
//
// The API is synchronous. The file is opened at the first statement (or by open()),
// and the schema is created or upgraded to `schemaVersion` then. The connection is
// serialized, so a long job may run on a worker thread; while a transaction runs, other
// threads' statements wait until it ends.
//
// Table revisions: every table has a revision number that advances each time a
// transaction that changed rows of it commits (a statement outside a transaction
// commits by itself), whichever thread wrote and however (typed, custom or raw SQL).
// A rolled-back write, also one undone with its savepoint, advances nothing. Whoever
// shows a table's rows subscribes with onCommit and reads again when it advanced:
//   auto subscription = db.onCommit([](const db::TableNames& tables) { /* post to the UI */ });
//   quint64 seen = db.revision(db.members);
//
// Failures: SQLite's refusals are db::SqliteException, refused change sets
// db::InvalidDataException, unreadable rows db::RowReadException. A file that cannot
// be used (not a database, damaged, from a newer version, an upgrade that failed) is
// an AppException with a German message; the file is left as it was, and every later
// statement fails with the same exception. A file that another program keeps locked
// for longer than the connection's busy timeout is a DatabaseInUseException; the next
// statement tries to open it again.

#include "core/data_mode.h"
#include "core/exceptions.h"
#include "data/database/connection.h"
#include "data/database/statements.h"
#include "data/database/table.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace tavrel {

class AppDatabase;

// The table descriptors: a unit includes the declarations of the tables it uses
// (data/database/tables/<table>_table.h), so that a change of one table's columns
// rebuilds only what uses that table.
class MembersTable;
class MovementsTable;
class BoardMembersTable;
class AuditorsTable;
class AuditRecordsTable;
class StrikeLeadersTable;
class PositionHistoryTable;
class ImportRecordsTable;
class SettingsTable;
class PhoneListEntriesTable;
class PhoneCallRecordsTable;
class DelegatesTable;
class CustomFieldDefinitionsTable;
class CustomFieldValuesTable;
struct SettingsData;
struct SettingsChanges;

// The database file is locked by another program (another Tavrel importing, a
// transaction held elsewhere); opening it again later may succeed.
class DatabaseInUseException : public AppException {
public:
    using AppException::AppException;
};

// The table descriptors, in the order in which the schema creates the tables. They hold
// no state, so each exists once.
class AppDatabaseTables {
public:
    static const MembersTable members;
    static const MovementsTable movements;
    static const BoardMembersTable boardMembers;
    static const AuditorsTable auditors;
    static const AuditRecordsTable auditRecords;
    static const StrikeLeadersTable strikeLeaders;
    static const PositionHistoryTable positionHistory;
    static const ImportRecordsTable importRecords;
    static const SettingsTable settings;
    static const PhoneListEntriesTable phoneListEntries;
    static const PhoneCallRecordsTable phoneCallRecords;
    static const DelegatesTable delegates;
    static const CustomFieldDefinitionsTable customFieldDefinitions;
    static const CustomFieldValuesTable customFieldValues;

    // The tables in the order above.
    QList<const db::TableBase*> allSchemaEntities() const;
};

// What the statements on one table share: the database, the table and the condition.
template <typename T, typename Derived>
class TableStatement {
public:
    TableStatement(AppDatabase& database, const T& table) : m_database(&database), m_table(&table) {}

    // Several conditions are joined with AND; without any, the statement means every row.
    Derived& where(const db::Expr& condition)
    {
        m_where = m_where && condition;
        return static_cast<Derived&>(*this);
    }

protected:
    AppDatabase* m_database;
    const T* m_table;
    db::Expr m_where;
};

// A select on one table: filters, ordering and limit, then one of the readers.
template <typename T>
class SelectStatement : public TableStatement<T, SelectStatement<T>> {
public:
    using Record = typename T::Record;
    using TableStatement<T, SelectStatement<T>>::TableStatement;

    SelectStatement& orderBy(QList<db::OrderingTerm> terms)
    {
        m_orderBy += terms;
        return *this;
    }
    SelectStatement& limit(qint64 count, std::optional<qint64> offset = std::nullopt)
    {
        m_limit = count;
        m_offset = offset;
        return *this;
    }

    // Every matching row; empty when none.
    QList<Record> get() const;
    // The one matching row or none; fails when more than one row matches.
    std::optional<Record> getSingleOrNull() const;
    // The one matching row; fails unless exactly one row matches.
    Record getSingle() const;
    // The number of matching rows (ordering and limit do not apply).
    qint64 count() const;

private:
    QList<db::OrderingTerm> m_orderBy;
    std::optional<qint64> m_limit;
    std::optional<qint64> m_offset;
};

// An update of the rows the condition selects.
template <typename T>
class UpdateStatement : public TableStatement<T, UpdateStatement<T>> {
public:
    using TableStatement<T, UpdateStatement<T>>::TableStatement;
    // Writes the present values of the change set; returns the number of rows changed.
    // A change set without present value runs no statement and returns 0.
    int write(const typename T::Changes& changes) const;
};

// A delete of the rows the condition selects.
template <typename T>
class DeleteStatement : public TableStatement<T, DeleteStatement<T>> {
public:
    using TableStatement<T, DeleteStatement<T>>::TableStatement;
    // Returns the number of rows deleted.
    int go() const;
};

// Ends a commit subscription when destroyed; after that the listener is not called
// again, also not from another thread.
class CommitSubscription {
public:
    CommitSubscription() = default;
    CommitSubscription(CommitSubscription&& other) noexcept = default;
    CommitSubscription& operator=(CommitSubscription&& other) noexcept;
    CommitSubscription(const CommitSubscription&) = delete;
    CommitSubscription& operator=(const CommitSubscription&) = delete;
    ~CommitSubscription() { cancel(); }
    void cancel();

private:
    friend class AppDatabase;
    struct Listeners;
    CommitSubscription(std::weak_ptr<Listeners> listeners, int id) : m_listeners(std::move(listeners)), m_id(id) {}
    std::weak_ptr<Listeners> m_listeners;
    int m_id = 0;
};

class AppDatabase : public AppDatabaseTables {
public:
    static constexpr int schemaVersion = 36;
    static QString fileName() { return QStringLiteral("tavrel.sqlite"); }

    // The application's database: "tavrel.sqlite" in the platform's documents folder,
    // with SQLite's temporary files in the platform's temporary folder. Both folders
    // are asked for when the file is opened.
    AppDatabase();
    // A database file of the caller's choice (tests, tools).
    explicit AppDatabase(QString filePath);
    ~AppDatabase();
    AppDatabase(const AppDatabase&) = delete;
    AppDatabase& operator=(const AppDatabase&) = delete;

    // Opens the file now and brings its schema to `schemaVersion`; without this call, the
    // first statement does it. Throws the AppException described above.
    void open();
    bool isOpen() const;
    // Closes the connection; later statements fail.
    void close();
    // The file in use; empty for the application's file until it has been opened.
    QString filePath() const;
    // After the application's file was opened: the German warning that its folder or
    // files are open to other users of the machine and could not be narrowed to the
    // user's own (empty when all is private). Opening went on regardless.
    QString privacyWarning() const;
    // How long statements wait for another program's lock; for the next opening.
    void setBusyTimeout(int milliseconds);

    // --- The database's own operations ---

    // The settings row (the lowest id); inserts it with the defaults when the table is
    // empty. Check and insert are one transaction, so the table never gets a second row.
    // `delegationImportState` is left out (always none here): the delegate side's kept
    // call list is large, and only its screen reads it, when it opens.
    SettingsData getSettings();
    // Writes the present values of the change set into the settings row, inserting the
    // row when there is none. Returns the new row's id when it inserted, else the number
    // of rows changed.
    qint64 updateSettings(const SettingsChanges& changes);
    // Sets `sbv` (null clears it) of the member with that number in that data mode;
    // no other column changes. No such member is no failure.
    void updateMemberSbv(const QString& memberId, DataMode dataMode, const std::optional<QString>& sbv);
    // Member number -> SBV mark of every member of the mode whose mark is a non-empty text.
    QMap<QString, QString> snapshotSbv(DataMode dataMode);
    // Deletes the custom field values of the mode whose member number has no member row
    // in that mode.
    void cleanupOrphanedCustomFieldValues(DataMode dataMode);

    // --- Typed statements ---

    template <typename T>
    SelectStatement<T> select(const T& table)
    {
        return SelectStatement<T>(*this, table);
    }
    // Inserts one change set (validated first); returns the new row's id.
    template <typename T>
    qint64 insert(const T& table, const typename T::Changes& row)
    {
        return db::insertRow(connection(), table, row);
    }
    // Inserts one change set and returns the stored row, defaults included.
    template <typename T>
    typename T::Record insertReturning(const T& table, const typename T::Changes& row);
    // Inserts many change sets in one transaction, reusing the prepared statement. All
    // are validated before the first is written.
    template <typename T>
    void insertAll(const T& table, const QList<typename T::Changes>& rows);
    template <typename T>
    UpdateStatement<T> update(const T& table)
    {
        return UpdateStatement<T>(*this, table);
    }
    template <typename T>
    DeleteStatement<T> deleteFrom(const T& table)
    {
        return DeleteStatement<T>(*this, table);
    }

    // A statement text of the caller's own, values bound to its ? marks. Without values
    // the text may hold several statements separated by semicolons.
    void customStatement(const QString& sql, const QList<db::SqlValue>& values = {});
    QList<db::SqlRow> customSelect(const QString& sql, const QList<db::SqlValue>& values = {});

    // Runs the action as one transaction (a savepoint when nested): committed when it
    // returns, rolled back when it throws, and the exception passes on. Every statement
    // of this database inside the action belongs to it. While it runs, statements of
    // other threads wait; do not wait on another thread that uses this database.
    template <typename F>
    auto transaction(F&& action)
    {
        return connection().transaction(std::forward<F>(action));
    }

    // --- Table revisions ---

    // The table's revision: 0 until a commit changes its rows, then one more with each.
    quint64 revision(const QString& tableName) const;
    quint64 revision(const db::TableBase& table) const { return revision(QString::fromUtf8(table.actualTableName())); }
    // Calls `listener` after each commit that changed rows, with the tables whose
    // revisions advanced (already advanced when it runs). It runs on the committing
    // thread before any other statement of this database, and must not use the database
    // (post the news to where it is needed). Ends with the returned subscription.
    CommitSubscription onCommit(std::function<void(const db::TableNames& tables)> listener);

    // The open connection; opens the file when needed.
    db::Connection& connection();

    // Runs a select and hands each result row to `onRow` (used by the typed selects).
    void forEachRow(const QString& sql, const QList<db::SqlValue>& values,
                    const std::function<void(const db::Connection::Statement&)>& onRow);
    // Runs an UPDATE or DELETE and returns the number of rows changed.
    int runChanges(const QString& sql, QList<db::SqlValue> values);

private:
    std::unique_ptr<db::Connection> openConnection();
    void publishCommit(const db::TableNames& tables);

    QString m_explicitPath;
    mutable std::mutex m_revisionsMutex;
    QHash<QString, quint64> m_revisions;
    std::shared_ptr<CommitSubscription::Listeners> m_commitListeners;
    mutable std::mutex m_openMutex;
    std::unique_ptr<db::Connection> m_connection;
    std::exception_ptr m_openFailure;
    bool m_closed = false;
    int m_busyTimeoutMs = db::kDefaultBusyTimeoutMs;
    mutable std::mutex m_privacyMutex;
    QString m_privacyWarning;
};

// --- Template definitions ---------------------------------------------------------

template <typename T>
QList<typename T::Record> SelectStatement<T>::get() const
{
    QList<db::SqlValue> values = this->m_where.values();
    if (m_limit) {
        values.append(*m_limit);
        if (m_offset)
            values.append(*m_offset);
    }
    const QString sql =
        db::selectStatement(*this->m_table, this->m_where, m_orderBy, m_limit.has_value(), m_offset.has_value());
    QList<Record> rows;
    db::DateTimeCache dates;
    this->m_database->forEachRow(sql, values, [&](const db::Connection::Statement& statement) {
        rows.append(T::Schema::read(statement, &dates));
    });
    return rows;
}

template <typename T>
std::optional<typename T::Record> SelectStatement<T>::getSingleOrNull() const
{
    QList<Record> rows = get();
    if (rows.size() > 1)
        throw std::runtime_error("Die Abfrage auf \"" + std::string(this->m_table->actualTableName())
                                 + "\" liefert mehr als eine Zeile.");
    if (rows.isEmpty())
        return std::nullopt;
    return rows.takeFirst();
}

template <typename T>
typename T::Record SelectStatement<T>::getSingle() const
{
    std::optional<Record> row = getSingleOrNull();
    if (!row)
        throw std::runtime_error("Die Abfrage auf \"" + std::string(this->m_table->actualTableName())
                                 + "\" liefert keine Zeile.");
    return *row;
}

template <typename T>
qint64 SelectStatement<T>::count() const
{
    qint64 result = 0;
    this->m_database->forEachRow(db::countStatement(*this->m_table, this->m_where), this->m_where.values(),
                           [&](const db::Connection::Statement& statement) {
                               result = db::Codec<qint64>::decode(statement.value(0));
                           });
    return result;
}

template <typename T>
int UpdateStatement<T>::write(const typename T::Changes& changes) const
{
    using S = typename T::Schema;
    db::requireValid<S>(changes, db::WriteKind::update);
    QList<db::SqlValue> values;
    const std::uint64_t mask = S::presentValues(changes, values);
    if (mask == 0)
        return 0;
    values += this->m_where.values();
    return this->m_database->runChanges(db::updateStatement(*this->m_table, mask, this->m_where), std::move(values));
}

template <typename T>
int DeleteStatement<T>::go() const
{
    return this->m_database->runChanges(db::deleteStatement(*this->m_table, this->m_where), this->m_where.values());
}

template <typename T>
typename T::Record AppDatabase::insertReturning(const T& table, const typename T::Changes& row)
{
    using S = typename T::Schema;
    db::requireValid<S>(row, db::WriteKind::insert);
    QList<db::SqlValue> values;
    const std::uint64_t mask = S::presentValues(row, values);
    std::optional<typename T::Record> stored;
    forEachRow(db::insertStatement(table, mask, db::InsertResult::storedRow), values, [&](const db::Connection::Statement& statement) {
        stored = S::read(statement, nullptr);
    });
    if (!stored)
        throw std::runtime_error("Das Einfügen in \"" + std::string(table.actualTableName())
                                 + "\" hat keine Zeile geliefert.");
    return *stored;
}

template <typename T>
void AppDatabase::insertAll(const T& table, const QList<typename T::Changes>& rows)
{
    using S = typename T::Schema;
    for (const auto& row : rows)
        db::requireValid<S>(row, db::WriteKind::insert);
    db::Connection& conn = connection();
    conn.transaction([&] {
        db::BatchInserter batch(conn, table);
        for (const auto& row : rows) {
            QList<db::SqlValue> values;
            const std::uint64_t mask = S::presentValues(row, values);
            batch.add(mask, std::move(values));
        }
    });
}

} // namespace tavrel
