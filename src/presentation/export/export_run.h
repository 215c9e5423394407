#pragma once

// How a screen produces an export file: the document is built on a worker while the
// window stays usable; a dialog with the progress and "Abbrechen" appears when that
// takes longer than a moment; then the file is saved and the outcome told on the
// screen. Cancelling, or closing the screen, while the document is built writes
// nothing.

#include "core/jobs/job_runner.h"
#include "domain/export/export_task.h"

#include "presentation/common/job_progress.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace tavrel {

class ExportService;

struct ExportJob {
    // The proposed name; its extension is the only type the save dialog offers.
    QString fileName;
    // A workbook: the user may protect it with a password before it is saved.
    bool workbook = false;
    QString successText = QStringLiteral("Export erfolgreich");
    // Reads the data and builds the file. It runs on a worker: it must not touch
    // widgets, and gets only what it captured by value.
    std::function<QByteArray(ExportTask&)> build;
};

// Runs `job` for `screen`. `finished` is called on the window's thread once all is
// over, whatever the outcome, unless the screen is gone by then.
void runExport(QWidget* screen, std::shared_ptr<const ExportService> service, ExportJob job,
               std::function<void()> finished = {});

// The exporters' view of the job they run in; their progress is told as the part from
// `from` to `to` of the job's whole (one file of several, say).
class JobExportTask final : public ExportTask {
public:
    explicit JobExportTask(jobs::Job<jobs::JobProgress>& job, double from = 0, double to = 1)
        : m_job(job), m_from(from), m_to(to)
    {
    }
    void progress(double fraction) override;
    void throwIfCancelled() const override;

private:
    jobs::Job<jobs::JobProgress>& m_job;
    double m_from;
    double m_to;
};

// The texts of the progress dialog of an export being built.
JobProgressTexts exportProgressTexts();

} // namespace tavrel
