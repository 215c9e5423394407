#pragma once

// Runs a piece of work in a child process, so that the peak memory reported is the
// work's alone and not the benchmark's; starts a program as a whole process and reads
// what it printed; lets the event loop run until a condition holds; sets up a window
// benchmark's process.

#include "core/state/provider.h"
#include "core/utils/local_time_zone.h"
#include "core/utils/memory_arenas.h"
#include "member_data.h"
#include "support/fake_platform.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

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

inline long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

struct ProcessRun {
    long long launchedNs = 0; // the monotonic clock just before the start
    double wallMs = 0;        // from before the start to the end
    std::string output;       // what it printed
    bool ok = false;          // started and ended with 0
};

// The bench's own environment with `settings` ("NAME=value") put over it.
inline std::vector<std::string> environmentWith(const std::vector<std::string>& settings)
{
    const auto overridden = [&](const char* entry) {
        return std::any_of(settings.begin(), settings.end(), [&](const std::string& setting) {
            const std::size_t nameLength = setting.find('=') + 1; // with the '='
            return std::strncmp(entry, setting.c_str(), nameLength) == 0;
        });
    };
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        if (!overridden(*entry))
            environment.emplace_back(*entry);
    environment.insert(environment.end(), settings.begin(), settings.end());
    return environment;
}

// Starts a program and waits for it, process start and end included, as a user runs it;
// `environment` ("NAME=value") is set for it over the bench's own.
// (Its peak memory it prints itself: the resource usage of a child counts the memory
// of the parent it started from.)
inline ProcessRun runProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {})
{
    ProcessRun run;
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::vector<std::string> childEnvironment = environmentWith(environment);
    std::vector<char*> envp;
    for (const std::string& e : childEnvironment)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    run.launchedNs = monotonicNs();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned == 0) {
        char buffer[4096];
        for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
            run.output.append(buffer, size_t(n));
        int status = 0;
        waitpid(pid, &status, 0);
        run.wallMs = double(monotonicNs() - run.launchedNs) / 1e6;
        run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    close(pipeFds[0]);
    return run;
}

// The number a process printed after the last `label`, or 0.
inline double printedValue(const std::string& output, const char* label)
{
    const auto at = output.rfind(label);
    return at == std::string::npos ? 0 : std::atof(output.c_str() + at + std::strlen(label));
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

// Chooses the offscreen platform unless the environment names one, and keeps the time
// zone and the allocator's heaps for the process as the program does; a base, so that
// it comes before the application.
struct OffscreenUnlessChosen {
    OffscreenUnlessChosen()
    {
        keepProcessTimeZone();
        limitMemoryArenas();
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
};

// What a window benchmark's process sets up before it measures: the offscreen platform
// unless another one is chosen, the program's time-zone setting, the application, the platform's fakes (the sheets and
// file dialogs are answered through them) and the numbers given on the command line.
class WindowBench : private OffscreenUnlessChosen {
public:
    WindowBench(int& argc, char** argv)
        : m_app(argc, argv)
        , m_argc(argc)
        , m_argv(argv)
    {
    }

    // The number given as argv[index], or `fallback` when there is none.
    int argument(int index, int fallback) const { return m_argc > index ? std::atoi(m_argv[index]) : fallback; }

    // Registers a data folder of its own and fills its database with `members` members
    // through the program's own CSV import; the database file's path.
    QString importMembers(int members)
    {
        useDataFolder(m_folder.path());
        return bench::importMembers(members);
    }
    QString folderPath() const { return m_folder.path(); }

    testing::FakePlatform& fakes() { return m_fakes; }

private:
    QApplication m_app;
    int m_argc;
    char** m_argv;
    testing::FakePlatform m_fakes;
    QTemporaryDir m_folder;
};

} // namespace tavrel::bench
