// The window with a large local group, as a user meets it: each repetition is a whole
// process of its own that starts the program's window (offscreen) on a database filled
// by the program's own CSV import, and measures
//   - the first frame (the dashboard; its counts may come after it) and the complete
//     dashboard,
//   - opening the member list the first time, until its rows are painted,
//   - one search keystroke ("m" on the whole list, then "ü" narrowing it) and a
//     backspace to the previous text, each until the list has been painted again,
//   - the memory with the list shown and the process's peak,
//   - the longest time the window's thread was blocked: the largest delay of a 2 ms
//     timer on the window's thread from the first frame until the dashboard is
//     complete and its workers are done (what a user who clicks at once meets), while
//     the list opens and while typing.
// Next to it, as the bound of opening the list, a process that only reads the members
// as the list takes them (time and memory). Repetitions interleave the sizes and the
// two kinds of process; medians and minimums are printed.
//
// Usage: bench_ui_bench [rounds] [members ...]   (default: 5 20000 100000)

#include "app.h"
#include "bench_support.h"
#include "core/navigation/navigator.h"
#include "domain/members/member_providers.h"
#include "main.h"
#include "member_data.h"
#include "presentation/dashboard/dashboard_navigation.h"
#include "presentation/dashboard/dashboard_screen.h"
#include "presentation/dashboard/dashboard_tiles.h"
#include "presentation/member/member_list_screen.h"
#include "presentation/member/member_list_view.h"
#include "support/fake_platform.h"
#include "window_probes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace tavrel;

namespace {

// What one process measured.
struct Figures {
    double firstFrameMs = 0;
    double dashboardMs = 0;
    double listOpenMs = 0;
    double keystrokeMs = 0;
    double narrowingMs = 0;
    double backspaceMs = 0;
    double blockedStartMs = 0;
    double busyStartMs = 0;
    double blockedOpenMs = 0;
    double blockedTypingMs = 0;
    double busyOpenMs = 0;   // processor time of the longest stretch
    double busyTypingMs = 0;
    long rssShownKb = 0;
    long maxRssKb = 0;
};

// The bound of opening the list: a process that only reads the members of the mode as
// the list takes them, without a window.
struct ReadFigures {
    double readMs = 0;
    long rssReadKb = 0;
    long maxRssKb = 0;
};

long residentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

DashboardScreen* dashboardOf(const QMainWindow& window)
{
    const auto* app = window.findChild<TavrelApp*>();
    return app ? qobject_cast<DashboardScreen*>(app->navigator()->pageAt(0)) : nullptr;
}

bool dashboardComplete(const QMainWindow& window)
{
    const DashboardScreen* dashboard = dashboardOf(window);
    if (!dashboard || dashboard->bodyKind() != QLatin1String("dashboardContent"))
        return false;
    const DashboardTile* outdated = dashboard->tile(QStringLiteral("outdated_data"));
    return outdated && outdated->badgeText();
}

// One start of the window on the database of the registered data folder.
Figures runOnce()
{
    Figures figures;
    QElapsedTimer timer;
    timer.start();
    QMainWindow window;
    window.resize(1100, 760);
    bench::PaintCounter windowPaints;
    window.installEventFilter(&windowPaints);
    // Watches from the first frame on: a window that shows and then does not answer is
    // what the user meets right after the start.
    bench::BlockProbe probe;
    runApp(window);
    window.show();
    if (!bench::runUntil([&] {
            if (windowPaints.paints > 0)
                return true;
            probe.reset();
            return false;
        }))
        bench::fail("no first frame");
    figures.firstFrameMs = timer.nsecsElapsed() / 1e6;
    if (!bench::runUntil([&] { return dashboardComplete(window); }))
        bench::fail("the dashboard did not complete");
    figures.dashboardMs = timer.nsecsElapsed() / 1e6;
    auto& container = window.findChild<TavrelApp*>()->container();
    bench::runUntil([&] { return !container.hasWorkInFlight(); });
    QTest::qWait(100);
    figures.blockedStartMs = probe.longest();
    figures.busyStartMs = probe.longestCpu();

    DashboardScreen* dashboard = dashboardOf(window);
    probe.reset();
    timer.restart();
    auto* screen = qobject_cast<MemberListScreen*>(openDestination(dashboard, container, Destination::memberList));
    if (!screen)
        bench::fail("the member list did not open");
    bench::PaintCounter paints;
    screen->listView()->viewport()->installEventFilter(&paints);
    bench::untilPainted(screen, paints, 0);
    figures.listOpenMs = timer.nsecsElapsed() / 1e6;
    figures.blockedOpenMs = probe.longest();
    // The rows laid out in batches after the first ones are painted count as well.
    bench::runUntil([&] { return !container.hasWorkInFlight(); });
    QTest::qWait(300);
    figures.blockedOpenMs = std::max(figures.blockedOpenMs, probe.longest());
    figures.busyOpenMs = probe.longestCpu();
    figures.rssShownKb = residentKb();

    // A key as the keyboard sends it, with its text.
    const auto typed = [&](Qt::Key key, const QString& text) {
        const int before = paints.paints;
        timer.restart();
        QTest::sendKeyEvent(QTest::Click, screen->searchField(), key, text, Qt::NoModifier);
        bench::untilPainted(screen, paints, before);
        return timer.nsecsElapsed() / 1e6;
    };
    probe.reset();
    figures.keystrokeMs = typed(Qt::Key_M, QStringLiteral("m"));
    figures.narrowingMs = typed(Qt::Key_Udiaeresis, QStringLiteral("ü"));
    figures.backspaceMs = typed(Qt::Key_Backspace, QString());
    if (screen->searchField()->text() != QStringLiteral("m"))
        bench::fail("the search field does not hold what was typed");
    QTest::qWait(100);
    figures.blockedTypingMs = probe.longest();
    figures.busyTypingMs = probe.longestCpu();
    window.close();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    figures.maxRssKb = usage.ru_maxrss;
    return figures;
}

ReadFigures readOnce()
{
    ReadFigures figures;
    state::ProviderContainer container;
    QElapsedTimer timer;
    timer.start();
    if (!bench::runUntil([&] { return !container.read(allMembersProvider).isLoading(); }))
        bench::fail("the members were not read");
    figures.readMs = timer.nsecsElapsed() / 1e6;
    figures.rssReadKb = residentKb();
    return figures;
}

// Runs this program again as one measuring process (`mode`: --run or --read) and reads
// its figures; the peak memory is the child's as the system counted it.
template <typename Figures>
Figures measureInProcess(const char* self, const char* mode, const QString& dir)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        bench::fail("no pipe");
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        dup2(pipeFds[1], STDOUT_FILENO);
        const QByteArray folder = dir.toLocal8Bit();
        execl(self, self, mode, folder.constData(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    Figures figures{};
    const ssize_t got = read(pipeFds[0], &figures, sizeof figures);
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (got != ssize_t(sizeof figures) || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        bench::fail("a measuring process failed");
    figures.maxRssKb = usage.ru_maxrss;
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && (std::strcmp(argv[1], "--run") == 0 || std::strcmp(argv[1], "--read") == 0)) {
        QApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Tavrel"));
        testing::FakePlatform fakes;
        bench::useDataFolder(QString::fromLocal8Bit(argv[2]));
        if (std::strcmp(argv[1], "--run") == 0) {
            const Figures figures = runOnce();
            (void)!write(STDOUT_FILENO, &figures, sizeof figures);
        } else {
            const ReadFigures figures = readOnce();
            (void)!write(STDOUT_FILENO, &figures, sizeof figures);
        }
        _exit(0); // the figures are out; tearing the window's state down is not measured
    }

    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    const std::vector<int> sizes = bench::groupSizes(argc, argv, 2);
    testing::FakePlatform fakes;
    const std::vector<bench::ImportedGroup> groups = bench::importGroups(sizes);

    std::map<int, std::map<std::string, bench::Series>> series;
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            const Figures f = measureInProcess<Figures>(argv[0], "--run", groups[i].folder->path());
            const ReadFigures r = measureInProcess<ReadFigures>(argv[0], "--read", groups[i].folder->path());
            auto& s = series[sizes[i]];
            s["bound: reading the members alone"].add(r.readMs);
            s["bound: memory of the members alone (MB)"].add(r.rssReadKb / 1024.0);
            s["first frame (dashboard)"].add(f.firstFrameMs);
            s["dashboard with its counts"].add(f.dashboardMs);
            s["  window blocked at most after first frame"].add(f.blockedStartMs);
            s["    of it on the processor  "].add(f.busyStartMs);
            s["member list open, first time"].add(f.listOpenMs);
            s["  window blocked at most"].add(f.blockedOpenMs);
            s["    of it on the processor"].add(f.busyOpenMs);
            s["one search keystroke (m)"].add(f.keystrokeMs);
            s["next keystroke (mü)"].add(f.narrowingMs);
            s["backspace to the previous text"].add(f.backspaceMs);
            s["  window blocked at most while typing"].add(f.blockedTypingMs);
            s["    of it on the processor "].add(f.busyTypingMs);
            s["memory with the list shown (MB)"].add(f.rssShownKb / 1024.0);
            s["memory peak (MB)"].add(f.maxRssKb / 1024.0);
        }
    }

    std::printf("window with a large local group, %d whole-process runs per size, interleaved\n", rounds);
    std::printf("%-42s", "");
    for (int members : sizes)
        std::printf(" | %8d members (median / min)", members);
    std::printf("\n");
    for (const char* row : {"first frame (dashboard)", "dashboard with its counts",
                            "  window blocked at most after first frame", "    of it on the processor  ",
                            "member list open, first time",
                            "  window blocked at most", "    of it on the processor", "one search keystroke (m)",
                            "next keystroke (mü)", "backspace to the previous text",
                            "  window blocked at most while typing", "    of it on the processor ",
                            "memory with the list shown (MB)", "memory peak (MB)",
                            "bound: reading the members alone", "bound: memory of the members alone (MB)"}) {
        std::printf("%s", QString::fromUtf8(row).leftJustified(42).toUtf8().constData());
        for (int members : sizes) {
            const bench::Series& s = series[members][row];
            std::printf(" | %14.1f / %12.1f", s.median(), s.minimum());
        }
        std::printf("\n");
    }
    std::printf("(times in ms; aims at 100,000: first frame <= 300, list shown <= 500 and window never blocked > 50, "
                "keystroke and backspace <= 50, memory shown <= 150 MB)\n");
    return 0;
}
