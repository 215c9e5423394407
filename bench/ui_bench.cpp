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
//     timer on the window's thread, from the start through the first frame, from there
//     until three seconds after it (and the dashboard complete), during a switch of the
//     data mode there and back, while the list opens, while typing, and for an SBV mark
//     (the sheet "Mitglied hinzufügen" opened on the SBV list, a member marked, until
//     the SBV list shows the member).
// Next to it, as the bound of opening the list, a process that only reads the members
// as the list takes them (time and memory). Repetitions interleave the sizes and the
// two kinds of process; medians and minimums are printed.
//
// Usage: bench_ui_bench [rounds] [members ...]   (default: 5 20000 100000)

#include "app.h"
#include "bench_support.h"
#include "core/navigation/navigator.h"
#include "core/utils/local_time_zone.h"
#include "domain/members/member_providers.h"
#include "main.h"
#include "member_data.h"
#include "presentation/dashboard/dashboard_menu.h"
#include "presentation/dashboard/dashboard_navigation.h"
#include "presentation/dashboard/dashboard_screen.h"
#include "presentation/dashboard/dashboard_tiles.h"
#include "presentation/member/add_sbv_dialog.h"
#include "presentation/member/member_list_screen.h"
#include "presentation/member/member_list_view.h"
#include "support/fake_platform.h"
#include "window_probes.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QPushButton>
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
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace tavrel;

namespace {

// The platform fakes of a measuring process (its sheets are answered through them).
testing::FakePlatform* runFakes = nullptr;
testing::FakePlatform& fakes()
{
    return *runFakes;
}

// What one process measured.
struct Figures {
    double firstFrameMs = 0;
    double dashboardMs = 0;
    double listOpenMs = 0;
    double keystrokeMs = 0;
    double narrowingMs = 0;
    double backspaceMs = 0;
    double blockedOpenMs = 0;
    double blockedTypingMs = 0;
    double busyOpenMs = 0;   // processor time of the longest stretch
    double busyTypingMs = 0;
    double blockedStartMs = 0; // through the first frame
    double busyStartMs = 0;
    double blockedAfterStartMs = 0; // the first frame until three seconds after it
    double busyAfterStartMs = 0;
    double modeSwitchMs = 0;
    double blockedModeSwitchMs = 0;
    double busyModeSwitchMs = 0;
    double sbvMarkMs = 0;
    double blockedSbvMarkMs = 0;
    double busySbvMarkMs = 0;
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

// The dashboard of the election unit, which the bench leaves empty: its welcome page.
bool electionUnitShown(const QMainWindow& window)
{
    const DashboardScreen* dashboard = dashboardOf(window);
    return dashboard && dashboard->title().startsWith(QStringLiteral("Pellix"))
           && dashboard->bodyKind() == QLatin1String("welcomePage");
}

// Switches the data mode through the dashboard's menu, as the user does: the menu opens
// with one click and the mode is chosen with the next, events of their own.
void switchMode(DashboardScreen* dashboard, DataMode mode)
{
    dashboard->openMenu();
    QCoreApplication::processEvents();
    QPushButton* part = dashboard->menu()->modeSwitchPart(mode);
    if (!part)
        bench::fail("the menu offers no mode switch");
    part->click();
}

// The number of members the SBV list shows.
int sbvShown(MemberListScreen* screen)
{
    return screen->bodyWidget() == screen->listView() ? screen->model()->rowCount() : 0;
}

// Runs the event loop until `done` holds; ends the benchmark with `what` when it does not.
void awaitOrFail(const std::function<bool()>& done, const char* what)
{
    if (!bench::runUntil(done))
        bench::fail(what);
}

// One step as the user takes it, timed from its start, with the longest time the
// window's thread could not turn to its events meanwhile.
class Step {
public:
    explicit Step(bench::BlockProbe& probe)
        : m_probe(probe)
    {
        m_probe.reset();
        m_timer.start();
    }
    double elapsedMs() const { return double(m_timer.nsecsElapsed()) / 1e6; }
    // Lets the event loop run `quietMs` longer, so that what the step set off is handled,
    // and keeps the longest blocked stretch and the processor time within it.
    void finish(int quietMs, double& blockedMs, double& busyMs) const
    {
        QTest::qWait(quietMs);
        blockedMs = std::max(blockedMs, m_probe.longest());
        busyMs = m_probe.longestCpu();
    }

private:
    bench::BlockProbe& m_probe;
    QElapsedTimer m_timer;
};

// One start of the window on the database of the registered data folder.
Figures runOnce()
{
    Figures figures;
    QElapsedTimer timer;
    timer.start();
    // From the start: the time before the event loop first turns counts as blocked.
    bench::BlockProbe probe;
    probe.reset();
    QMainWindow window;
    window.resize(1100, 760);
    bench::PaintCounter windowPaints;
    window.installEventFilter(&windowPaints);
    runApp(window);
    window.show();
    awaitOrFail([&] { return windowPaints.paints > 0; }, "no first frame");
    figures.firstFrameMs = timer.nsecsElapsed() / 1e6;
    figures.blockedStartMs = probe.longest();
    figures.busyStartMs = probe.longestCpu();
    // What follows the first frame (the database opened, the home screen built, the
    // birthday reminders, the counts) until three seconds after it.
    probe.reset();
    awaitOrFail([&] { return dashboardComplete(window); }, "the dashboard did not complete");
    figures.dashboardMs = timer.nsecsElapsed() / 1e6;
    const double settledAt = std::max(figures.dashboardMs, figures.firstFrameMs + 3000);
    QTest::qWait(int(std::max(0.0, settledAt - timer.nsecsElapsed() / 1e6)));
    figures.blockedAfterStartMs = probe.longest();
    figures.busyAfterStartMs = probe.longestCpu();

    auto& container = window.findChild<TavrelApp*>()->container();
    DashboardScreen* dashboard = dashboardOf(window);

    // The data mode to the (empty) election unit and back, until the dashboard is
    // complete again.
    const Step modeSwitch(probe);
    switchMode(dashboard, DataMode::electionUnit);
    awaitOrFail([&] { return electionUnitShown(window); }, "the election unit's dashboard did not show");
    switchMode(dashboard, DataMode::localGroup);
    awaitOrFail([&] { return dashboardComplete(window) && !dashboard->title().startsWith(QStringLiteral("Pellix")); },
                "the dashboard did not complete after the switch back");
    figures.modeSwitchMs = modeSwitch.elapsedMs();
    bench::settleProviders(container);
    modeSwitch.finish(100, figures.blockedModeSwitchMs, figures.busyModeSwitchMs);

    const Step listOpen(probe);
    auto* screen = qobject_cast<MemberListScreen*>(openDestination(dashboard, container, Destination::memberList));
    if (!screen)
        bench::fail("the member list did not open");
    bench::PaintCounter paints;
    screen->listView()->viewport()->installEventFilter(&paints);
    bench::untilPainted(screen, paints, 0);
    figures.listOpenMs = listOpen.elapsedMs();
    figures.blockedOpenMs = probe.longest();
    // The rows laid out in batches after the first ones are painted count as well.
    bench::runUntil([&] { return !container.hasWorkInFlight(); });
    listOpen.finish(300, figures.blockedOpenMs, figures.busyOpenMs);
    figures.rssShownKb = residentKb();

    // A key as the keyboard sends it, with its text.
    const auto typed = [&](Qt::Key key, const QString& text) {
        const int before = paints.paints;
        timer.restart();
        QTest::sendKeyEvent(QTest::Click, screen->searchField(), key, text, Qt::NoModifier);
        bench::untilPainted(screen, paints, before);
        return timer.nsecsElapsed() / 1e6;
    };
    const Step typing(probe);
    figures.keystrokeMs = typed(Qt::Key_M, QStringLiteral("m"));
    figures.narrowingMs = typed(Qt::Key_Udiaeresis, QStringLiteral("ü"));
    figures.backspaceMs = typed(Qt::Key_Backspace, QString());
    if (screen->searchField()->text() != QStringLiteral("m"))
        bench::fail("the search field does not hold what was typed");
    typing.finish(100, figures.blockedTypingMs, figures.busyTypingMs);

    // An SBV mark: the SBV list, its sheet of members, one marked.
    window.findChild<TavrelApp*>()->navigator()->pop();
    // The page left is deleted as soon as the program's event loop turns again; the
    // bench turns the loop by hand, outside any loop that would delete it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* sbv = qobject_cast<MemberListScreen*>(openDestination(dashboard, container, Destination::sbvList));
    if (!sbv)
        bench::fail("the SBV list did not open");
    bench::settleProviders(container);
    const int marksBefore = sbvShown(sbv);
    fakes().messageBoxes.dialogHandlers.push_back([](QDialog& dialog) {
        auto& sheet = dynamic_cast<AddSbvDialog&>(dialog);
        sheet.markListed(0);
        return int(QDialog::Accepted);
    });
    const Step sbvMark(probe);
    sbv->addSbvButton()->click();
    awaitOrFail([&] { return sbvShown(sbv) == marksBefore + 1; }, "the SBV list did not show the marked member");
    figures.sbvMarkMs = sbvMark.elapsedMs();
    sbvMark.finish(100, figures.blockedSbvMarkMs, figures.busySbvMarkMs);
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
    awaitOrFail([&] { return !container.read(memberListRowsProvider).isLoading(); }, "the members were not read");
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
    keepProcessTimeZone();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && (std::strcmp(argv[1], "--run") == 0 || std::strcmp(argv[1], "--read") == 0)) {
        bench::WindowBench bench(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Tavrel"));
        runFakes = &bench.fakes();
        bench::useDataFolder(QString::fromLocal8Bit(argv[2]));
        if (std::strcmp(argv[1], "--run") == 0) {
            const Figures figures = runOnce();
            (void)!write(STDOUT_FILENO, &figures, sizeof figures);
        } else {
            const ReadFigures figures = readOnce();
            (void)!write(STDOUT_FILENO, &figures, sizeof figures);
        }
        // The figures are out; tearing the window's state down is not measured, but the
        // process's own (unused) folders are not left behind.
        QDir(bench.folderPath()).removeRecursively();
        QDir(bench.fakes().rootDir()).removeRecursively();
        _exit(0);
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
            s["  window blocked at most, to first frame"].add(f.blockedStartMs);
            s["    of it on the processor  "].add(f.busyStartMs);
            s["  window blocked at most, 3 s after it"].add(f.blockedAfterStartMs);
            s["    of it on the processor     "].add(f.busyAfterStartMs);
            s["mode switch to WB and back, complete"].add(f.modeSwitchMs);
            s["  window blocked at most, mode switch"].add(f.blockedModeSwitchMs);
            s["    of it on the processor   "].add(f.busyModeSwitchMs);
            s["SBV mark: sheet, mark, list updated"].add(f.sbvMarkMs);
            s["  window blocked at most, SBV mark"].add(f.blockedSbvMarkMs);
            s["    of it on the processor    "].add(f.busySbvMarkMs);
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
                            "  window blocked at most, to first frame", "    of it on the processor  ",
                            "  window blocked at most, 3 s after it", "    of it on the processor     ",
                            "mode switch to WB and back, complete", "  window blocked at most, mode switch",
                            "    of it on the processor   ", "SBV mark: sheet, mark, list updated",
                            "  window blocked at most, SBV mark", "    of it on the processor    ",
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
    std::printf("(times in ms; aims at 100,000: first frame <= 300, list shown <= 500, the window never blocked > 50 "
                "(start, mode switch, SBV mark, list, typing), keystroke and backspace <= 50, memory shown <= 150 MB)\n");
    return 0;
}
