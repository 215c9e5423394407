// Start-up time as a user waits for it: from launching the program to its first frame,
// and on to the complete dashboard, each run a whole process of its own. Next to it the
// bound: a minimal Qt window started the same way (bench_minimal_window). The program
// runs once on an empty database (the welcome page) and once with many members, where
// the counts, today's birthdays and this month's jubilees come from their workers after
// the first frame. The three kinds of process take turns; one start of each comes
// first unmeasured, so that all start from a warm disk cache. Medians and minimums.
//
// Usage: bench_startup_bench [members] [rounds]   (default 20000, 15)
//        bench_startup_bench --start DATA_FOLDER members|empty   (one measured start)

#include "app.h"
#include "bench_support.h"
#include "core/navigation/navigator.h"
#include "data/database/tables/settings_table.h"
#include "main.h"
#include "presentation/dashboard/dashboard_screen.h"
#include "presentation/dashboard/dashboard_tiles.h"
#include "support/fake_platform.h"
#include "support/temp_database.h"

#include "member_data.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QMainWindow>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>


using namespace tavrel;

namespace {

class FirstPaint : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// Members spread over fifty birth years and every day of the year (so some have their
// birthday today), entry years back to 1960 and confirmation dates over eleven years;
// one in ten belongs to the election unit.
QString fillSql(int members)
{
    return QStringLiteral(R"(
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1)
INSERT INTO members (member_id, last_name, first_name, birth_date, entry_date, mte_since, gender,
                     contribution_group, data_mode, is_active, is_in_exit_process, imported_at, created_at,
                     updated_at)
SELECT 100000000 + i, 'Nachname' || i, 'Vorname' || i,
       strftime('%s', date('now', 'localtime', '-' || (20 + i % 50) || ' years', '-' || (i % 366) || ' days')),
       strftime('%s', date('now', 'localtime', '-' || (1 + i % 66) || ' years', '-' || (i % 300) || ' days')),
       strftime('%s', date('now', '-' || (i % 4000) || ' days')),
       CASE i % 2 WHEN 0 THEN 'm' ELSE 'w' END, 'B' || (i % 9),
       CASE i % 10 WHEN 0 THEN 'lf' ELSE 'og' END, 1, i % 50 = 0,
       strftime('%s', 'now'), strftime('%s', 'now'), strftime('%s', 'now')
FROM n;
)")
        .arg(members);
}

// With members the dashboard is complete with its cards and counted tiles; without, it
// is the welcome page.
bool isComplete(const QMainWindow& window, bool withMembers)
{
    const auto* app = window.findChild<TavrelApp*>();
    const auto* dashboard = app ? qobject_cast<DashboardScreen*>(app->navigator()->pageAt(0)) : nullptr;
    if (!dashboard)
        return false;
    if (!withMembers)
        return dashboard->bodyKind() == QLatin1String("welcomePage");
    const DashboardTile* outdated = dashboard->tile(QStringLiteral("outdated_data"));
    return dashboard->bodyKind() == QLatin1String("dashboardContent") && dashboard->birthdayCard()
           && dashboard->jubileeCard() && outdated && outdated->badgeText();
}

// One measured start, as the program's own entry does it (on the given data folder):
// prints the monotonic clock's times of the first frame and of the complete dashboard.
int startCommand(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrel"));
    testing::FakePlatform fakes;
    bench::useDataFolder(QString::fromLocal8Bit(argv[2]));
    const bool withMembers = std::strcmp(argv[3], "members") == 0;
    QMainWindow window;
    window.resize(1100, 760);
    FirstPaint probe;
    window.installEventFilter(&probe);
    runApp(window);
    window.show();
    if (!bench::runUntil([&] { return probe.painted; }, 10000))
        return 1;
    std::printf("first frame ns: %lld\n", bench::monotonicNs());
    if (!bench::runUntil([&] { return isComplete(window, withMembers); }))
        return 1;
    std::printf("complete ns: %lld\n", bench::monotonicNs());
    std::fflush(stdout);
    _exit(0); // the figures are out; tearing the window down is not measured
}

struct Start {
    double firstFrameMs = 0;
    double completeMs = 0;
};

// Launches a process and reads the times it printed, as times since its launch.
Start launch(const std::vector<std::string>& arguments)
{
    const bench::ProcessRun run = bench::runProcess(arguments);
    const auto at = [&](const char* label) {
        const auto found = run.output.rfind(label);
        return found == std::string::npos
            ? -1.0
            : (std::atoll(run.output.c_str() + found + std::strlen(label)) - run.launchedNs) / 1e6;
    };
    Start start{at("first frame ns:"), at("complete ns:")};
    if (!run.ok || start.firstFrameMs < 0) {
        std::fprintf(stderr, "%s showed no first frame\n", arguments.front().c_str());
        std::exit(1);
    }
    return start;
}

struct Series {
    std::vector<double> values;
    double median() const
    {
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
    double minimum() const { return *std::min_element(values.begin(), values.end()); }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 4 && std::strcmp(argv[1], "--start") == 0)
        return startCommand(argc, argv);

    QCoreApplication app(argc, argv);
    const int members = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
    const std::string self = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath().toStdString();
    const std::string minimal =
        QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteDir().filePath(QStringLiteral("bench_minimal_window")).toStdString();

    testing::FakePlatform fakes;
    QTemporaryDir emptyFolder;
    QTemporaryDir membersFolder;
    {
        bench::useDataFolder(membersFolder.path());
        AppDatabase database;
        database.getSettings();
        const QString path = database.filePath();
        database.close();
        testing::runSqlOnFile(path, fillSql(members));
    }

    const std::vector<std::string> minimalArgs{minimal};
    const std::vector<std::string> emptyArgs{self, "--start", emptyFolder.path().toStdString(), "empty"};
    const std::vector<std::string> membersArgs{self, "--start", membersFolder.path().toStdString(), "members"};
    launch(minimalArgs);
    launch(emptyArgs);
    launch(membersArgs);
    Series minimalFrame, emptyFrame, emptyComplete, membersFrame, membersComplete;
    for (int round = 0; round < rounds; ++round) {
        minimalFrame.values.push_back(launch(minimalArgs).firstFrameMs);
        const Start empty = launch(emptyArgs);
        emptyFrame.values.push_back(empty.firstFrameMs);
        emptyComplete.values.push_back(empty.completeMs);
        const Start full = launch(membersArgs);
        membersFrame.values.push_back(full.firstFrameMs);
        membersComplete.values.push_back(full.completeMs);
    }
    std::printf("start-up from launch, whole processes, %d runs each, interleaved (median / min, ms)\n", rounds);
    const auto line = [](const char* what, const Series& s) {
        std::printf("%-56s %8.1f / %8.1f\n", what, s.median(), s.minimum());
    };
    line("minimal Qt window: first frame", minimalFrame);
    line("empty database (welcome page): first frame", emptyFrame);
    line("empty database: welcome page complete", emptyComplete);
    const QByteArray withMembers = QStringLiteral("%1 members: first frame").arg(members).toUtf8();
    line(withMembers.constData(), membersFrame);
    line("  complete dashboard (counts, birthdays, jubilees)", membersComplete);
    std::printf("first frame against the minimal window: empty %.2fx (best %.2fx), with members %.2fx (best %.2fx); "
                "aim at most 1.3x\n",
                emptyFrame.median() / minimalFrame.median(), emptyFrame.minimum() / minimalFrame.minimum(),
                membersFrame.median() / minimalFrame.median(), membersFrame.minimum() / minimalFrame.minimum());
    return 0;
}
