/*
 * Defines the providers for the two import services, the shared import state and the notifier, and
 * implements ImportNotifier, which drives column checks and imports and publishes their course
 * through the shared ImportState. A column check compares a file's header row with the stored
 * mapping on the check runner, and a master-data check can first refuse the file by its name. An
 * XLSX check keeps the opened workbook, so the import that follows can reuse it instead of opening
 * the file again. Imports run either inline (run) or on the import runner (runAsync); both go
 * begin, then work, then complete, and progress is folded into the state only while it says
 * importing. A successful CSV master-data import also stores the CSV import mode in the settings.
 */
#include "presentation/import/providers/import_providers.h"

#include "core/import_mode.h"
#include "data/database/tables/settings_table.h"
#include "domain/providers/ordered_writes.h"
#include "domain/providers/providers.h"

#include <QScopeGuard>

namespace tavrel {

const DatabaseServiceProvider<CsvImportService> csvImportServiceProvider("csvImportServiceProvider");

const DatabaseServiceProvider<XlsxImportService> xlsxImportServiceProvider("xlsxImportServiceProvider");

// The state starts idle; the notifier reads and replaces it as a whole through state() and
// setState().
const state::StateProvider<ImportState> importStateProvider("importStateProvider",
                                                            [](state::Ref&) { return ImportState::idle(); });

// Handed out as a shared pointer, so lambdas that capture it keep the notifier alive while they
// run.
const state::Provider<std::shared_ptr<ImportNotifier>> importNotifierProvider(
    "importNotifierProvider", [](state::Ref& ref) { return std::make_shared<ImportNotifier>(ref.container()); });

namespace {

using ImportKind = ColumnMappingService::ImportKind;

ImportKind workbookKind(DataMode mode)
{
    // Election-unit mode reads workbooks as kind lf, any other mode as xlsx; checks and imports
    // both use this, so they work against the same stored mapping.
    return mode.isElectionUnit() ? ImportKind::lf : ImportKind::xlsx;
}

} // namespace

// --- ImportNotifier ----------------------------------------------------------------

ImportNotifier::ImportNotifier(state::ProviderContainer& container)
    : m_container(container), m_imports(std::make_unique<jobs::JobRunner>()), m_checks(std::make_unique<jobs::JobRunner>())
{
}

// The runners' ends stop a running import (undone, nothing recorded) and wait for it.
ImportNotifier::~ImportNotifier() = default;

bool ImportNotifier::isBusy() const
{
    // Running checks do not count: a column check can run while the notifier is not busy.
    return m_inlineImport || m_imports->isBusy();
}

ImportState ImportNotifier::state() const
{
    // Read from the container each time; the notifier keeps no copy of the state.
    return m_container.read(importStateProvider);
}

void ImportNotifier::setState(ImportState state)
{
    m_container.set(importStateProvider, std::move(state));
}

void ImportNotifier::reset()
{
    // Dropping the kept workbook means a later import cannot reuse one from an earlier check.
    m_checkedWorkbook = {};
    setState(ImportState::idle());
}

void ImportNotifier::refuse(const QString& message)
{
    // Only status and message are set; counts and names keep their defaults.
    ImportState refused;
    refused.status = ImportStatus::error;
    refused.message = message;
    setState(refused);
}

// --- Column checks -------------------------------------------------------------------

ColumnCheck ImportNotifier::compare(Kind kind, const QStringList& headers)
{
    // The mapping service is read on the calling thread here, unlike checkAsync, which reads it on
    // its worker.
    return compareWith(*m_container.read(columnMappingServiceProvider), kind, headers);
}

ColumnCheck ImportNotifier::compareWith(ColumnMappingService& mappings, Kind kind, const QStringList& headers)
{
    const ColumnMapping mapping = mappings.getMapping(kind);
    // The headers are stored as the last seen for this kind whatever the comparison finds.
    mappings.saveLastHeaders(kind, headers);
    const Kind other = ColumnMappingService::otherKind(kind);
    std::optional<Kind> looksLike;
    // looksLike is set only when the headers fit the other kind's mapping instead of this kind's;
    // the page can then ask the user whether to go on.
    if (ColumnMappingService::fitsOtherKindInstead(mapping, mappings.getMapping(other), headers))
        looksLike = other;
    // The refusal member stays empty: this result always comes from a real comparison.
    return ColumnCheck{ColumnMappingService::checkMapping(mapping, headers), mapping, looksLike, std::nullopt};
}

ColumnCheck ImportNotifier::checkStammdatenColumns(const QByteArray& bytes)
{
    return compare(Kind::stammdaten, CsvImportService::extractStammdatenHeaders(bytes));
}

ColumnCheck ImportNotifier::checkBewegungenColumns(const QByteArray& bytes)
{
    return compare(Kind::bewegungen, CsvImportService::extractStammdatenHeaders(bytes));
}

ColumnCheck ImportNotifier::checkXlsxColumns(const QByteArray& bytes, DataMode mode, const QString& password)
{
    const std::shared_ptr<OpenedWorkbook> workbook = XlsxImportService::openWorkbook(bytes, password);
    const ColumnCheck check = compare(workbookKind(mode), workbook->headerRow());
    // Kept with its bytes and password, so xlsxWork can hand the same workbook to the import when
    // both match.
    m_checkedWorkbook = {bytes, password, workbook};
    return check;
}

QFuture<ColumnCheck> ImportNotifier::checkAsync(Kind kind, std::function<QStringList()> readHeaders,
                                                std::function<void()> onChecked,
                                                std::function<std::optional<QString>(const ColumnMappingService&)> refusal)
{
    // The failure reaches the caller as thrown (an ImportException with its message).
    // The stored mappings are read (and the headers kept) on the worker too.
    return m_checks->run(
        [mappings = m_container.read(columnMappingServiceProvider), kind, readHeaders = std::move(readHeaders),
         refusal = std::move(refusal)](jobs::Job<jobs::JobProgress>&) {
            // A refusal returns before the headers are read: the check carries only the refusal,
            // with no mapping and no comparison.
            if (refusal) {
                if (std::optional<QString> refused = refusal(*mappings)) {
                    ColumnCheck check;
                    check.refusal = std::move(refused);
                    return check;
                }
            }
            // readHeaders runs on the worker, so parsing a CSV header or opening a workbook does
            // not block the caller.
            return compareWith(*mappings, kind, readHeaders());
        },
        [onChecked = std::move(onChecked)](const QFuture<ColumnCheck>& checked) {
            // result() rethrows the worker's failure, so onChecked runs only after a check that
            // did not throw, including one that was refused.
            const ColumnCheck check = checked.result();
            if (onChecked)
                onChecked();
            return check;
        });
}

QFuture<ColumnCheck> ImportNotifier::checkStammdatenColumnsAsync(const QByteArray& bytes,
                                                                const std::optional<QString>& namedFile)
{
    std::function<std::optional<QString>(const ColumnMappingService&)> refusal;
    // A refusal exists only when a file name is to be checked; without one, any file name passes.
    if (namedFile)
        refusal = [name = *namedFile](const ColumnMappingService& mappings) {
            // The pattern is read from the stored settings at check time; a name that fits yields
            // no problem and the comparison goes on.
            return CsvImportService::fileNameProblem(name, mappings.getFilenamePattern());
        };
    return checkAsync(
        Kind::stammdaten, [bytes] { return CsvImportService::extractStammdatenHeaders(bytes); }, {},
        std::move(refusal));
}

QFuture<ColumnCheck> ImportNotifier::checkBewegungenColumnsAsync(const QByteArray& bytes)
{
    return checkAsync(Kind::bewegungen, [bytes] { return CsvImportService::extractStammdatenHeaders(bytes); });
}

QFuture<ColumnCheck> ImportNotifier::checkXlsxColumnsAsync(const QByteArray& bytes, DataMode mode,
                                                          const QString& password)
{
    // The workbook opened here (decrypted, its texts read) serves the import as well.
    auto opened = std::make_shared<std::shared_ptr<OpenedWorkbook>>();
    return checkAsync(
        workbookKind(mode),
        [opened, bytes, password] {
            *opened = XlsxImportService::openWorkbook(bytes, password);
            return (*opened)->headerRow();
        },
        [this, opened, bytes, password] { m_checkedWorkbook = {bytes, password, *opened}; });
}

// --- Imports -------------------------------------------------------------------------

void ImportNotifier::begin(Kind kind)
{
    ImportState importing;
    importing.status = ImportStatus::importing;
    switch (kind) {
    case Kind::stammdaten: importing.message = QStringLiteral("Importiere Stammdaten..."); break;
    case Kind::bewegungen: importing.message = QStringLiteral("Importiere Bewegungen..."); break;
    case Kind::xlsx: importing.message = QStringLiteral("Importiere XLSX-Daten..."); break;
    case Kind::lf: importing.message = QStringLiteral("Importiere Wahlbetrieb-Daten..."); break;
    }
    // This importing state is what publishProgress requires before it accepts any step.
    setState(importing);
}

void ImportNotifier::publishProgress(const ImportProgress& progress)
{
    ImportState current = state();
    // Steps that arrive while the state is not importing (after complete or reset) are dropped, so
    // a late step cannot overwrite an outcome.
    if (current.status != ImportStatus::importing)
        return;
    // For example, a step of 250 rows at 0.5 keeps status and message and shows 250 processed rows
    // with progress 0.5.
    current.processedRows = progress.rows;
    current.progress = progress.fraction;
    setState(std::move(current));
}

void ImportNotifier::complete(Kind kind, const ImportResult& result)
{
    if (!result.success) {
        ImportState failed;
        failed.status = ImportStatus::error;
        // The failure replaces the whole state; without an error message the text "Unbekannter
        // Fehler" is shown.
        failed.message = result.errorMessage.value_or(QStringLiteral("Unbekannter Fehler"));
        setState(failed);
        return;
    }
    ImportState done;
    done.status = ImportStatus::success;
    done.message = QStringLiteral("Import erfolgreich!");
    done.recordCount = result.recordCount;
    done.rowsWithoutMemberId = result.rowsWithoutMemberId;
    // A movements result never brings a group name or SBV conflicts into the state; master data
    // and both workbook kinds do.
    if (kind != Kind::bewegungen) {
        done.ogName = result.ogName;
        done.sbvConflicts = result.sbvConflicts;
    }
    setState(done);

    // What shows the imported tables refreshes when the import commits.
    if (kind == Kind::stammdaten) {
        writeInOrder(m_container, nullptr, [](AppDatabase& database) {
            SettingsChanges changes;
            changes.importMode = storedText(ImportMode::csv);
            database.updateSettings(changes);
        });
    }
}

void ImportNotifier::run(Kind kind, const Work& work)
{
    if (isBusy())
        return;
    // Set before begin and cleared by the guard even if the work or complete throws, so isBusy
    // refuses a second run in the meantime.
    m_inlineImport = true;
    const auto idleAgain = qScopeGuard([this] { m_inlineImport = false; });
    begin(kind);
    // The work gets an empty progress callback: an inline run reports no progress, only its
    // outcome.
    complete(kind, work({}));
}

QFuture<void> ImportNotifier::runAsync(Kind kind, Work work)
{
    // A refused call gets a ready future, so a caller awaiting it goes on at once with the state
    // unchanged.
    if (isBusy())
        return QtFuture::makeReadyFuture();
    // The import's one transaction keeps the database while it runs: the lists and
    // counts that load meanwhile wait for it on their workers and show the data before
    // or after it, and those over its tables load again when it commits.
    QFuture<void> done = m_imports->run<ImportProgress>(
        [work = std::move(work)](jobs::Job<ImportProgress>& job) {
            try {
                return work([&job](const ImportProgress& step) {
                    // Cancellation is checked at each progress step, so a cancelled job stops at
                    // its next step; JobCancelled is rethrown rather than turned into a result.
                    job.throwIfCancelled();
                    job.reportProgress(step);
                });
            } catch (const jobs::JobCancelled&) {
                throw;
            } catch (const std::exception& failure) {
                // Any other exception becomes a failed result carrying its text, so complete shows
                // the error state instead of the future holding the exception.
                return ImportResult::error(failureText(failure));
            }
        },
        [this, kind](const QFuture<ImportResult>& finished) { complete(kind, finished.result()); },
        [this](const ImportProgress& step) { publishProgress(step); });
    // begin is called once the job is handed to the runner; the returned future finishes when the
    // job does.
    begin(kind);
    return done;
}

ImportNotifier::Work ImportNotifier::stammdatenWork(const QByteArray& bytes, const QString& fileName,
                                                    const ColumnMapping& mapping,
                                                    const std::optional<QString>& manualOgName,
                                                    const std::optional<QDateTime>& manualDate)
{
    // The service is read on the calling thread; the lambda copies the bytes, name, mapping and
    // manual values, so it can run later on the worker.
    const auto service = m_container.read(csvImportServiceProvider);
    return [=](const ImportProgressCallback& progress) {
        // The service takes the manual date before the manual name, the reverse of this method's
        // parameters.
        return service->importStammdatenWithMapping(bytes, fileName, mapping, manualDate, manualOgName, progress);
    };
}

ImportNotifier::Work ImportNotifier::bewegungenWork(const QByteArray& bytes, const QString& fileName,
                                                    const ColumnMapping& mapping)
{
    const auto service = m_container.read(csvImportServiceProvider);
    return [=](const ImportProgressCallback& progress) {
        return service->importBewegungenWithMapping(bytes, fileName, mapping, progress);
    };
}

ImportNotifier::Work ImportNotifier::xlsxWork(const QByteArray& bytes, const QString& fileName, const QString& name,
                                              const QDateTime& dataDate, DataMode mode,
                                              const ColumnMapping& mapping, const QString& password)
{
    const auto service = m_container.read(xlsxImportServiceProvider);
    // The file of the column check just before is not opened a second time.
    std::shared_ptr<OpenedWorkbook> opened;
    // Reuse requires a kept workbook, the same password and the very same byte buffer: a
    // QByteArray copy of the checked data shares its buffer, while equal content in another buffer
    // is opened again.
    if (m_checkedWorkbook.workbook && m_checkedWorkbook.password == password
        && m_checkedWorkbook.bytes.constData() == bytes.constData() && m_checkedWorkbook.bytes.size() == bytes.size())
        opened = m_checkedWorkbook.workbook;
    // Cleared in either case, so one check serves at most one import.
    m_checkedWorkbook = {};
    return [=](const ImportProgressCallback& progress) {
        if (opened)
            return service->importWorkbook(*opened, fileName, name, dataDate, mode, mapping, progress);
        // Without a kept workbook the service opens the file itself with the password.
        return service->importXlsxWithMapping(bytes, fileName, name, dataDate, mode, mapping, password, progress);
    };
}

void ImportNotifier::importStammdatenWithMapping(const QByteArray& bytes, const QString& fileName,
                                                 const ColumnMapping& mapping,
                                                 const std::optional<QString>& manualOgName,
                                                 const std::optional<QDateTime>& manualDate)
{
    // Runs on the calling thread and returns once complete has set the outcome, or at once if an
    // import is already running.
    run(Kind::stammdaten, stammdatenWork(bytes, fileName, mapping, manualOgName, manualDate));
}

void ImportNotifier::importBewegungenWithMapping(const QByteArray& bytes, const QString& fileName,
                                                 const ColumnMapping& mapping)
{
    run(Kind::bewegungen, bewegungenWork(bytes, fileName, mapping));
}

void ImportNotifier::importXlsxWithMapping(const QByteArray& bytes, const QString& fileName, const QString& name,
                                           const QDateTime& dataDate, DataMode mode,
                                           const ColumnMapping& mapping, const QString& password)
{
    run(workbookKind(mode), xlsxWork(bytes, fileName, name, dataDate, mode, mapping, password));
}

QFuture<void> ImportNotifier::importStammdatenAsync(const QByteArray& bytes, const QString& fileName,
                                                    const ColumnMapping& mapping,
                                                    const std::optional<QString>& manualOgName,
                                                    const std::optional<QDateTime>& manualDate)
{
    // Returns at once; the outcome is in the shared state when the future finishes.
    return runAsync(Kind::stammdaten, stammdatenWork(bytes, fileName, mapping, manualOgName, manualDate));
}

QFuture<void> ImportNotifier::importBewegungenAsync(const QByteArray& bytes, const QString& fileName,
                                                    const ColumnMapping& mapping)
{
    return runAsync(Kind::bewegungen, bewegungenWork(bytes, fileName, mapping));
}

QFuture<void> ImportNotifier::importXlsxAsync(const QByteArray& bytes, const QString& fileName, const QString& name,
                                              const QDateTime& dataDate, DataMode mode,
                                              const ColumnMapping& mapping, const QString& password)
{
    return runAsync(workbookKind(mode),
                    xlsxWork(bytes, fileName, name, dataDate, mode, mapping, password));
}

} // namespace tavrel
