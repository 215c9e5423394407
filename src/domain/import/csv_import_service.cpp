/*
 * Reads master-data and movement files from their bytes and writes their rows into the local
 * group's data inside a recorded import. Both imports read the header row first, resolve the
 * mapping against it with ImportColumns, and refuse a file lacking required columns before any
 * import record is made. runRecordedImport then hands the record's id to a callback, which writes
 * row by row through ImportRowMapper and ImportRowWriter. Master data also needs a group name and
 * data date, given by the caller or parsed from the file name with the stored pattern, and it
 * keeps movements. The movement import deletes the local group's movements first and dates its
 * record with the current time.
 */
#include "domain/import/csv_import_service.h"

#include "core/data_mode.h"
#include "data/database/tables/import_records_table.h"
#include "data/database/tables/movements_table.h"
#include "data/database/tables/settings_table.h"
#include "domain/import/csv_reader.h"
#include "domain/import/import_rules.h"
#include "domain/import/member_import_writer.h"
#include "domain/settings/filename_pattern.h"

namespace tavrel {

namespace {

const QString kEmptyFile = QStringLiteral("CSV-Datei ist leer.");

// A file read row by row straight from its bytes: its trimmed header row, then its
// data rows (rows with some non-blank cell; blank lines are neither imported nor
// counted).
class CsvDataFile {
public:
    // m_text is declared before m_reader, so it is built first and the reader is created from its
    // bytes. Copying is deleted so the reader always stays with the text it was built from.
    explicit CsvDataFile(const QByteArray& bytes) : m_text(bytes), m_reader(m_text.bytes()) {}
    CsvDataFile(const CsvDataFile&) = delete;
    CsvDataFile& operator=(const CsvDataFile&) = delete;

    // False when the file has no row at all.
    bool readHeader()
    {
        // The first row read is taken as the header row.
        if (!m_reader.next(m_row))
            return false;
        // Trimmed here because checkMapping and the import compare headers exactly.
        for (qsizetype column = 0; column < m_row.size(); ++column)
            m_headers.append(csvText(m_row.cell(column)).trimmed());
        return true;
    }
    const QStringList& headers() const { return m_headers; }

    // Calls `onRow(values, rowNumber, fraction)` for each data row, with the UTF-8
    // values of the mapper's slots; they stay valid until the next row.
    template <typename OnRow>
    void forEachDataRow(const ImportRowMapper& mapper, OnRow&& onRow)
    {
        // Only the mapper's columns are read, one value slot per column.
        const std::vector<int>& columns = mapper.columns();
        CsvCellBytes cells(columns.size());
        ImportRowBytes values(columns.size());
        while (m_reader.next(m_row)) {
            bool anyValue = false;
            for (size_t slot = 0; slot < columns.size(); ++slot) {
                values[slot] = cells.value(m_row, columns[slot], slot);
                anyValue = anyValue || values[slot].has_value();
            }
            // A row whose mapped slots are all empty is still passed on when some other cell is
            // non-blank. That row then reaches onRow, where it is skipped for a missing member id
            // and its number recorded.
            if (!anyValue && !cells.isDataRow(m_row))
                continue;
            onRow(values, qint64(m_reader.rowNumber()), m_reader.fraction());
        }
    }

private:
    CsvUtf8Text m_text;
    CsvByteReader m_reader;
    CsvByteRow m_row;
    QStringList m_headers;
};

} // namespace

CsvImportService::CsvImportService(std::shared_ptr<AppDatabase> database, const Clock& clock)
    : DatabaseService(database), m_clock(clock), m_mappings(database)
{
}

// Unlike the imports, which return an error result, an empty file throws here.
QStringList CsvImportService::extractStammdatenHeaders(const QByteArray& bytes)
{
    CsvDataFile file(bytes);
    if (!file.readHeader())
        throw ImportException(kEmptyFile);
    return file.headers();
}

std::optional<ImportMetadata> CsvImportService::parseFileName(const QString& fileName) const
{
    // Reads the pattern from the settings on each call.
    return parseFileNameWithPattern(fileName, m_mappings.getFilenamePattern());
}

std::optional<QString> CsvImportService::fileNameProblem(const QString& fileName, const QString& pattern)
{
    if (parseFileNameWithPattern(fileName, pattern))
        return std::nullopt;
    return QStringLiteral("Ungültiges Dateiformat. Erwartet: ") + expectedFileName(pattern) + QLatin1Char('.');
}

ImportResult CsvImportService::importStammdatenWithMapping(const QByteArray& bytes, const QString& fileName,
                                                           const ColumnMapping& mapping,
                                                           const std::optional<QDateTime>& manualDate,
                                                           const std::optional<QString>& manualOgName,
                                                           const ImportProgressCallback& progress)
{
    // Filled either from the caller's name and date or from the file name; the code after this
    // block relies on it being set.
    std::optional<ImportMetadata> metadata;
    if (manualOgName) {
        // Both are passed together; a missing date is taken as now rather than refused.
        metadata = ImportMetadata{*manualOgName, manualDate.value_or(m_clock.now())};
    } else {
        QString pattern;
        // Settings failures while reading the pattern become an error result instead of escaping.
        try {
            pattern = m_mappings.getFilenamePattern();
            metadata = parseFileNameWithPattern(fileName, pattern);
        } catch (const std::exception& failure) {
            return ImportResult::error(QStringLiteral("Fehler beim Importieren: ") + failureText(failure));
        }
        // Dereferencing fileNameProblem is sound here: the name did not parse with this very
        // pattern, so it returns a text.
        if (!metadata)
            return ImportResult::error(*fileNameProblem(fileName, pattern));
    }
    // The name may become the stored group name, whatever pattern read it.
    if (const std::optional<QString> problem =
            importedNameProblem(metadata->ogName, DataMode::localGroup, !manualOgName.has_value()))
        return ImportResult::error(*problem);

    // The file is read only after the name checks, so a bad name is reported before the content is
    // looked at.
    CsvDataFile file(bytes);
    if (!file.readHeader())
        return ImportResult::error(kEmptyFile);
    const ImportColumns columns(mapping, file.headers());
    if (!columns.hasRequiredColumns())
        return ImportResult::error(QStringLiteral(
            "Ungültige CSV-Kopfzeilen. Stellen Sie sicher, dass alle erforderlichen Felder vorhanden sind."));

    // The record starts with 0 rows and "in_progress"; the row count of the work is returned to
    // runRecordedImport alongside the result.
    ImportRecordChanges record = ImportRecordChanges::insert(
        QStringLiteral("stammdaten"), fileName, metadata->dataDate, 0, QStringLiteral("in_progress"));
    record.ogName = std::optional<QString>(metadata->ogName);
    record.dataMode = DataMode::localGroup.storedText();

    AppDatabase& db = database();
    return runRecordedImport(db, record, [&](qint64 recordId) {
        const ImportRowMapper mapper(ImportRowMapper::Target::Member, columns, &readCsvDate, m_clock.today());
        // Movements::keep leaves the local group's movements in place; only members are replaced.
        MemberReplacement replacement(db, DataMode::localGroup, MemberReplacement::Movements::keep);
        ImportProgressReporter reporter(progress);
        ImportTimestamp importedAt(m_clock);
        SkippedImportRows skipped;
        // The replacement needs begin before any row, admit before each written member and finish
        // after the last row, which yields the SBV conflicts.
        replacement.begin();
        ImportRowWriter writer(db, mapper, DataMode::localGroup, recordId);
        // Rows without a member-id value are skipped and their row numbers reported in the result.
        const size_t memberIdSlot = size_t(mapper.memberIdSlot());
        qint64 rows = 0;
        file.forEachDataRow(mapper, [&](const ImportRowBytes& values, qint64 rowNumber, double fraction) {
            if (!values[memberIdSlot]) {
                skipped.add(rowNumber);
                return;
            }
            replacement.admit();
            // Each written member takes the next value from ImportTimestamp.
            writer.write(values, importedAt.next(), rowNumber);
            // Incremented first, so the reported count includes this row.
            reporter.report(++rows, fraction);
        });
        // Undoes the deletion: a file without members must not empty the list.
        skipped.rejectWhenNothingImported(rows, QStringLiteral("Mitglieder"));
        QList<SbvConflict> conflicts = replacement.finish();
        // The first import names the group; a stored name is never replaced.
        const std::optional<QString> storedName = db.getSettings().ogName;
        // A missing or empty stored name counts as unset.
        if (!storedName || storedName->isEmpty()) {
            SettingsChanges changes;
            changes.ogName = std::optional<QString>(metadata->ogName);
            db.updateSettings(changes);
        }
        reporter.reportFinished(rows);
        // The row count is returned twice: in the result and for the import record.
        return RecordedImport{ImportResult::successful(metadata->ogName, rows, std::move(conflicts), skipped.rows()),
                              rows};
    });
}

ImportResult CsvImportService::importBewegungenWithMapping(const QByteArray& bytes, const QString& fileName,
                                                           const ColumnMapping& mapping,
                                                           const ImportProgressCallback& progress)
{
    // As with master data, the header is checked before any import record is made.
    CsvDataFile file(bytes);
    if (!file.readHeader())
        return ImportResult::error(kEmptyFile);
    const ImportColumns columns(mapping, file.headers());
    if (!columns.hasRequiredColumns())
        return ImportResult::error(QStringLiteral("Ungültige CSV-Kopfzeilen für Bewegungen."));

    // Dated with the current time, since no date is taken from the file name here, and no group
    // name is set on the record.
    ImportRecordChanges record = ImportRecordChanges::insert(QStringLiteral("bewegungen"), fileName,
                                                                   m_clock.now(), 0, QStringLiteral("in_progress"));
    record.dataMode = DataMode::localGroup.storedText();

    AppDatabase& db = database();
    return runRecordedImport(db, record, [&](qint64 recordId) {
        const ImportRowMapper mapper(ImportRowMapper::Target::Movement, columns, &readCsvDate, m_clock.today());
        ImportProgressReporter reporter(progress);
        SkippedImportRows skipped;
        // Only the local group's movements are deleted; movements of other data modes stay.
        db.deleteFrom(db.movements).where(db.movements.dataMode.equals(DataMode::localGroup.storedText())).go();
        ImportRowWriter writer(db, mapper, DataMode::localGroup, recordId);
        const size_t memberIdSlot = size_t(mapper.memberIdSlot());
        qint64 rows = 0;
        file.forEachDataRow(mapper, [&](const ImportRowBytes& values, qint64 rowNumber, double fraction) {
            if (!values[memberIdSlot]) {
                skipped.add(rowNumber);
                return;
            }
            // Movements get a default-constructed QDateTime instead of an import timestamp.
            writer.write(values, QDateTime(), rowNumber);
            reporter.report(++rows, fraction);
        });
        skipped.rejectWhenNothingImported(rows, QStringLiteral("Bewegungen"));
        reporter.reportFinished(rows);
        // A movement import names no group, so the result carries an empty name and no SBV
        // conflicts.
        return RecordedImport{ImportResult::successful(QString(QLatin1String("")), rows, {}, skipped.rows()), rows};
    });
}

} // namespace tavrel
