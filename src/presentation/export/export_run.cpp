#include "presentation/export/export_run.h"

#include "core/exceptions.h"
#include "core/jobs/job_runner.h"
#include "core/widgets/layout_helpers.h"
#include "domain/export/export_service.h"
#include "domain/export/export_work.h"
#include "domain/export/exporter_base.h"
#include "presentation/export/excel_password_dialog.h"
#include "presentation/export/export_notices.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrel {

namespace {

// The exporters' view of the job they run in.
class JobExportTask final : public ExportTask {
public:
    explicit JobExportTask(jobs::Job<jobs::JobProgress>& job) : m_job(job) {}
    void progress(double fraction) override { m_job.reportProgress({0, std::clamp(fraction, 0.0, 1.0)}); }
    void throwIfCancelled() const override { m_job.throwIfCancelled(); }

private:
    jobs::Job<jobs::JobProgress>& m_job;
};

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
          m_runner(new jobs::JobRunner(this))
    {
    }
    ~ExportRun() override { delete m_dialog; }

    void start()
    {
        // The fonts are registered on the window's thread before any worker lays out.
        ExporterBase::ensureFontsLoaded();
        QTimer::singleShot(ExportProgressDialog::showDelayMs, this, [this] { showProgress(); });
        m_runner->run(
            [build = m_job.build](jobs::Job<jobs::JobProgress>& job) {
                JobExportTask task(job);
                return build(task);
            },
            [this](const QFuture<QByteArray>& done) { built(done); },
            [this](const jobs::JobProgress& progress) {
                m_fraction = progress.fraction.value_or(m_fraction);
                if (m_dialog)
                    m_dialog->setFraction(m_fraction);
            });
    }

private:
    void showProgress()
    {
        if (!m_runner->isBusy() || m_dialog)
            return;
        m_dialog = new ExportProgressDialog(m_screen->window());
        m_dialog->setFraction(m_fraction);
        connect(m_dialog, &ExportProgressDialog::cancelRequested, m_runner, &jobs::JobRunner::cancel);
        m_dialog->open();
    }

    void closeProgress()
    {
        if (!m_dialog)
            return;
        m_dialog->hide();
        m_dialog->deleteLater();
        m_dialog = nullptr;
    }

    void built(const QFuture<QByteArray>& done)
    {
        closeProgress();
        QByteArray bytes;
        try {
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
        deleteLater();
    }

    QWidget* m_screen;
    std::shared_ptr<const ExportService> m_service;
    ExportJob m_job;
    std::function<void()> m_finished;
    jobs::JobRunner* m_runner;
    QPointer<ExportProgressDialog> m_dialog;
    double m_fraction = 0;
};

} // namespace

void runExport(QWidget* screen, std::shared_ptr<const ExportService> service, ExportJob job,
               std::function<void()> finished)
{
    (new ExportRun(screen, std::move(service), std::move(job), std::move(finished)))->start();
}

ExportProgressDialog::ExportProgressDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("exportProgressDialog"));
    setWindowTitle(QStringLiteral("Export"));
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(360);
    QVBoxLayout* column = layout::dialogColumn(this, QStringLiteral("Export wird erstellt …"), 12);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 1000);
    m_bar->setTextVisible(false);
    column->addWidget(m_bar);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = layout::dialogButton(QStringLiteral("Abbrechen"), this);
    m_cancel->setObjectName(QStringLiteral("cancelExport"));
    connect(m_cancel, &QPushButton::clicked, this, &ExportProgressDialog::reject);
    buttons->addWidget(m_cancel);
    column->addLayout(buttons);
    m_cancel->setFocus();
}

void ExportProgressDialog::setFraction(double fraction)
{
    m_bar->setValue(int(std::clamp(fraction, 0.0, 1.0) * 1000));
}

void ExportProgressDialog::reject()
{
    // The dialog closes when the build has stopped; until then it says so.
    m_cancel->setEnabled(false);
    m_cancel->setText(QStringLiteral("Wird abgebrochen …"));
    Q_EMIT cancelRequested();
}

} // namespace tavrel
