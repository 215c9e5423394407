#pragma once

// What the member imports share: where the mapped fields are in a file's rows, how a
// row becomes a member or movement row, the replacement of a data mode's members with
// the SBV marks kept, and the import record that goes with every import.

#include "core/clock.h"
#include "core/data_mode.h"
#include "core/exceptions.h"
#include "core/utils/local_time_zone.h"
#include "data/database/app_database.h"
#include "data/database/tables/import_records_table.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/movements_table.h"
#include "domain/common/ordered_text_map.h"
#include "domain/import/import_result.h"
#include "domain/import/import_rules.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace tavrel {

// Rows go to the database in batches of this many.
constexpr int kImportBatchSize = 100;
// From this many rows on, an import builds the member indexes afresh at its end.
constexpr int kRebuildIndexesFrom = 2000;

// The field keys that every member and movement file must provide.
inline QStringList requiredImportKeys()
{
    return {QStringLiteral("memberId"), QStringLiteral("lastName"), QStringLiteral("firstName")};
}

// Field key -> column of the header row, resolved once per file: the first column
// whose (trimmed) header is the one the mapping names for the key.
class ImportColumns {
public:
    ImportColumns(ColumnMapping mapping, QStringList headers)
        : m_mapping(std::move(mapping)), m_headers(std::move(headers))
    {
    }
    // -1 when the key is not mapped or the file lacks its header.
    int columnOf(const QString& key) const;
    // The header the mapping names for the key; empty when it names none.
    QString headerOf(const QString& key) const { return m_mapping.value(key).value_or(QString()); }
    // Member number, last name and first name are mapped and their headers present.
    bool hasRequiredColumns() const;

private:
    ColumnMapping m_mapping;
    QStringList m_headers;
};

// The values of one row for a row mapper, by the mapper's slot numbers.
using ImportRowValues = std::vector<std::optional<QString>>;
// The same as UTF-8 bytes, for rows written without change sets (ImportRowWriter).
using ImportRowBytes = std::vector<std::optional<QByteArrayView>>;
// A date rule of the file kind (semicolon-separated files and workbooks differ); the
// date of today places two-digit years.
using ImportDateRule = ImportDate (*)(QStringView, const QDate&);

// Turns the values of a data row into the change set of a member or movement row.
// The caller reads the value of each slot from the column that columns() names
// (none for -1), with the cell rules of its file kind, and hands them to map().
class ImportRowMapper {
public:
    enum class Target { Member, Movement };
    ImportRowMapper(Target target, const ImportColumns& columns, ImportDateRule dates, const QDate& today);

    const std::vector<int>& columns() const { return m_columns; }
    // A row without a member number is not imported: the caller reports it instead.
    bool hasMemberId(const ImportRowValues& values) const { return values[size_t(m_memberIdSlot)].has_value(); }
    int memberIdSlot() const { return m_memberIdSlot; }
    MemberChanges member(const ImportRowValues& values, DataMode dataMode, qint64 importRecordId,
                            const QDateTime& importedAt) const;
    MovementChanges movement(const ImportRowValues& values, DataMode dataMode, qint64 importRecordId) const;

private:
    friend class ImportRowWriter;
    template <typename Changes>
    Changes fill(const ImportRowValues& values) const;
    // The slot of a key that is read besides the field tables.
    int slotOf(const char* key) const;
    // The date of a value as it is stored. The same texts recur across the rows of a
    // file (birth and entry dates), so each text is read once.
    std::optional<QDateTime> storedDate(const std::optional<QString>& value) const;
    // Seconds since 1970 of what a date text names, as it is stored; nothing for no date.
    std::optional<qint64> storedSeconds(const ImportDate& date) const;

    Target m_target;
    ImportDateRule m_dates;
    QDate m_today;
    // The zone that every day of the file is converted in, looked up once.
    LocalTimeZone m_zone;
    int m_memberIdSlot = -1;
    // The header of the member number's column, for messages about a row.
    QString m_memberIdHeader;
    std::vector<QString> m_keys;
    std::vector<int> m_columns;
    int m_famRsSlot = -1;
    int m_exitDateSlot = -1;
    int m_fromOgSlot = -1;
    int m_toOgSlot = -1;
    int m_isActiveSlot = -1;
    mutable QHash<QString, std::optional<QDateTime>> m_storedDates;
};

// Replaces every member of a data mode (and, for workbooks, every movement) inside the
// caller's transaction, keeping the SBV marks that were set by hand.
class MemberReplacement {
public:
    // Whether the mode's movements are deleted with its members.
    enum class Movements { keep, replace };
    MemberReplacement(AppDatabase& database, DataMode dataMode, Movements movements)
        : m_db(database), m_mode(std::move(dataMode)), m_movements(movements)
    {
    }
    // Takes the SBV snapshot and deletes the mode's rows.
    void begin();
    // Queues a member row and writes a full batch. A member number that came before
    // fails the import with a message naming it and the row (`rowNumber`).
    void add(MemberChanges row, qint64 rowNumber);
    // For a row that the caller writes itself right after (ImportRowWriter): sets the
    // indexes aside once the import has grown large. The database's unique key of
    // member number and mode refuses a member number that came before.
    void admit();
    // Writes the rest, deletes custom field values of members that are gone and
    // restores the SBV marks; returns the conflicts found.
    QList<SbvConflict> finish();
    qint64 added() const { return m_added; }

private:
    void flush();
    // A large import sets aside the member table's indexes and builds them again at
    // the end, inside the same transaction: building an index once is several times
    // quicker than keeping eight of them up to date row by row. A failure undoes the
    // whole transaction, indexes included.
    void setIndexesAside();
    void restoreIndexes();

    AppDatabase& m_db;
    DataMode m_mode;
    Movements m_movements;
    bool m_indexesSetAside = false;
    QList<std::pair<QString, QString>> m_indexesAside; // name, CREATE statement
    QMap<QString, QString> m_snapshot;
    QList<MemberChanges> m_pending;
    QSet<QString> m_memberIds;
    qint64 m_added = 0;
};

// Why an import may not store `name` as the name of the local group (mode og: the
// settings' "Ortsgruppen-Name", one line of at most its length) or of the election
// unit (lf: one line), in German with the name as a message shows it and "Es wurde
// nichts geändert."; nothing when it may. The configuration file carries the name and
// takes it only so. `fromFileName` says that the name was read from the file's name.
std::optional<QString> importedNameProblem(const QString& name, DataMode mode, bool fromFileName = false);

// The failure of an import whose file names a member number twice.
ImportException duplicateMemberId(const QString& memberId, qint64 rowNumber);

// Writes the member or movement rows of an import straight from the UTF-8 values of
// its cells, with one prepared statement for the whole import: the columns that
// ImportRowMapper::member or ::movement fills, with the same values, bound as text;
// each distinct day is converted to its stored instant once. Each row is written at
// once, inside the caller's transaction (member rows after MemberReplacement::admit).
// A member number that came before fails the import as MemberReplacement::add does; a
// member number that memberNumberProblem refuses (a line break in a quoted field or a
// cell) is an ImportRejection naming row and column.
class ImportRowWriter {
public:
    ImportRowWriter(AppDatabase& database, const ImportRowMapper& mapper, DataMode dataMode,
                    qint64 importRecordId);
    // `importedAt` is written into member rows only.
    void write(const ImportRowBytes& values, const QDateTime& importedAt, qint64 rowNumber);

private:
    // Binds the stored instant of a date text, or NULL.
    void bindDate(int index, QByteArrayView text);
    void bindFamRs(int index, QByteArrayView text);

    const ImportRowMapper& m_mapper;
    size_t m_requiredCount = 0;
    size_t m_textCount = 0;
    size_t m_dateCount = 0;
    // The statement's parameter of each slot, then of the columns the writer derives.
    std::vector<int> m_parameters;
    int m_dataModeParameter = 0;
    int m_importedAtParameter = 0;   // members
    int m_movementTypeParameter = 0; // movements
    int m_recordParameter = 0;
    QByteArray m_dataMode;
    qint64 m_importRecordId;
    std::optional<db::Connection::Statement> m_statement;
    // The stored instant of each day from 1900 to 2099 met so far, by its Julian day.
    std::vector<std::optional<qint64>> m_daySeconds;
    QByteArray m_famRs;
    QByteArray m_movementType;
};

// The instant a date is stored as: its time since 1970 in UTC, so that writing it
// needs no further time-zone lookup.
QDateTime storedInstant(const QDateTime& date);

// Writes each snapshot mark back to the member of that number when the import left
// the member without one; a member with another mark is a conflict. Members that are
// gone are skipped.
QList<SbvConflict> restoreSbvMarks(AppDatabase& database, DataMode dataMode,
                                   const QMap<QString, QString>& snapshot);

// Bad input found while the import runs (a missing column, a sheet without data, an
// unreadable workbook): the transaction is undone and the message is reported as it
// is, with no import record left behind.
class ImportRejection : public ImportException {
public:
    using ImportException::ImportException;
};

// The rows of a file that an import leaves out because they have no member number,
// and the refusal of an import that finds no row to take.
class SkippedImportRows {
public:
    void add(qint64 rowNumber) { m_rows.append(rowNumber); }
    const QList<qint64>& rows() const { return m_rows; }
    // Throws the ImportRejection "Die Datei enthält keine <what>. Es wurde nichts
    // geändert." (naming the rows without member number, if any) when `imported` is 0.
    void rejectWhenNothingImported(qint64 imported, const QString& what) const;

private:
    QList<qint64> m_rows;
};

// What an import's writes give back: the result, and the row count of its record.
struct RecordedImport {
    ImportResult result;
    qint64 recordCount = 0;
};

// Runs an import's writes in one transaction that also inserts its import record
// ("in_progress", the id handed to `writes`) and finally marks it "success" with its
// row count. When anything fails, everything is undone: the mode's previous data stay,
// and the record is written once more with the status "failed" and the message,
// which is also the failure's result ("Fehler beim Importieren: " and the reason). An
// ImportRejection is reported without prefix and leaves no record; a JobCancelled (the
// progress callback's answer to a stop request) is undone, leaves no record and passes on.
ImportResult runRecordedImport(AppDatabase& database, const ImportRecordChanges& record,
                               const std::function<RecordedImport(qint64 recordId)>& writes);

// The import time written into each member row. The clock is read anew for every
// batch of rows rather than for every row: rows are stored to the second, and a local
// time costs a time-zone lookup per reading and per write.
class ImportTimestamp {
public:
    explicit ImportTimestamp(const Clock& clock) : m_clock(clock) {}
    QDateTime next()
    {
        if (m_uses++ % kImportBatchSize == 0)
            m_now = QDateTime::fromMSecsSinceEpoch(m_clock.now().toMSecsSinceEpoch(), Qt::UTC);
        return m_now;
    }

private:
    const Clock& m_clock;
    QDateTime m_now;
    qint64 m_uses = 0;
};

// Tells the caller's progress callback how far an import is, at most every 50 ms.
class ImportProgressReporter {
public:
    explicit ImportProgressReporter(ImportProgressCallback callback) : m_callback(std::move(callback))
    {
        m_timer.start();
    }
    // At most every 50 ms.
    void report(qint64 rows, std::optional<double> fraction);
    // The last report of a finished import: always delivered.
    void reportFinished(qint64 rows);

private:
    ImportProgressCallback m_callback;
    QElapsedTimer m_timer;
};

} // namespace tavrel
