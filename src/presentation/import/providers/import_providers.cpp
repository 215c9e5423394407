#include "presentation/import/providers/import_providers.h"

#include "domain/providers/member_providers.h"
#include "domain/providers/providers.h"
#include "presentation/auditor/providers/auditor_providers.h"
#include "presentation/board/providers/board_providers.h"
#include "presentation/communication/providers/communication_providers.h"
#include "presentation/dashboard/providers/dashboard_providers.h"
#include "presentation/movements/providers/movements_providers.h"
#include "presentation/strike_leader/providers/strike_leader_providers.h"

#include <QPromise>
#include <QScopeGuard>
#include <QtConcurrent/QtConcurrentRun>

namespace tavrel {

const DatabaseServiceProvider<CsvImportService> csvImportServiceProvider("csvImportServiceProvider");

const DatabaseServiceProvider<XlsxImportService> xlsxImportServiceProvider("xlsxImportServiceProvider");

const state::StateProvider<ImportState> importStateProvider("importStateProvider",
                                                            [](state::Ref&) { return ImportState::idle(); });

const state::Provider<std::shared_ptr<ImportNotifier>> importNotifierProvider(
    "importNotifierProvider", [](state::Ref& ref) { return std::make_shared<ImportNotifier>(ref.container()); });

namespace {

using ImportKind = ColumnMappingService::ImportKind;

ImportKind workbookKind(const QString& mode)
{
    return mode == QLatin1String("lf") ? ImportKind::lf : ImportKind::xlsx;
}

// The members and everything computed from them.
void invalidateMemberViews(state::ProviderContainer& container)
{
    container.invalidate(settingsProvider);
    container.invalidate(allMembersProvider);
    container.invalidate(memberCountProvider);
    container.invalidate(boardMembersCountProvider);
    container.invalidate(outdatedDataCountProvider);
    container.invalidate(todayBirthdaysProvider);
    container.invalidate(monthlyBirthdaysProvider);
    container.invalidate(currentMonthJubileesProvider);
    container.invalidate(yearlyJubileesProvider);
    container.invalidate(latestImportRecordsProvider);
    invalidateCommunicationLists(container);
    // The committees show their members' names and addresses. Auditors and strike
    // leaders look members up in either mode, so an import of either mode concerns them.
    container.invalidate(activeBoardMembersProvider);
    container.invalidate(activeAuditorsProvider);
    container.invalidate(activeStrikeLeadersProvider);
}

// The movements and their counts.
void invalidateMovementViews(state::ProviderContainer& container)
{
    invalidateMovementLists(container);
    container.invalidate(newEntriesCountProvider);
    container.invalidate(ogChangeCountProvider);
    container.invalidate(exitsCountProvider);
}

} // namespace

void invalidateAfterStammdatenImport(state::ProviderContainer& container)
{
    invalidateMemberViews(container);
}

void invalidateAfterBewegungenImport(state::ProviderContainer& container)
{
    invalidateMovementViews(container);
    container.invalidate(latestImportRecordsProvider);
}

void invalidateAfterXlsxImport(state::ProviderContainer& container, [[maybe_unused]] bool lfMode)
{
    invalidateMemberViews(container);
    invalidateMovementViews(container);
}

// --- ImportNotifier ----------------------------------------------------------------

ImportNotifier::ImportNotifier(state::ProviderContainer& container)
    : m_container(container), m_context(std::make_unique<QObject>())
{
}

ImportNotifier::~ImportNotifier()
{
    // A worker may still report progress to the context; let it end first. Its
    // failure was for the caller of the operation that started it.
    for (QFuture<void>& worker : m_workers) {
        try {
            worker.waitForFinished();
        } catch (...) {
        }
    }
}

ImportState ImportNotifier::state() const
{
    return m_container.read(importStateProvider);
}

void ImportNotifier::setState(ImportState state)
{
    m_container.set(importStateProvider, std::move(state));
}

void ImportNotifier::reset()
{
    m_checkedWorkbook = {};
    setState(ImportState::idle());
}

// --- Column checks -------------------------------------------------------------------

ColumnCheck ImportNotifier::compare(Kind kind, const QStringList& headers)
{
    const auto mappings = m_container.read(columnMappingServiceProvider);
    const ColumnMapping mapping = mappings->getMapping(kind);
    mappings->saveLastHeaders(kind, headers);
    const Kind other = ColumnMappingService::otherKind(kind);
    std::optional<Kind> looksLike;
    if (ColumnMappingService::fitsOtherKindInstead(mapping, mappings->getMapping(other), headers))
        looksLike = other;
    return ColumnCheck{ColumnMappingService::checkMapping(mapping, headers), mapping, looksLike};
}

ColumnCheck ImportNotifier::checkStammdatenColumns(const QByteArray& bytes)
{
    return compare(Kind::stammdaten, CsvImportService::extractStammdatenHeaders(bytes));
}

ColumnCheck ImportNotifier::checkBewegungenColumns(const QByteArray& bytes)
{
    return compare(Kind::bewegungen, CsvImportService::extractStammdatenHeaders(bytes));
}

ColumnCheck ImportNotifier::checkXlsxColumns(const QByteArray& bytes, const QString& mode, const QString& password)
{
    const std::shared_ptr<OpenedWorkbook> workbook = XlsxImportService::openWorkbook(bytes, password);
    const ColumnCheck check = compare(workbookKind(mode), workbook->headerRow());
    m_checkedWorkbook = {bytes, password, workbook};
    return check;
}

QFuture<ColumnCheck> ImportNotifier::checkAsync(Kind kind, std::function<QStringList()> readHeaders)
{
    // The failure reaches the caller as thrown (an ImportException with its message),
    // not wrapped as an unknown exception.
    QFuture<QStringList> headers = QtConcurrent::run([readHeaders = std::move(readHeaders)](QPromise<QStringList>& promise) {
        try {
            promise.addResult(readHeaders());
        } catch (...) {
            promise.setException(std::current_exception());
        }
    });
    keepWorker(QFuture<void>(headers));
    return headers.then(m_context.get(), [this, kind](const QStringList& read) { return compare(kind, read); });
}

QFuture<ColumnCheck> ImportNotifier::checkStammdatenColumnsAsync(const QByteArray& bytes)
{
    return checkAsync(Kind::stammdaten, [bytes] { return CsvImportService::extractStammdatenHeaders(bytes); });
}

QFuture<ColumnCheck> ImportNotifier::checkBewegungenColumnsAsync(const QByteArray& bytes)
{
    return checkAsync(Kind::bewegungen, [bytes] { return CsvImportService::extractStammdatenHeaders(bytes); });
}

QFuture<ColumnCheck> ImportNotifier::checkXlsxColumnsAsync(const QByteArray& bytes, const QString& mode,
                                                          const QString& password)
{
    // The workbook opened here (decrypted, its texts read) serves the import as well.
    auto opened = std::make_shared<std::shared_ptr<OpenedWorkbook>>();
    return checkAsync(workbookKind(mode),
                      [opened, bytes, password] {
                          *opened = XlsxImportService::openWorkbook(bytes, password);
                          return (*opened)->headerRow();
                      })
        .then(m_context.get(), [this, opened, bytes, password](const ColumnCheck& check) {
            m_checkedWorkbook = {bytes, password, *opened};
            return check;
        });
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
    setState(importing);
}

void ImportNotifier::publishProgress(const ImportProgress& progress)
{
    ImportState current = state();
    if (current.status != ImportStatus::importing)
        return;
    current.processedRows = progress.rows;
    current.progress = progress.fraction;
    setState(std::move(current));
}

void ImportNotifier::complete(Kind kind, const ImportResult& result)
{
    if (!result.success) {
        ImportState failed;
        failed.status = ImportStatus::error;
        failed.message = result.errorMessage.value_or(QStringLiteral("Unbekannter Fehler"));
        setState(failed);
        return;
    }
    ImportState done;
    done.status = ImportStatus::success;
    done.message = QStringLiteral("Import erfolgreich!");
    done.recordCount = result.recordCount;
    done.rowsWithoutMemberId = result.rowsWithoutMemberId;
    if (kind != Kind::bewegungen) {
        done.ogName = result.ogName;
        done.sbvConflicts = result.sbvConflicts;
    }
    setState(done);

    switch (kind) {
    case Kind::stammdaten: {
        SettingsCompanion changes;
        changes.importMode = QStringLiteral("csv");
        m_container.read(databaseProvider)->updateSettings(changes);
        invalidateAfterStammdatenImport(m_container);
        break;
    }
    case Kind::bewegungen: invalidateAfterBewegungenImport(m_container); break;
    case Kind::xlsx: invalidateAfterXlsxImport(m_container, false); break;
    case Kind::lf: invalidateAfterXlsxImport(m_container, true); break;
    }
}

void ImportNotifier::run(Kind kind, const Work& work)
{
    if (m_busy)
        return;
    m_busy = true;
    const auto idleAgain = qScopeGuard([this] { m_busy = false; });
    begin(kind);
    complete(kind, work({}));
}

QFuture<void> ImportNotifier::runAsync(Kind kind, Work work)
{
    if (m_busy)
        return QtFuture::makeReadyFuture();
    m_busy = true;
    begin(kind);
    // From here until the outcome is published, the import's transaction keeps the
    // database: providers read as loading instead of waiting for it.
    m_container.holdRecomputation();
    QObject* context = m_context.get();
    const ImportProgressCallback progress = [this, context](const ImportProgress& step) {
        QMetaObject::invokeMethod(context, [this, step] { publishProgress(step); }, Qt::QueuedConnection);
    };
    QFuture<ImportResult> job = QtConcurrent::run([work = std::move(work), progress] {
        try {
            return work(progress);
        } catch (const std::exception& failure) {
            return ImportResult::error(failureText(failure));
        }
    });
    keepWorker(QFuture<void>(job));
    return job.then(context, [this, kind](const ImportResult& result) {
        const auto idleAgain = qScopeGuard([this] {
            m_container.releaseRecomputation();
            m_busy = false;
        });
        complete(kind, result);
    });
}

void ImportNotifier::keepWorker(QFuture<void> worker)
{
    m_workers.removeIf([](const QFuture<void>& done) { return done.isFinished(); });
    m_workers.append(std::move(worker));
}

ImportNotifier::Work ImportNotifier::stammdatenWork(const QByteArray& bytes, const QString& fileName,
                                                    const ColumnMapping& mapping,
                                                    const std::optional<QString>& manualOgName,
                                                    const std::optional<QDateTime>& manualDate)
{
    const auto service = m_container.read(csvImportServiceProvider);
    return [=](const ImportProgressCallback& progress) {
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
                                              const QDateTime& dataDate, const QString& mode,
                                              const ColumnMapping& mapping, const QString& password)
{
    const auto service = m_container.read(xlsxImportServiceProvider);
    // The file of the column check just before is not opened a second time.
    std::shared_ptr<OpenedWorkbook> opened;
    if (m_checkedWorkbook.workbook && m_checkedWorkbook.password == password
        && m_checkedWorkbook.bytes.constData() == bytes.constData() && m_checkedWorkbook.bytes.size() == bytes.size())
        opened = m_checkedWorkbook.workbook;
    m_checkedWorkbook = {};
    return [=](const ImportProgressCallback& progress) {
        if (opened)
            return service->importWorkbook(*opened, fileName, name, dataDate, mode, mapping, progress);
        return service->importXlsxWithMapping(bytes, fileName, name, dataDate, mode, mapping, password, progress);
    };
}

void ImportNotifier::importStammdatenWithMapping(const QByteArray& bytes, const QString& fileName,
                                                 const ColumnMapping& mapping,
                                                 const std::optional<QString>& manualOgName,
                                                 const std::optional<QDateTime>& manualDate)
{
    run(Kind::stammdaten, stammdatenWork(bytes, fileName, mapping, manualOgName, manualDate));
}

void ImportNotifier::importBewegungenWithMapping(const QByteArray& bytes, const QString& fileName,
                                                 const ColumnMapping& mapping)
{
    run(Kind::bewegungen, bewegungenWork(bytes, fileName, mapping));
}

void ImportNotifier::importXlsxWithMapping(const QByteArray& bytes, const QString& fileName, const QString& name,
                                           const QDateTime& dataDate, const QString& mode,
                                           const ColumnMapping& mapping, const QString& password)
{
    run(workbookKind(mode), xlsxWork(bytes, fileName, name, dataDate, mode, mapping, password));
}

QFuture<void> ImportNotifier::importStammdatenAsync(const QByteArray& bytes, const QString& fileName,
                                                    const ColumnMapping& mapping,
                                                    const std::optional<QString>& manualOgName,
                                                    const std::optional<QDateTime>& manualDate)
{
    return runAsync(Kind::stammdaten, stammdatenWork(bytes, fileName, mapping, manualOgName, manualDate));
}

QFuture<void> ImportNotifier::importBewegungenAsync(const QByteArray& bytes, const QString& fileName,
                                                    const ColumnMapping& mapping)
{
    return runAsync(Kind::bewegungen, bewegungenWork(bytes, fileName, mapping));
}

QFuture<void> ImportNotifier::importXlsxAsync(const QByteArray& bytes, const QString& fileName, const QString& name,
                                              const QDateTime& dataDate, const QString& mode,
                                              const ColumnMapping& mapping, const QString& password)
{
    return runAsync(workbookKind(mode),
                    xlsxWork(bytes, fileName, name, dataDate, mode, mapping, password));
}

} // namespace tavrel
