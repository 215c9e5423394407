/*
 * Runs configuration export and import for a screen as background jobs on the transfer's own
 * JobRunner, showing dialogs and notices on the screen between jobs. Export asks for options,
 * builds the text in a job, then saves or shares the file. Import picks a file and loads it in a
 * job. continueImport then shows the options dialog, may run a second job that detects committee
 * conflicts and asks for a strategy, and hands over to runImport; finishImport reports the result
 * and emits imported. m_busy is set when a chain starts and cleared on each path that ends it, and
 * guarded controls stay disabled meanwhile, so one transfer runs at a time. Callbacks check
 * mounted before touching the screen.
 */
#include "presentation/config/config_transfer.h"

#include "core/exceptions.h"
#include "core/jobs/job_runner.h"
#include "core/platform/platform.h"
#include "core/widgets/snack_bar_utils.h"
#include "domain/config/config_rules.h"
#include "domain/config/config_service.h"
#include "domain/export/file_share_utils.h"
#include "domain/providers/providers.h"
#include "presentation/config/config_options_dialog.h"
#include "presentation/config/sync_conflict_dialog.h"
#include "presentation/export/export_notices.h"

#include <QFuture>
#include <QWidget>

namespace tavrel {

namespace {

const QString kExportNotDone = QStringLiteral("Export abgebrochen oder fehlgeschlagen");

} // namespace

// The transfer is a child of the screen and the runner a child of the transfer, so both are
// deleted with the screen. The container is held by reference and must outlive the transfer.
ConfigTransfer::ConfigTransfer(QWidget* screen, state::ProviderContainer& container)
    : QObject(screen), m_screen(screen), m_container(container), m_runner(new jobs::JobRunner(this))
{
}

void ConfigTransfer::guard(QWidget* control)
{
    // Sets the control's state at once, so a control guarded during a transfer starts disabled.
    m_controls << control;
    control->setEnabled(!m_busy);
}

void ConfigTransfer::setBusy(bool busy)
{
    m_busy = busy;
    // QPointer turns destroyed controls into null, and those are skipped.
    for (const QPointer<QWidget>& control : std::as_const(m_controls))
        if (control)
            control->setEnabled(!busy);
}

bool ConfigTransfer::mounted() const
{
    return SnackBarUtils::isMounted(m_screen);
}

void ConfigTransfer::exportConfig()
{
    // A request made while a transfer runs is ignored.
    if (m_busy)
        return;
    const std::optional<ConfigExportOptions> options = askConfigExportOptions(m_screen);
    if (!options)
        return;
    setBusy(true);
    // The database is read on the calling thread and captured by shared pointer together with a
    // copy of the options, so the job keeps both for its whole run.
    const std::shared_ptr<AppDatabase> database = m_container.read(databaseProvider);
    m_runner->run([database, options = *options](jobs::Job<jobs::JobProgress>&) {
        return ConfigService(database).exportConfig(options);
    },
                  [this](const QFuture<QString>& done) {
                      QString text;
                      try {
                          // result() rethrows an exception thrown inside the job. The busy flag is
                          // cleared before the mounted check, so it resets even when the screen is
                          // gone.
                          text = done.result();
                      } catch (const std::exception& e) {
                          setBusy(false);
                          if (!mounted())
                              return;
                          // The export's own refusal says why no file was written (one too
                          // large to import again); anything else is the plain warning.
                          if (const auto* refusal = dynamic_cast<const AppException*>(&e))
                              SnackBarUtils::showErrorSnackBar(m_screen,
                                                               QStringLiteral("Fehler beim Export: ") + refusal->message());
                          else
                              SnackBarUtils::showWarningSnackBar(m_screen, kExportNotDone);
                          return;
                      }
                      // The file name comes from the default clock's current time. Saving is
                      // asynchronous and continues in this object's context, so the busy flag
                      // stays set until saving finishes.
                      FileShareUtils::saveOrShare(m_screen, text.toUtf8(), configFileName(defaultClock().now()))
                          .then(this, [this](const QFuture<SaveOutcome>& saved) {
                              setBusy(false);
                              // If the outcome cannot be read, it counts as failed with an empty
                              // message, so a warning still appears.
                              SaveOutcome outcome = SaveOutcome::failed(QString());
                              try {
                                  outcome = saved.result();
                              } catch (const std::exception&) {
                              }
                              if (!mounted())
                                  return;
                              SaveNoticeTexts texts;
                              texts.saved = QStringLiteral("Konfiguration erfolgreich exportiert");
                              texts.openSaved = false;
                              // Cancelling and failing show the same warning, and a saved file is
                              // not opened.
                              texts.cancelled = texts.failedWarning = kExportNotDone;
                              showSaveOutcome(m_screen, outcome, texts);
                          });
                  });
}

void ConfigTransfer::importConfig()
{
    if (m_busy)
        return;
    // Only json files are offered. Cancelling the picker returns before the busy flag is set.
    const std::optional<QString> path = platform::Platform::fileDialogs().pickOpenPath(
        m_screen, QStringLiteral("Konfiguration importieren"),
        {platform::FileFilter{FileShareUtils::typeLabel(QStringLiteral("json")), {QStringLiteral("json")}}});
    if (!path)
        return;
    setBusy(true);
    m_runner->run([path = *path](jobs::Job<jobs::JobProgress>& job) {
        // A long reading stops when the screen goes.
        return std::make_shared<const ConfigFile>(loadConfigFile(path, [&job] { job.throwIfCancelled(); }));
    },
                  [this](const QFuture<std::shared_ptr<const ConfigFile>>& done) {
                      std::shared_ptr<const ConfigFile> file;
                      try {
                          file = done.result();
                      } catch (const ConfigFileError& e) {
                          setBusy(false);
                          if (mounted())
                              SnackBarUtils::showErrorSnackBar(m_screen, e.message());
                          return;
                      } catch (const std::exception& e) {
                          setBusy(false);
                          if (mounted())
                              SnackBarUtils::showErrorSnackBar(m_screen, QStringLiteral("Fehler beim Laden der Datei: ")
                                                                             + failureText(e));
                          return;
                      }
                      // On success the busy flag stays set, and continueImport takes over clearing
                      // it.
                      continueImport(file);
                  });
}

void ConfigTransfer::continueImport(const std::shared_ptr<const ConfigFile>& file)
{
    // The load can finish after the screen has gone. In that case only the busy flag is cleared.
    if (!mounted()) {
        setBusy(false);
        return;
    }
    const ConfigPreview preview = file->preview();
    // A file without data is reported without opening the options dialog.
    if (preview.isEmpty()) {
        setBusy(false);
        SnackBarUtils::showWarningSnackBar(m_screen, QStringLiteral("Die Konfigurationsdatei enthält keine Daten"));
        return;
    }
    const std::optional<ConfigImportOptions> options = askConfigImportOptions(m_screen, preview);
    if (!options) {
        setBusy(false);
        return;
    }
    const std::shared_ptr<AppDatabase> database = m_container.read(databaseProvider);
    // Captures the file and options by value, so the import can start later from the conflict
    // callback. Its result callback turns an exception into a failure result, so finishImport
    // always runs and clears the busy flag.
    const auto runImport = [this, database, file, options = *options](SyncStrategy strategy) {
        m_runner->run([database, file, options, strategy](jobs::Job<jobs::JobProgress>&) {
            return ConfigService(database).importWithStrategy(*file, strategy, options);
        },
                      [this](const QFuture<ConfigImportResult>& done) {
                          ConfigImportResult result;
                          try {
                              result = done.result();
                          } catch (const std::exception& e) {
                              result = ConfigImportResult::failure(failureText(e));
                          }
                          finishImport(result);
                      });
    };
    // Without committee groups there is nothing to compare. The conflict job is skipped and the
    // import runs with the union strategy.
    if (!options->anyCommittee()) {
        runImport(SyncStrategy::union_);
        return;
    }
    m_runner->run([database, file](jobs::Job<jobs::JobProgress>&) -> std::optional<SyncConflict> {
        try {
            return ConfigService(database).detectSyncConflicts(*file);
        } catch (const std::exception&) {
            return std::nullopt; // without a comparison the import goes on as a merge
        }
    },
                  [this, runImport](const QFuture<std::optional<SyncConflict>>& done) {
                      std::optional<SyncConflict> conflict;
                      try {
                          // A failed future also leaves conflict empty, so the import goes on as a
                          // merge, like a failed comparison inside the job.
                          conflict = done.result();
                      } catch (const std::exception&) {
                      }
                      if (!mounted()) {
                          setBusy(false);
                          return;
                      }
                      SyncStrategy strategy = SyncStrategy::union_;
                      // The dialog opens only when real conflicts exist, and cancelling it ends
                      // the chain without importing. With no conflicts, or no comparison, the
                      // union strategy is used.
                      if (conflict && conflict->hasConflicts()) {
                          const std::optional<SyncStrategy> chosen = showSyncConflictDialog(m_screen, *conflict);
                          if (!chosen) {
                              setBusy(false);
                              return;
                          }
                          strategy = *chosen;
                      }
                      runImport(strategy);
                  });
}

void ConfigTransfer::finishImport(const ConfigImportResult& result)
{
    // The busy flag is cleared first, so it resets even when the screen is gone and nothing is
    // shown.
    setBusy(false);
    if (!mounted())
        return;
    if (!result.success) {
        SnackBarUtils::showErrorSnackBar(m_screen, result.message.isEmpty() ? QStringLiteral("Import fehlgeschlagen")
                                                                            : result.message);
        return;
    }
    // Counts as a success that changed nothing, so imported is not emitted.
    if (result.keptLocal) {
        SnackBarUtils::showPlainNotice(m_screen, QStringLiteral("Nichts importiert: Die Daten dieses Geräts bleiben unverändert."));
        return;
    }
    // Phone entries taken over without a valid delegate mapping turn the notice into a warning
    // with their number. Otherwise the success notice lists the imported counts.
    if (result.unmappedPhoneEntries > 0)
        SnackBarUtils::showWarningSnackBar(m_screen, QStringLiteral("Import erfolgreich – %1 Telefonlisten-Einträge ohne "
                                                                    "gültige Delegierten-Zuordnung übernommen")
                                                         .arg(result.unmappedPhoneEntries));
    else
        SnackBarUtils::showSuccessSnackBar(
            m_screen, QStringLiteral("Import erfolgreich: %1 Einstellungen, %2 Vorstandsmitglieder, %3 Kassenprüfer, "
                                     "%4 Streikleiter")
                          .arg(result.settingsImported)
                          .arg(result.boardMembersImported)
                          .arg(result.auditorsImported)
                          .arg(result.strikeLeadersImported));
    // Reached only when the screen is still mounted, the import succeeded and local data were not
    // kept.
    Q_EMIT imported();
}

} // namespace tavrel
