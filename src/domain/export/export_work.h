#pragma once

// The one door through which export work leaves the window's thread (encrypting a
// workbook, writing a file), and the way its result comes back to it.

#include "core/jobs/job_runner.h"

#include <QCoreApplication>
#include <QFuture>
#include <QFutureWatcher>

#include <functional>
#include <type_traits>
#include <utility>

namespace tavrel {

// The job runner of the exports: lives as long as the application, which at its end
// waits for a file still being written.
jobs::JobRunner& exportJobs();

// Runs `work` on the export job runner's worker; its result, or the exception it threw
// (itself, not a wrapper), comes back through the future, which finishes on the
// window's thread. The work gets only copies it owns.
template <typename T>
QFuture<T> runExportWork(std::function<T()> work)
{
    return exportJobs().run([work = std::move(work)](jobs::Job<jobs::JobProgress>&) { return work(); },
                            [](QFuture<T> done) {
                                if constexpr (std::is_void_v<T>)
                                    done.waitForFinished();
                                else
                                    return done.result();
                            });
}

// Calls `next` with the finished future on the window's thread, whatever became of
// the screen that started the work; `next` decides whether that screen still matters.
template <typename T, typename Next>
void whenExportWorkDone(const QFuture<T>& future, Next next)
{
    auto* watcher = new QFutureWatcher<T>(QCoreApplication::instance());
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, next = std::move(next)]() mutable {
        watcher->deleteLater();
        next(watcher->future());
    });
    watcher->setFuture(future);
}

} // namespace tavrel
