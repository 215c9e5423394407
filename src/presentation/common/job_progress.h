#pragma once

// The progress of long work that runs on a job runner (an export being built, a file
// being read, a transfer into the database): a dialog with a bar and, where the work
// can be stopped, "Abbrechen". It shows itself only when the work takes longer than a
// moment, so quick work does not flicker, and closes when the work has ended. The
// window stays usable meanwhile: the work is on a worker.
//
//   auto* progress = new JobProgress(this, m_runner, {QStringLiteral("Export"),
//                                                    QStringLiteral("Export wird erstellt …")});
//   progress->begin();
//   m_runner->run(work,
//                 [progress](QFuture<R> done) { progress->end(); /* cancelRequested(), result */ },
//                 [progress](const jobs::JobProgress& p) { progress->setFraction(p.fraction); });

#include "core/exceptions.h"
#include "core/jobs/job_runner.h"
#include "presentation/common/work_failure.h"

#include <QDialog>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>
#include <type_traits>

class QProgressBar;
class QPushButton;

namespace tavrel {

struct JobProgressTexts {
    QString title;
    QString caption;
    // Whether the work may be stopped: the dialog then offers "Abbrechen" (also Escape).
    bool cancellable = true;
};

// The dialog itself: a caption, a bar (running without end while the share done is
// unknown) and "Abbrechen".
class JobProgressDialog : public QDialog {
    Q_OBJECT
public:
    JobProgressDialog(QWidget* parent, const JobProgressTexts& texts);

    // The share done from 0 to 1; none: busy, without a share.
    void setFraction(std::optional<double> fraction);
    QProgressBar* bar() const { return m_bar; }
    // Null when the work cannot be stopped.
    QPushButton* cancelButton() const { return m_cancel; }

Q_SIGNALS:
    // "Abbrechen", Escape or closing the dialog.
    void cancelRequested();

public:
    void reject() override;

private:
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
};

// The progress of work on one runner for a screen: from begin() to end(), once
// `showDelayMs` have passed, its dialog is shown over the screen's window; "Abbrechen"
// asks the runner's jobs to stop and is remembered until the next begin().
class JobProgress : public QObject {
    Q_OBJECT
public:
    // How long work runs before its dialog shows itself.
    static constexpr int showDelayMs = 300;

    JobProgress(QWidget* screen, jobs::JobRunner* runner, JobProgressTexts texts);
    ~JobProgress() override;

    // Work was started on the runner.
    void begin();
    // The work ended (its outcome is being handled): the dialog goes.
    void end();
    // Passed on to the dialog, now or when it shows.
    void setFraction(std::optional<double> fraction);
    // The user asked to stop the work started last: a result that arrives anyway is
    // to be dropped.
    bool cancelRequested() const { return m_cancelRequested; }
    // Stops the runner's work as "Abbrechen" does.
    void cancel();
    // The dialog while it is shown.
    JobProgressDialog* dialog() const { return m_dialog; }
    jobs::JobRunner* runner() const { return m_runner; }
    // From the next begin() on (tests show the dialog at once).
    void setShowDelay(int ms) { m_delay.setInterval(ms); }

private:
    void show();
    void close();

    QPointer<QWidget> m_screen;
    jobs::JobRunner* m_runner;
    JobProgressTexts m_texts;
    QTimer m_delay;
    QPointer<JobProgressDialog> m_dialog;
    std::optional<double> m_fraction;
    bool m_cancelRequested = false;
};

// Runs `work(job)` on the runner of `progress` with its dialog. Then, on the window's
// thread and only while the runner exists: `onDone` with the work's value (nothing for
// void work), `onCancelled` when the user stopped it (even when it ended just then), or
// `onFailure` with its failure (the WorkFailure or its text alone).
template <typename F, typename OnDone, typename OnFailure>
void runWithProgress(JobProgress* progress, F work, OnDone onDone, OnFailure onFailure,
                     std::function<void()> onCancelled = {})
{
    using T = std::invoke_result_t<F&, jobs::Job<jobs::JobProgress>&>;
    progress->begin();
    progress->runner()->run(
        std::move(work),
        [progress, onDone = std::move(onDone), onFailure = std::move(onFailure),
         onCancelled = std::move(onCancelled)](QFuture<T> outcome) mutable {
            progress->end();
            try {
                if (progress->cancelRequested())
                    throw jobs::JobCancelled();
                if constexpr (std::is_void_v<T>) {
                    outcome.waitForFinished();
                    onDone();
                } else {
                    onDone(outcome.result());
                }
            } catch (const jobs::JobCancelled&) {
                if (onCancelled)
                    onCancelled();
            } catch (...) {
                tellCurrentFailure(onFailure);
            }
        },
        [progress](const jobs::JobProgress& reported) { progress->setFraction(reported.fraction); });
}

} // namespace tavrel
