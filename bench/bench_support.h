#pragma once

// Runs a piece of work in a child process, so that the peak memory reported is the
// work's alone and not the benchmark's; lets the event loop run until a condition holds.

#include "core/state/provider.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace tavrel::bench {

// The middle and the least of a series of measurements (not empty).
inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

inline double minimum(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

// `Figures` is a plain record with a `maxRssKb` field; the child's figures come back
// through a pipe and the peak memory is filled in from the child's resource usage.
template <typename Figures>
Figures measureInChild(const std::function<Figures()>& work)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        const Figures figures = work();
        (void)!write(pipeFds[1], &figures, sizeof figures);
        _exit(0);
    }
    close(pipeFds[1]);
    Figures figures{};
    (void)!read(pipeFds[0], &figures, sizeof figures);
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    figures.maxRssKb = usage.ru_maxrss;
    return figures;
}

// Runs the event loop until `done` holds: the values that the providers compute on
// their workers arrive as events. The loop sleeps until the next event, so the time is
// taken when the awaited one is handled. False after `limitMs`.
inline bool runUntil(const std::function<bool()>& done, int limitMs = 120000)
{
    QDeadlineTimer deadline(limitMs);
    QTimer wake; // lets the deadline be checked when nothing else happens
    wake.start(100);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Runs the event loop until the container's workers have delivered and what their
// values caused has been handled (two rounds in a row with nothing started or in flight).
inline void settleProviders(state::ProviderContainer& container)
{
    int quietRounds = 0;
    while (quietRounds < 2) {
        if (container.hasWorkInFlight()) {
            quietRounds = 0;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            continue;
        }
        const std::uint64_t started = container.workStarted();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        quietRounds = !container.hasWorkInFlight() && container.workStarted() == started ? quietRounds + 1 : 0;
    }
}

} // namespace tavrel::bench
