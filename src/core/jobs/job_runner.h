#pragma once

// Long work off the window's thread: imports, exports, encryption, file exchange.
//
// A JobRunner runs each job's work on a worker thread and brings everything back to
// the thread it lives on (the window's): progress, then the outcome. The work gets a
// Job through which it reports progress and learns whether it should stop; stopping
// is cooperative (the work asks, then throws JobCancelled or returns). Whatever the
// work needs (database, services, bytes) it captures by value or shared pointer, so it
// holds them until it ends; the runner's end asks its jobs to stop and waits for them.
//
//   JobRunner m_runner;   // one per kind of job whose busy flag a screen shows
//
//   if (m_runner.isBusy()) return;   // one export at a time
//   m_runner.run<JobProgress>(
//       [bytes, password](Job<JobProgress>& job) {           // on a worker
//           job.reportProgress({.fraction = 0.5});
//           job.throwIfCancelled();
//           return encryptWorkbook(bytes, password);            // may throw an AppException
//       },
//       [this](QFuture<QByteArray> done) {                     // on the window's thread
//           try {
//               save(done.result());                            // rethrows the work's failure
//           } catch (const JobCancelled&) {
//           } catch (const std::exception& e) {
//               showError(QStringLiteral("Fehler beim Export: ") + failureText(e));
//           }
//       },
//       [this](const JobProgress& progress) { m_bar->setValue(...); });
//
// run() returns a future that finishes on the window's thread after `onDone` returned,
// with `onDone`'s result or its failure. The runner counts as busy from run() until
// then. When the runner goes first (its screen or notifier is destroyed), the work is
// asked to stop and awaited, and neither progress nor `onDone` is delivered.

#include "core/exceptions.h"

#include <QFuture>
#include <QMetaObject>
#include <QObject>
#include <QPromise>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <type_traits>
#include <utility>

class QThreadPool;

namespace tavrel::jobs {

// What a job reports when it has nothing of its own: how many items are done and, when
// known, the fraction of the whole.
struct JobProgress {
    qint64 done = 0;
    std::optional<double> fraction;
    bool operator==(const JobProgress&) const = default;
};

// Thrown by the work when it stops because it was asked to.
class JobCancelled : public AppException {
public:
    JobCancelled() : AppException(QStringLiteral("Der Vorgang wurde abgebrochen.")) {}
};

namespace detail {
struct JobState {
    std::atomic<bool> cancelled{false};
};
} // namespace detail

// The work's side of a job, used on the worker thread.
template <typename P>
class Job {
public:
    bool isCancelled() const { return m_state->cancelled.load(); }
    void throwIfCancelled() const
    {
        if (isCancelled())
            throw JobCancelled();
    }
    // Hands the progress to the window's thread. When the window is slower than the
    // work, only the latest progress is delivered.
    void reportProgress(const P& progress) const
    {
        if (m_report)
            m_report(progress);
    }

private:
    friend class JobRunner;
    Job(std::shared_ptr<detail::JobState> state, std::function<void(const P&)> report)
        : m_state(std::move(state)), m_report(std::move(report))
    {
    }
    std::shared_ptr<detail::JobState> m_state;
    std::function<void(const P&)> m_report;
};

class JobRunner : public QObject {
    Q_OBJECT
public:
    // `maxThreads` 1: the jobs run one after another in the order they were started.
    explicit JobRunner(QObject* parent = nullptr, int maxThreads = 8);
    // Asks the running jobs to stop and waits for them; delivers nothing more.
    ~JobRunner() override;

    // True from run() until the job's `onDone` has returned, while any job runs.
    bool isBusy() const { return m_running > 0; }
    // Asks every running job to stop.
    void cancel();

    // Runs `work(Job<P>&)` on a worker; see the top of this file. `onDone` gets the
    // finished QFuture of the work's result; reading it rethrows the work's failure.
    template <typename P = JobProgress, typename Work, typename Done>
    auto run(Work work, Done onDone, std::type_identity_t<std::function<void(const P&)>> onProgress = {})
    {
        using R = std::invoke_result_t<Work&, Job<P>&>;
        using D = std::invoke_result_t<Done&, const QFuture<R>&>;
        auto state = std::make_shared<detail::JobState>();
        auto done = std::make_shared<QPromise<D>>();
        QFuture<D> result = done->future();
        done->start();
        began(state);
        Job<P> job(state, progressRelay<P>(std::move(onProgress)));
        onWorker([this, state, done, job, work = std::move(work), onDone = std::move(onDone)]() mutable {
            QPromise<R> ran;
            const QFuture<R> outcome = ran.future();
            ran.start();
            try {
                if constexpr (std::is_void_v<R>)
                    work(job);
                else
                    ran.addResult(work(job));
            } catch (...) {
                ran.setException(std::current_exception());
            }
            ran.finish();
            // Queued to this runner: dropped, with the promise, if the runner is gone.
            QMetaObject::invokeMethod(
                this,
                [this, state, done, outcome, onDone = std::move(onDone)]() mutable {
                    try {
                        if constexpr (std::is_void_v<D>)
                            onDone(outcome);
                        else
                            done->addResult(onDone(outcome));
                    } catch (...) {
                        done->setException(std::current_exception());
                    }
                    ended(state);
                    done->finish();
                },
                Qt::QueuedConnection);
        });
        return result;
    }

Q_SIGNALS:
    // The busy flag changed.
    void busyChanged(bool busy);

private:
    void began(const std::shared_ptr<detail::JobState>& state);
    void ended(const std::shared_ptr<detail::JobState>& state);
    void onWorker(std::function<void()> task);

    // Progress from the worker, delivered on this runner's thread; a value not yet
    // delivered is replaced by a newer one.
    template <typename P>
    std::function<void(const P&)> progressRelay(std::function<void(const P&)> onProgress)
    {
        if (!onProgress)
            return {};
        struct Pending {
            std::mutex mutex;
            std::optional<P> latest;
        };
        auto pending = std::make_shared<Pending>();
        auto deliver = std::make_shared<std::function<void(const P&)>>(std::move(onProgress));
        return [this, pending, deliver](const P& progress) {
            std::lock_guard guard(pending->mutex);
            const bool posted = pending->latest.has_value();
            pending->latest = progress;
            if (posted)
                return;
            QMetaObject::invokeMethod(
                this,
                [pending, deliver] {
                    std::optional<P> latest;
                    {
                        std::lock_guard guard(pending->mutex);
                        latest = std::exchange(pending->latest, std::nullopt);
                    }
                    if (latest)
                        (*deliver)(*latest);
                },
                Qt::QueuedConnection);
        };
    }

    std::unique_ptr<QThreadPool> m_workers;
    std::set<std::shared_ptr<detail::JobState>> m_jobs;
    int m_running = 0;
};

} // namespace tavrel::jobs
