#pragma once

// Database work started from a screen runs off the window's thread (on the shared job
// runner), so the window never waits on the disk. The result comes back on the window's
// thread, and only while the screen that asked for it still exists. What shows the
// written tables refreshes by itself when the write commits.

#include "core/exceptions.h"
#include "core/jobs/job_runner.h"
#include "presentation/common/work_failure.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <type_traits>

class QWidget;

namespace tavrel {

class Spinner;

// Runs `work` on the shared job runner's worker. When it ends, on `owner`'s thread and
// only while `owner` exists, `onDone` gets its value (nothing for void work) or
// `onFailure` its failure (the WorkFailure or its text alone). `work` must not touch
// widgets; when `owner` goes first, the work is awaited and nothing is delivered.
template <typename F, typename OnDone, typename OnFailure>
void runOffThread(QObject* owner, F work, OnDone onDone, OnFailure onFailure)
{
    using T = std::invoke_result_t<F&>;
    auto* runner = new jobs::JobRunner(owner);
    runner->run([work = std::move(work)](jobs::Job<jobs::JobProgress>&) mutable { return work(); },
                [runner, onDone = std::move(onDone), onFailure = std::move(onFailure)](QFuture<T> outcome) mutable {
                    runner->deleteLater();
                    try {
                        if constexpr (std::is_void_v<T>) {
                            outcome.waitForFinished();
                            onDone();
                        } else {
                            onDone(outcome.result());
                        }
                    } catch (...) {
                        tellCurrentFailure(onFailure);
                    }
                });
}

// One write at a time for a screen, card or dialog. While a write runs, the guarded
// controls are disabled and the spinner turns, so a second press cannot start a
// second write; a failure ends in the error notice `failurePrefix` + reason on the
// owner's screen, and the controls come back either way.
class WriteGate : public QObject {
    Q_OBJECT
public:
    // `noticeContext`: the screen whose notices tell of failures (default: `owner`); a
    // dialog names the screen it belongs to.
    explicit WriteGate(QWidget* owner, QWidget* noticeContext = nullptr);

    // Disabled while a write runs (until the control is deleted).
    void guard(QWidget* control);
    // Shown and turning while a write runs, hidden otherwise.
    void setSpinner(Spinner* spinner);
    bool isBusy() const { return m_busy; }

    // Starts `work` off the window's thread unless a write runs already (then it returns
    // false and does nothing). After success, on the window's thread and only while the
    // owner exists: `onDone`. When the owner goes first, the write is awaited.
    bool run(std::function<void()> work, std::function<void()> onDone = {},
             const QString& failurePrefix = QStringLiteral("Fehler: "));

Q_SIGNALS:
    void busyChanged(bool busy);

private:
    void setBusy(bool busy);

    QPointer<QWidget> m_noticeContext;
    jobs::JobRunner* m_writes;
    QList<QPointer<QWidget>> m_controls;
    QPointer<Spinner> m_spinner;
    bool m_busy = false;
};

} // namespace tavrel
