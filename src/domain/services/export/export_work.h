#pragma once

// The one door through which export work leaves the window's thread (encrypting a
// workbook, writing a file), and the way its result comes back to it.

#include <QCoreApplication>
#include <QFuture>
#include <QFutureWatcher>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <functional>
#include <utility>

namespace tavrel {

// Runs `work` on a worker thread; its result, or the exception it threw (itself, not a
// wrapper), comes back through the future. The work gets only copies it owns. For now a
// plain thread-pool task; the shared job runner takes its place once there is one.
template <typename T>
QFuture<T> runExportWork(std::function<T()> work)
{
    return QtConcurrent::run([work = std::move(work)](QPromise<T>& promise) {
        try {
            if constexpr (std::is_void_v<T>)
                work();
            else
                promise.addResult(work());
        } catch (...) {
            promise.setException(std::current_exception());
        }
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
