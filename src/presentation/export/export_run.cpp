/*
 * Drives one export from the worker build to the saved file and its notice. runExport creates an
 * ExportRun parented to the screen. start() hands the job's build function to a JobRunner, with a
 * JobExportTask so that progress and cancel checks reach the runner. built() then saves the bytes
 * through the ExportService as a workbook or a PDF, and end() shows the outcome, calls finished
 * and deletes the run.
 */
#include "presentation/export/export_run.h"

#include "core/exceptions.h"
#include "core/jobs/job_runner.h"
#include "domain/export/export_service.h"
#include "domain/export/export_work.h"
#include "domain/export/exporter_base.h"
#include "presentation/export/excel_password_dialog.h"
#include "presentation/export/export_notices.h"

#include <QPointer>

#include <algorithm>

namespace tavrel {

void JobExportTask::progress(double fraction)
{
    // Maps the exporter's fraction into this task's slice of the job: with from 0.5 and to 1, a
    // reported 0.4 becomes 0.5 + 0.5 * 0.4 = 0.7. A fraction outside 0..1 is clamped first.
    m_job.reportProgress({0, m_from + (m_to - m_from) * std::clamp(fraction, 0.0, 1.0)});
}

void JobExportTask::throwIfCancelled() const
{
    m_job.throwIfCancelled();
}

namespace {

// One export from the start of the build to the notice. It lives with its screen: when
// the screen goes, its runner stops the build and waits for it.
class ExportRun final : public QObject {
public:
    ExportRun(QWidget* screen, std::shared_ptr<const ExportService> service, ExportJob job,
              std::function<void()> finished)
        : QObject(screen),
          m_screen(screen),
          m_service(std::move(service)),
          m_job(std::move(job)),
          m_finished(std::move(finished)),
          m_runner(new jobs::JobRunner(this)),
          m_progress(new JobProgress(screen, m_runner, exportProgressTexts()))
    {
    }

    void start()
    {
        // The fonts are registered on the window's thread before any worker lays out.
        ExporterBase::ensureFontsLoaded();
        m_progress->begin();
        m_runner->run(
            [build = m_job.build](jobs::Job<jobs::JobProgress>& job) {
                JobExportTask task(job);
                return build(task);
            },
            [this](const QFuture<QByteArray>& done) { built(done); },
            [this](const jobs::JobProgress& progress) { m_progress->setFraction(progress.fraction.value_or(0)); });
    }

private:
    void built(const QFuture<QByteArray>& done)
    {
        // The progress dialog is closed before any password dialog, save dialog or notice appears.
        m_progress->end();
        QByteArray bytes;
        try {
            // Stopped by the user just as it was done: nothing is saved all the same.
            if (m_progress->cancelRequested())
                throw jobs::JobCancelled();
            bytes = done.result();
        } catch (const jobs::JobCancelled&) {
            end(SaveOutcome::cancelled());
            return;
        } catch (const std::exception& e) {
            end(SaveOutcome::failed(failureText(e)));
            return;
        }
        const QFuture<SaveOutcome> saved =
            m_job.workbook ? m_service->saveExcelFile(m_screen, bytes, m_job.fileName, &showExcelPasswordDialog)
                           : m_service->savePdfFile(m_screen, bytes, m_job.fileName);
        // The save can finish after the screen, and with it this run, is gone. The guarded pointer
        // then drops the outcome, so neither the notice nor finished runs.
        const QPointer<ExportRun> self(this);
        whenExportWorkDone(saved, [self](QFuture<SaveOutcome> outcome) {
            if (self)
                self->end(outcome.result());
        });
    }

    void end(const SaveOutcome& outcome)
    {
        showSaveOutcome(m_screen, outcome, m_job.successText);
        if (m_finished)
            m_finished();
        // Deferred deletion lets the current callback return before the run is destroyed.
        deleteLater();
    }

    QWidget* m_screen;
    std::shared_ptr<const ExportService> m_service;
    ExportJob m_job;
    std::function<void()> m_finished;
    jobs::JobRunner* m_runner;
    JobProgress* m_progress;
};

} // namespace

void runExport(QWidget* screen, std::shared_ptr<const ExportService> service, ExportJob job,
               std::function<void()> finished)
{
    (new ExportRun(screen, std::move(service), std::move(job), std::move(finished)))->start();
}

JobProgressTexts exportProgressTexts()
{
    return {QStringLiteral("Export"), QStringLiteral("Export wird erstellt …"), true};
}

} // namespace tavrel
