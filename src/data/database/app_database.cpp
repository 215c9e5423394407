/*
 * Opens the member database on first use, checks and upgrades it, and sends every statement
 * through one shared connection. connection() opens under a mutex. A failure other than the file
 * being in use is kept and thrown again on every later call. An in-use failure lets the next call
 * try again, and close() ends use for good. Each commit raises per-table revision counters and is
 * handed to the listeners registered with onCommit, which their CommitSubscription removes again.
 * The settings and member helpers build on the select, insert and update calls.
 */
#include "data/database/app_database.h"

#include "core/exceptions.h"
#include "core/platform/platform.h"
#include "core/platform/private_files.h"
#include "data/database/database_errors.h"
#include "data/database/schema_migration.h"
#include "data/database/tables.h"

#include <QDir>

#include <sqlite3.h>

namespace tavrel {

namespace {

QString notADatabaseMessage(const QString& path)
{
    return QStringLiteral("Die Datei „%1“ ist keine Tavrel-Datenbank und kann nicht geöffnet werden. "
                          "Die Datei wurde nicht verändert.")
        .arg(QDir::toNativeSeparators(path));
}

QString damagedMessage(const QString& path)
{
    return QStringLiteral("Die Datenbank „%1“ ist beschädigt und kann nicht geöffnet werden. "
                          "Die Datei wurde nicht verändert.")
        .arg(QDir::toNativeSeparators(path));
}

QString newerVersionMessage(const QString& path, int version)
{
    return QStringLiteral("Die Datenbank „%1“ stammt von einer neueren Version von Tavrel (Schemaversion %2, "
                          "diese Version kennt höchstens %3) und kann nicht geöffnet werden. Bitte die neuere "
                          "Version von Tavrel verwenden. Die Datei wurde nicht verändert.")
        .arg(QDir::toNativeSeparators(path))
        .arg(version)
        .arg(AppDatabase::schemaVersion);
}

QString cannotOpenMessage(const QString& path, const std::exception& e)
{
    return QStringLiteral("Die Datenbank „%1“ kann nicht geöffnet werden: %2")
        .arg(QDir::toNativeSeparators(path), failureText(e));
}

QString upgradeFailedMessage(const QString& path, const std::exception& e)
{
    // The reason ends a sentence that adds its own full stop, so the reason's trailing one is
    // dropped to avoid two.
    QString reason = failureText(e);
    if (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    return QStringLiteral("Die Datenbank „%1“ konnte nicht auf den aktuellen Stand gebracht werden: %2. "
                          "Die Datei wurde nicht verändert.")
        .arg(QDir::toNativeSeparators(path), reason);
}

// Both codes mean another connection holds a lock. They become the in-use exception, which
// connection() lets the next call retry, rather than a lasting failure.
bool isBusy(const db::SqliteException& e)
{
    return e.code() == SQLITE_BUSY || e.code() == SQLITE_LOCKED;
}

[[noreturn]] void throwInUse(const QString& path)
{
    throw DatabaseInUseException(
        QStringLiteral("Die Datenbank „%1“ wird gerade von einem anderen Programm verwendet (zum Beispiel einem "
                       "zweiten Tavrel-Fenster, das Daten importiert). Bitte warten oder das andere Programm "
                       "schließen und dann „Erneut versuchen“ wählen.")
            .arg(QDir::toNativeSeparators(path)));
}

// Reads the schema version and checks the file's structure; both only read.
int checkedVersion(db::Connection& connection)
{
    try {
        const int version = connection.userVersion();
        // On a sound file quick_check returns one row reading "ok", and one row per problem
        // otherwise; anything else counts as damage.
        const QList<db::SqlRow> problems = connection.select(QStringLiteral("PRAGMA quick_check"));
        const bool healthy = problems.size() == 1 && db::Codec<QString>::decode(problems.first().at(0)) == u"ok";
        if (!healthy)
            throw AppException(damagedMessage(connection.filePath()));
        return version;
    } catch (const db::SqliteException& e) {
        if (e.code() == SQLITE_NOTADB)
            throw AppException(notADatabaseMessage(connection.filePath()));
        if (e.code() == SQLITE_CORRUPT)
            throw AppException(damagedMessage(connection.filePath()));
        if (isBusy(e))
            throwInUse(connection.filePath());
        throw AppException(cannotOpenMessage(connection.filePath(), e));
    }
}

} // namespace

// constinit builds the table descriptions at compile time, so code in other files can use them
// without depending on static initialisation order.
constinit const MembersTable AppDatabaseTables::members{};
constinit const MovementsTable AppDatabaseTables::movements{};
constinit const BoardMembersTable AppDatabaseTables::boardMembers{};
constinit const AuditorsTable AppDatabaseTables::auditors{};
constinit const AuditRecordsTable AppDatabaseTables::auditRecords{};
constinit const StrikeLeadersTable AppDatabaseTables::strikeLeaders{};
constinit const PositionHistoryTable AppDatabaseTables::positionHistory{};
constinit const ImportRecordsTable AppDatabaseTables::importRecords{};
constinit const SettingsTable AppDatabaseTables::settings{};
constinit const PhoneListEntriesTable AppDatabaseTables::phoneListEntries{};
constinit const PhoneCallRecordsTable AppDatabaseTables::phoneCallRecords{};
constinit const DelegatesTable AppDatabaseTables::delegates{};
constinit const CustomFieldDefinitionsTable AppDatabaseTables::customFieldDefinitions{};
constinit const CustomFieldValuesTable AppDatabaseTables::customFieldValues{};

QList<const db::TableBase*> AppDatabaseTables::allSchemaEntities() const
{
    return {&members,          &movements,        &boardMembers, &auditors,
            &auditRecords,     &strikeLeaders,    &positionHistory, &importRecords,
            &settings,         &phoneListEntries, &phoneCallRecords, &delegates,
            &customFieldDefinitions, &customFieldValues};
}

// --- Commit subscriptions -----------------------------------------------------------

struct CommitSubscription::Listeners {
    // Guards byId and nextId, which onCommit, publishCommit and cancel all touch from any thread.
    std::mutex mutex;
    std::map<int, std::function<void(const db::TableNames&)>> byId;
    int nextId = 1;
};

CommitSubscription& CommitSubscription::operator=(CommitSubscription&& other) noexcept
{
    if (this != &other) {
        // The listener this subscription held is removed before it takes over the other's, so
        // moving into a live subscription does not leave a listener behind.
        cancel();
        m_listeners = std::move(other.m_listeners);
        // The moved-from subscription keeps id 0, which onCommit never hands out.
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void CommitSubscription::cancel()
{
    // The listeners are held weakly: once the database is destroyed, lock() yields null and there
    // is nothing to remove.
    if (const auto listeners = m_listeners.lock()) {
        std::lock_guard guard(listeners->mutex);
        listeners->byId.erase(m_id);
    }
    m_listeners.reset();
}

// --- AppDatabase ----------------------------------------------------------------------

AppDatabase::AppDatabase() : m_commitListeners(std::make_shared<CommitSubscription::Listeners>()) {}

AppDatabase::AppDatabase(QString filePath)
    : m_explicitPath(std::move(filePath)), m_commitListeners(std::make_shared<CommitSubscription::Listeners>())
{
}

quint64 AppDatabase::revision(const QString& tableName) const
{
    std::lock_guard guard(m_revisionsMutex);
    // A table never committed to reads 0, and each commit that touches it adds one.
    return m_revisions.value(tableName, 0);
}

CommitSubscription AppDatabase::onCommit(std::function<void(const db::TableNames& tables)> listener)
{
    std::lock_guard guard(m_commitListeners->mutex);
    // Ids rise from 1 and are handed out in order, so cancelling one subscription removes only its
    // own listener.
    const int id = m_commitListeners->nextId++;
    m_commitListeners->byId.emplace(id, std::move(listener));
    return CommitSubscription(m_commitListeners, id);
}

void AppDatabase::publishCommit(const db::TableNames& tables)
{
    {
        // Revisions are raised before any listener runs, so a listener that reads revision() sees
        // the new values.
        std::lock_guard guard(m_revisionsMutex);
        for (const QString& table : tables)
            ++m_revisions[table];
    }
    // Listeners run with the listener mutex held, so a listener must not subscribe or cancel on
    // this database from inside its call.
    std::lock_guard guard(m_commitListeners->mutex);
    for (const auto& [id, listener] : m_commitListeners->byId)
        listener(tables);
}

AppDatabase::~AppDatabase()
{
    close();
}

std::unique_ptr<db::Connection> AppDatabase::openConnection()
{
    QString path = m_explicitPath;
    // With no path given, the file lies in the platform's documents folder, and SQLite's temporary
    // files go to its temp folder.
    if (path.isEmpty()) {
        platform::Directories& directories = platform::Platform::directories();
        const QString folder = directories.documentsDir();
        path = QDir(folder).filePath(fileName());
        db::setSqliteTempDirectory(directories.tempDir());
        // An older program left the folder and its files as the umask made them: they are
        // narrowed before SQLite opens anything, since SQLite gives a journal it creates
        // the modes of the database file.
        const QString warning = platform::narrowDataFolder(
            directories, folder,
            {fileName(), fileName() + QStringLiteral("-journal"), fileName() + QStringLiteral("-wal"),
             fileName() + QStringLiteral("-shm")});
        // The warning has its own mutex, so privacyWarning() does not wait on m_openMutex while an
        // open is in progress.
        std::lock_guard guard(m_privacyMutex);
        m_privacyWarning = warning;
    }
    // The file of member data is the user's alone from its first byte on.
    platform::createPrivateFile(path);

    std::unique_ptr<db::Connection> connection;
    try {
        // Busy on opening means another program holds the file. Any other SQLite error becomes a
        // message that names the path.
        connection = std::make_unique<db::Connection>(path, m_busyTimeoutMs);
    } catch (const db::SqliteException& e) {
        if (isBusy(e))
            throwInUse(path);
        throw AppException(cannotOpenMessage(path, e));
    }
    // The listener captures this. close(), which the destructor also calls, resets the connection,
    // so it does not outlive the database.
    connection->setCommitListener([this](const db::TableNames& tables) { publishCommit(tables); });

    // Version and structure are checked before anything is written, so a foreign, damaged or newer
    // file is left untouched, as the messages promise.
    const int version = checkedVersion(*connection);
    // A file of a newer program version would lose what that version relies on.
    if (version > schemaVersion)
        throw AppException(newerVersionMessage(path, version));
    // Example: a file at version 3 while schemaVersion is 5 is migrated starting from 3; a file
    // already at schemaVersion opens as it is.
    if (version != schemaVersion) {
        try {
            db::SchemaMigrator(*connection, *this).migrate(version);
        } catch (const db::SqliteException& e) {
            if (isBusy(e))
                throwInUse(path);
            throw AppException(upgradeFailedMessage(path, e));
        } catch (const std::exception& e) {
            throw AppException(upgradeFailedMessage(path, e));
        }
    }
    return connection;
}

db::Connection& AppDatabase::connection()
{
    std::lock_guard guard(m_openMutex);
    // A kept failure is thrown again without retrying, so a damaged or too new file is not opened
    // again for every statement.
    if (m_openFailure)
        std::rethrow_exception(m_openFailure);
    if (m_closed)
        throw AppException(QStringLiteral("Die Datenbank ist bereits geschlossen."));
    // The first call opens while holding m_openMutex, so callers arriving at the same time open
    // the file only once.
    if (!m_connection) {
        try {
            m_connection = openConnection();
        } catch (const DatabaseInUseException&) {
            throw; // the next statement tries again
        } catch (...) {
            m_openFailure = std::current_exception();
            throw;
        }
    }
    return *m_connection;
}

QString AppDatabase::privacyWarning() const
{
    std::lock_guard guard(m_privacyMutex);
    return m_privacyWarning;
}

void AppDatabase::open()
{
    connection();
}

bool AppDatabase::isOpen() const
{
    // True only after a successful open, and false again after close().
    std::lock_guard guard(m_openMutex);
    return m_connection != nullptr;
}

void AppDatabase::close()
{
    std::lock_guard guard(m_openMutex);
    // m_closed stays set, so later calls to connection() refuse to reopen.
    m_connection.reset();
    m_closed = true;
}

void AppDatabase::setBusyTimeout(int milliseconds)
{
    std::lock_guard guard(m_openMutex);
    // Takes effect only for a connection not yet opened, because openConnection passes it to
    // db::Connection.
    m_busyTimeoutMs = milliseconds;
}

QString AppDatabase::filePath() const
{
    std::lock_guard guard(m_openMutex);
    // Before opening, this is the constructor's path, which is empty for the default database even
    // though that one will open in the documents folder.
    return m_connection ? m_connection->filePath() : m_explicitPath;
}

void AppDatabase::forEachRow(const QString& sql, const QList<db::SqlValue>& values,
                             const std::function<void(const db::Connection::Statement&)>& onRow)
{
    db::Connection::Statement statement = connection().prepare(sql);
    statement.bind(values);
    // Each row is handed to onRow while the statement stands on it, so onRow reads what it needs
    // before returning.
    while (statement.step())
        onRow(statement);
}

int AppDatabase::runChanges(const QString& sql, QList<db::SqlValue> values)
{
    db::Connection& db = connection();
    db::Connection::Statement statement = db.prepare(sql);
    statement.bind(std::move(values));
    statement.run();
    // The number of rows this statement changed, read from the connection right after it ran.
    return db.changes();
}

void AppDatabase::customStatement(const QString& sql, const QList<db::SqlValue>& values)
{
    connection().execute(sql, values);
}

QList<db::SqlRow> AppDatabase::customSelect(const QString& sql, const QList<db::SqlValue>& values)
{
    return connection().select(sql, values);
}

namespace {

// The settings row without `delegation_import_state`: the delegate side's kept call list
// can take many megabytes, and only its screen reads it, with a select of its own.
const QString& settingsRowQuery(const SettingsTable& table)
{
    // Built once, on the first call, from the table passed then; later calls get that same string.
    static const QString query = [&table] {
        QStringList columns;
        for (const db::ColumnDef& column : table.columnDefs())
            if (QLatin1String(column.sqlName) != QLatin1String("delegation_import_state"))
                columns << db::qualifiedColumnName(table.actualTableName(), column.sqlName);
        return QStringLiteral("SELECT %1 FROM \"settings\" ORDER BY \"id\" LIMIT 2")
            .arg(columns.join(QStringLiteral(", ")));
    }();
    return query;
}

} // namespace

SettingsData AppDatabase::getSettings()
{
    return transaction([&] {
        QList<db::SqlRow> rows = customSelect(settingsRowQuery(settings));
        // With no row yet, the first settings row is inserted in the same transaction and read
        // back. LIMIT 2 lets the check notice a second row.
        if (rows.isEmpty()) {
            insert(settings, db::SchemaMigrator::firstSettingsRow());
            rows = customSelect(settingsRowQuery(settings));
            if (rows.size() != 1)
                throw std::runtime_error("Die Tabelle settings enthält nach dem Anlegen nicht genau eine Zeile.");
        }
        return settings.map(rows.first());
    });
}

qint64 AppDatabase::updateSettings(const SettingsChanges& changes)
{
    return transaction([&]() -> qint64 {
        // The row with the lowest id is the one changed. With no row, the changes are inserted as
        // the first row, and the insert's result is returned instead of the update's.
        const QList<db::SqlRow> first = customSelect(QStringLiteral("SELECT id FROM settings ORDER BY id LIMIT 1"));
        if (first.isEmpty())
            return insert(settings, changes);
        return update(settings).where(settings.id.equals(db::Codec<qint64>::decode(first.first().at(0)))).write(changes);
    });
}

void AppDatabase::updateMemberSbv(const QString& memberId, DataMode dataMode, const std::optional<QString>& sbv)
{
    MemberChanges changes;
    changes.sbv = sbv;
    // Matching member id and data mode together leaves the same member in other modes untouched.
    update(members).where(members.memberId.equals(memberId) && members.dataMode.equals(dataMode.storedText())).write(changes);
}

QMap<QString, QString> AppDatabase::snapshotSbv(DataMode dataMode)
{
    QMap<QString, QString> marks;
    const QList<MemberData> rows =
        select(members).where(members.dataMode.equals(dataMode.storedText()) && members.sbv.isNotNull()).get();
    for (const MemberData& row : rows) {
        // Empty marks are left out along with null ones, so the map holds only members that carry
        // an SBV text.
        if (row.sbv && !row.sbv->isEmpty())
            marks.insert(row.memberId, *row.sbv);
    }
    return marks;
}

void AppDatabase::cleanupOrphanedCustomFieldValues(DataMode dataMode)
{
    // Removes values of this data mode whose member no longer exists in that mode; values of other
    // modes are kept.
    customStatement(QStringLiteral("DELETE FROM custom_field_values WHERE data_mode = ? AND member_id NOT IN "
                                   "(SELECT member_id FROM members WHERE data_mode = ?)"),
                    {dataMode.storedText(), dataMode.storedText()});
}

} // namespace tavrel
