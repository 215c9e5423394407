// Start-up time: from creating the window and calling the application's entry to the
// first frame painted, and on to the complete dashboard. Prints the cold (first) run
// and the median of warm runs, first on an empty database (the welcome page), then with
// many members, where the counts, today's birthdays and this month's jubilees come
// from their workers after the first frame.
//
// Usage: bench_startup_bench [members] [rounds]

#include "app.h"
#include "bench_support.h"
#include "core/navigation/navigator.h"
#include "data/database/tables/settings_table.h"
#include "main.h"
#include "presentation/dashboard/dashboard_screen.h"
#include "presentation/dashboard/dashboard_tiles.h"
#include "support/fake_platform.h"
#include "support/temp_database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMainWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

struct Start {
    double firstFrameMs = 0;
    double completeMs = 0;
};

Start startOnce(bool withMembers)
{
    QElapsedTimer timer;
    timer.start();
    QMainWindow window;
    window.resize(1100, 760);
    FirstPaint probe;
    window.installEventFilter(&probe);
    runApp(window);
    window.show();
    Start start;
    if (!bench::runUntil([&] { return probe.painted; }, 10000)) {
        std::fprintf(stderr, "no first frame\n");
        std::exit(1);
    }
    start.firstFrameMs = timer.nsecsElapsed() / 1e6;
    if (!bench::runUntil([&] { return isComplete(window, withMembers); })) {
        std::fprintf(stderr, "the dashboard did not complete\n");
        std::exit(1);
    }
    start.completeMs = timer.nsecsElapsed() / 1e6;
    window.close();
    return start;
}

void measure(const char* what, bool withMembers, int rounds)
{
    const Start cold = startOnce(withMembers);
    std::vector<double> frames;
    std::vector<double> completes;
    for (int i = 0; i < rounds; ++i) {
        const Start warm = startOnce(withMembers);
        frames.push_back(warm.firstFrameMs);
        completes.push_back(warm.completeMs);
    }
    std::sort(frames.begin(), frames.end());
    std::sort(completes.begin(), completes.end());
    std::printf("start-up, %s (%d runs):\n"
                "  first frame:        cold %.1f ms, warm median %.1f ms, max %.1f ms\n"
                "  complete dashboard: cold %.1f ms, warm median %.1f ms, max %.1f ms\n",
                what, rounds, cold.firstFrameMs, frames[frames.size() / 2], frames.back(), cold.completeMs,
                completes[completes.size() / 2], completes.back());
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrel"));
    const int members = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 15;

    testing::FakePlatform fakes;
    measure("empty database (welcome page)", false, rounds);

    QString path;
    {
        AppDatabase database;
        database.getSettings();
        path = database.filePath();
        database.close();
    }
    testing::runSqlOnFile(path, fillSql(members));
    const QByteArray label = QStringLiteral("%1 members (counts, today's birthdays, this month's jubilees)")
                                 .arg(members)
                                 .toUtf8();
    measure(label.constData(), true, rounds);
    return 0;
}
