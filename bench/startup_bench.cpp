// Start-up time as a user waits for it: from launching the program `tavrel` to its first
// frame, each start a whole process of its own, next to the bound: a minimal Qt window
// (bench_minimal_window) started the same way, with the same environment. The program
// prints its first frame itself when TAVREL_REPORT_FIRST_FRAME is set and then ends; both
// read the monotonic clock the bench reads just before it launches them.
//
// The program runs on data folders of the bench's own: HOME and the XDG folders point
// into temporary folders, so the user's data is never read or touched. Once on an empty
// database (the welcome page) and once with many members, filled into the file the
// program opens (its own directories and database decide the path; after the runs the
// bench checks that no other database file was made).
//
// The complete dashboard (counts, today's birthdays, this month's jubilees, which come
// from workers after the first frame) is not reported by the program: the bench times
// it in its own process (`--start`: the program's library with the test fakes, on the
// same data folders), and its rows say so. The kinds of process take turns; one start
// of each comes first unmeasured, so that all start from a warm disk cache. Medians and
// minimums.
//
// Usage: bench_startup_bench [members] [rounds]   (default 20000, 15)
//        bench_startup_bench --start members|empty   (one start in the bench's process,
//                                                      on the data folder of its environment)

#include "app.h"
#include "bench_support.h"
#include "core/navigation/navigator.h"
#include "data/database/tables/settings_table.h"
#include "main.h"
#include "presentation/dashboard/dashboard_screen.h"
#include "presentation/dashboard/dashboard_tiles.h"
#include "core/platform/directories.h"
#include "core/platform/platform.h"
#include "support/fake_platform.h"
#include "support/temp_database.h"

#include "member_data.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QEvent>
#include <QFile>
#include <QMainWindow>
#include <QStringList>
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

// The program's directories (StandardDirectories) on the data folder that `environment`
// names, for this process.
void useEnvironment(const std::vector<std::string>& environment)
{
    for (const std::string& setting : environment) {
        const std::size_t equals = setting.find('=');
        qputenv(setting.substr(0, equals).c_str(), QByteArray::fromStdString(setting.substr(equals + 1)));
    }
    platform::Platform::registerDirectories(std::make_unique<platform::StandardDirectories>());
}

// One start in the bench's own process, as the program's entry does it, on the data
// folder its environment names: prints the monotonic clock's times of the first frame
// and of the complete dashboard.
int startCommand(int argc, char** argv)
{
    QApplication app(argc, argv);
    prepareApplication(app);
    testing::FakePlatform fakes;
    platform::Platform::registerDirectories(std::make_unique<platform::StandardDirectories>());
    const bool withMembers = std::strcmp(argv[2], "members") == 0;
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

// A data folder of the bench's own: the environment that points the program's folders
// into it (and asks the program to report its first frame), and its database file.
struct DataFolder {
    QTemporaryDir root;
    QString database;

    std::vector<std::string> environment() const
    {
        const std::string r = root.path().toStdString();
        return {"HOME=" + r + "/home",
                "XDG_DATA_HOME=" + r + "/data",
                "XDG_CONFIG_HOME=" + r + "/config",
                "XDG_CACHE_HOME=" + r + "/cache",
                "XDG_STATE_HOME=" + r + "/state",
                "XDG_RUNTIME_DIR=" + r + "/runtime",
                "TAVREL_REPORT_FIRST_FRAME=1"};
    }

    // Opens the database where the program opens it on this folder, fills in `members`
    // members when there are any, and keeps its path.
    void create(int members)
    {
        const QString runtime = QDir(root.path()).filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime); // the runtime folder must be the user's alone
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        useEnvironment(environment());
        AppDatabase opened;
        opened.getSettings();
        database = opened.filePath();
        opened.close();
        if (members > 0)
            testing::runSqlOnFile(database, fillSql(members));
    }

    // Whether the one database file in the folder is the one filled here: a program that
    // opened another place in the folder would have made a new file. (That the program
    // keeps its data inside the folder at all is checked by a test of the program.)
    bool onlyItsDatabase() const
    {
        QStringList found;
        QDirIterator files(root.path(), {AppDatabase::fileName()}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
            found << files.next();
        return found == QStringList{database};
    }
};

struct Start {
    double firstFrameMs = 0;
    double completeMs = 0;
};

// Launches a process and reads the times it printed, as times since its launch.
Start launch(const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
{
    const bench::ProcessRun run = bench::runProcess(arguments, environment);
    const auto at = [&](const char* label) {
        const auto found = run.output.rfind(label);
        return found == std::string::npos
            ? -1.0
            : (std::atoll(run.output.c_str() + found + std::strlen(label)) - run.launchedNs) / 1e6;
    };
    Start start{at("first frame ns:"), at("complete ns:")};
    if (!run.ok || start.firstFrameMs < 0) {
        std::fprintf(stderr, "%s showed no first frame:\n%s\n", arguments.front().c_str(), run.output.c_str());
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
    if (argc == 3 && std::strcmp(argv[1], "--start") == 0)
        return startCommand(argc, argv);

    QApplication app(argc, argv);
    prepareApplication(app); // the program's name decides where its data folder lies
    const int members = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
    const std::string self = QCoreApplication::applicationFilePath().toStdString();

    DataFolder emptyFolder;
    DataFolder membersFolder;
    emptyFolder.create(0);
    membersFolder.create(members);

    const std::vector<std::string> minimalArgs{TAVREL_MINIMAL_WINDOW};
    const std::vector<std::string> programArgs{TAVREL_PROGRAM};
    const std::vector<std::string> benchEmptyArgs{self, "--start", "empty"};
    const std::vector<std::string> benchMembersArgs{self, "--start", "members"};
    const std::vector<std::string> emptyEnv = emptyFolder.environment();
    const std::vector<std::string> membersEnv = membersFolder.environment();
    struct Kind {
        const std::vector<std::string>& arguments;
        const std::vector<std::string>& environment;
        Series frame;
        Series complete;
    };
    Kind kinds[] = {{minimalArgs, emptyEnv, {}, {}},      {programArgs, emptyEnv, {}, {}},
                    {programArgs, membersEnv, {}, {}},    {benchEmptyArgs, emptyEnv, {}, {}},
                    {benchMembersArgs, membersEnv, {}, {}}};
    for (const Kind& kind : kinds)
        launch(kind.arguments, kind.environment);
    for (int round = 0; round < rounds; ++round)
        for (Kind& kind : kinds) {
            const Start start = launch(kind.arguments, kind.environment);
            kind.frame.values.push_back(start.firstFrameMs);
            kind.complete.values.push_back(start.completeMs);
        }
    if (!emptyFolder.onlyItsDatabase() || !membersFolder.onlyItsDatabase()) {
        std::fprintf(stderr, "the program did not open the database the bench prepared\n");
        return 1;
    }
    const auto& [minimal, programEmpty, programMembers, benchEmpty, benchMembers] = kinds;

    std::printf("start-up from launch to first frame, whole processes, %d runs each, interleaved (median / min, ms)\n",
                rounds);
    const auto line = [](const QString& what, const Series& s) {
        std::printf("%-78s %8.1f / %8.1f\n", what.toUtf8().constData(), s.median(), s.minimum());
    };
    line(QStringLiteral("minimal Qt window (bench_minimal_window): first frame"), minimal.frame);
    line(QStringLiteral("tavrel, empty database (welcome page): first frame"), programEmpty.frame);
    line(QStringLiteral("tavrel, %1 members: first frame").arg(members), programMembers.frame);
    std::printf("tavrel's first frame against the minimal window: empty %.2fx (best %.2fx), with members %.2fx "
                "(best %.2fx); aim at most 1.3x\n",
                programEmpty.frame.median() / minimal.frame.median(),
                programEmpty.frame.minimum() / minimal.frame.minimum(),
                programMembers.frame.median() / minimal.frame.median(),
                programMembers.frame.minimum() / minimal.frame.minimum());
    std::printf("\nin the bench's own process (the program's library with the test fakes, same data folders):\n");
    line(QStringLiteral("bench process, empty database: first frame"), benchEmpty.frame);
    line(QStringLiteral("bench process, empty database: welcome page complete"), benchEmpty.complete);
    line(QStringLiteral("bench process, %1 members: first frame").arg(members), benchMembers.frame);
    line(QStringLiteral("bench process, %1 members: complete dashboard (counts, birthdays, jubilees)").arg(members),
         benchMembers.complete);
    return 0;
}
