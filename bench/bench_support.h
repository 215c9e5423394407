#pragma once

// Runs a piece of work in a child process, so that the peak memory reported is the
// work's alone and not the benchmark's.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace tavrel::bench {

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

} // namespace tavrel::bench
