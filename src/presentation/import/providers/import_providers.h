#pragma once

// The one place through which the import pages run the member imports: the column
// check of a file against the stored mapping, the import with the mapping the user
// confirmed, and the published ImportState. What shows imported data refreshes by
// itself when the import's transaction commits (the providers watch its tables).
//
// How a page uses it (on the user-interface thread):
//   auto notifier = container.read(importNotifierProvider);
//   // 1. Column check on a worker thread (decoding, decryption and reading run there):
//   notifier->checkXlsxColumnsAsync(bytes, mode, password).then(page, [=](ColumnCheck check) {
//       ColumnMapping mapping = check.mapping;
//       if (check.result.hasMismatches()) { /* ColumnResolutionDialog; may end here */ }
//       // 2. The import on a worker thread; the state goes to importing, reports
//       //    progress, then success or error. Watch importStateProvider to show it.
//       notifier->importXlsxAsync(bytes, fileName, name, dataDate, mode, mapping, password);
//   }).onFailed(page, [](const ImportException& e) { /* "Fehler beim Auswählen der Datei: " */ });
//
// The work runs on the shared job runner. While an import runs, the lists and counts
// that load wait for its transaction on their own workers, so they show the data before
// or after it, never a mixture. Only one import runs at a time: while one is busy
// (isBusy()), a second start is ignored. The synchronous operations do the same work on
// the calling thread (tests, tools).

#include "core/data_mode.h"
#include "core/jobs/job_runner.h"
#include "core/state/provider.h"
#include "domain/common/ordered_text_map.h"
#include "domain/import/column_mapping_service.h"
#include "domain/import/csv_import_service.h"
#include "domain/import/import_result.h"
#include "domain/import/import_state.h"
#include "domain/import/xlsx_import_service.h"
#include "domain/providers/providers.h"

#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tavrel {

class ImportNotifier;

// The semicolon-separated imports, over the database of databaseProvider.
extern const DatabaseServiceProvider<CsvImportService> csvImportServiceProvider;
// The workbook imports, over the database of databaseProvider.
extern const DatabaseServiceProvider<XlsxImportService> xlsxImportServiceProvider;
// The state of the running or last import; ImportState::idle() at first. Only the
// notifier sets it; every import page shows it.
extern const state::StateProvider<ImportState> importStateProvider;
// The one notifier of the run, kept once first read.
extern const state::Provider<std::shared_ptr<ImportNotifier>> importNotifierProvider;

// A file's header row compared with the stored mapping of its kind, and that mapping.
struct ColumnCheck {
    ColumnMatchResult result;
    ColumnMapping mapping;
    // The header row fits the other kind of file rather than this one (movements
    // picked for master data ...); the page asks before it imports.
    std::optional<ColumnMappingService::ImportKind> looksLikeKind;
    // The file cannot be imported whatever its columns (a master-data file whose name
    // does not give group and date): the page shows this as the import's error and
    // asks nothing. The header row was then neither read nor kept.
    std::optional<QString> refusal;

    bool operator==(const ColumnCheck&) const = default;
};

class ImportNotifier {
public:
    explicit ImportNotifier(state::ProviderContainer& container);
    ~ImportNotifier();
    ImportNotifier(const ImportNotifier&) = delete;
    ImportNotifier& operator=(const ImportNotifier&) = delete;

    ImportState state() const;

    // --- Column checks: read the header row, store it as the kind's last headers and
    // compare it with the stored mapping. The state does not change. Failures
    // (ImportException "CSV-Datei ist leer.", a workbook that needs a password, a wrong
    // password ...) are thrown before anything is stored. ---
    ColumnCheck checkStammdatenColumns(const QByteArray& bytes);
    ColumnCheck checkBewegungenColumns(const QByteArray& bytes);
    // Mode "lf" uses the election unit's mapping and last headers, any other mode the
    // local group's workbook mapping.
    ColumnCheck checkXlsxColumns(const QByteArray& bytes, DataMode mode, const QString& password = {});

    // The same on a worker thread (reading the file and the stored mappings); the
    // future fails with the exception.
    // `namedFile`: the file's name when group and date are to be read from it; it is
    // checked before the columns, so that a file that would be refused anyway brings no
    // question about its columns.
    QFuture<ColumnCheck> checkStammdatenColumnsAsync(const QByteArray& bytes,
                                                     const std::optional<QString>& namedFile = std::nullopt);
    QFuture<ColumnCheck> checkBewegungenColumnsAsync(const QByteArray& bytes);
    QFuture<ColumnCheck> checkXlsxColumnsAsync(const QByteArray& bytes, DataMode mode,
                                               const QString& password = {});

    // --- Imports: the state goes to importing, then to success or error. Import
    // failures end in the error state, not in an exception. After a master-data import
    // the import kind "csv" is stored off the window's thread; its failure is not
    // reported. ---
    void importStammdatenWithMapping(const QByteArray& bytes, const QString& fileName, const ColumnMapping& mapping,
                                     const std::optional<QString>& manualOgName = std::nullopt,
                                     const std::optional<QDateTime>& manualDate = std::nullopt);
    void importBewegungenWithMapping(const QByteArray& bytes, const QString& fileName, const ColumnMapping& mapping);
    void importXlsxWithMapping(const QByteArray& bytes, const QString& fileName, const QString& name,
                               const QDateTime& dataDate, DataMode mode, const ColumnMapping& mapping,
                               const QString& password = {});

    // The same with the import on a worker thread: the state's processedRows and
    // progress follow it. The future finishes on this thread once the outcome is
    // published and the follow-up is done. Ignored (an already finished future) while
    // another import runs.
    QFuture<void> importStammdatenAsync(const QByteArray& bytes, const QString& fileName, const ColumnMapping& mapping,
                                        const std::optional<QString>& manualOgName = std::nullopt,
                                        const std::optional<QDateTime>& manualDate = std::nullopt);
    QFuture<void> importBewegungenAsync(const QByteArray& bytes, const QString& fileName,
                                        const ColumnMapping& mapping);
    QFuture<void> importXlsxAsync(const QByteArray& bytes, const QString& fileName, const QString& name,
                                  const QDateTime& dataDate, DataMode mode, const ColumnMapping& mapping,
                                  const QString& password = {});

    // True from the start of an import until its outcome is published and followed up.
    bool isBusy() const;
    // Whether the workbook of the last column check is still held for its import (it
    // is let go by that import, another check, or reset()).
    bool holdsCheckedWorkbook() const { return m_checkedWorkbook.workbook != nullptr; }

    // Back to ImportState::idle().
    void reset();
    // The error state with `message`, for a file refused before its import began.
    void refuse(const QString& message);

private:
    using Kind = ColumnMappingService::ImportKind;
    using Work = std::function<ImportResult(const ImportProgressCallback&)>;

    Work stammdatenWork(const QByteArray& bytes, const QString& fileName, const ColumnMapping& mapping,
                        const std::optional<QString>& manualOgName, const std::optional<QDateTime>& manualDate);
    Work bewegungenWork(const QByteArray& bytes, const QString& fileName, const ColumnMapping& mapping);
    Work xlsxWork(const QByteArray& bytes, const QString& fileName, const QString& name, const QDateTime& dataDate,
                  DataMode mode, const ColumnMapping& mapping, const QString& password);
    void run(Kind kind, const Work& work);
    QFuture<void> runAsync(Kind kind, Work work);
    // `onChecked` runs on this thread after the comparison.
    // `refusal`, when given, runs first on the worker; a message from it ends the check.
    QFuture<ColumnCheck> checkAsync(Kind kind, std::function<QStringList()> readHeaders,
                                    std::function<void()> onChecked = {},
                                    std::function<std::optional<QString>(const ColumnMappingService&)> refusal = {});
    void begin(Kind kind);
    void complete(Kind kind, const ImportResult& result);
    void publishProgress(const ImportProgress& progress);
    ColumnCheck compare(Kind kind, const QStringList& headers);
    static ColumnCheck compareWith(ColumnMappingService& mappings, Kind kind, const QStringList& headers);
    void setState(ImportState state);

    // The workbook of the last column check, kept for the import of the same bytes
    // (the same data, not merely equal) with the same password.
    struct CheckedWorkbook {
        QByteArray bytes;
        QString password;
        std::shared_ptr<OpenedWorkbook> workbook;
    };

    state::ProviderContainer& m_container;
    CheckedWorkbook m_checkedWorkbook;
    // The imports (one at a time) and the column checks, each on its worker.
    std::unique_ptr<jobs::JobRunner> m_imports;
    std::unique_ptr<jobs::JobRunner> m_checks;
    // A synchronous import is running on this thread.
    bool m_inlineImport = false;
};

} // namespace tavrel
