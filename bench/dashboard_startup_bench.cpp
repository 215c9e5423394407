// Start-up to the dashboard's first complete frame with many members: from creating the
// window and calling the application's entry to the first frame painted, which already
// holds every tile count, today's birthdays and this month's jubilees. Prints the cold
// (first) run and the median of the warm runs.
//
// Usage: bench_dashboard_startup_bench [members] [rounds]

#include "app.h"
#include "core/navigation/navigator.h"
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

// The dashboard as painted: the content with its cards and counted tiles.
bool isComplete(const DashboardScreen* dashboard)
{
    if (!dashboard || dashboard->bodyKind() != QLatin1String("dashboardContent"))
        return false;
    const DashboardTile* outdated = dashboard->tile(QStringLiteral("outdated_data"));
    return dashboard->birthdayCard() && dashboard->jubileeCard() && outdated && outdated->badgeText();
}

double startOnce()
{
    QElapsedTimer timer;
    timer.start();
    QMainWindow window;
    window.resize(1100, 760);
    FirstPaint probe;
    window.installEventFilter(&probe);
    runApp(window);
    window.show();
    while (!probe.painted && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double ms = timer.nsecsElapsed() / 1e6;
    const auto* app = window.findChild<TavrelApp*>();
    if (!isComplete(qobject_cast<DashboardScreen*>(app->navigator()->pageAt(0)))) {
        std::fprintf(stderr, "the first frame did not show the complete dashboard\n");
        std::exit(1);
    }
    window.close();
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int members = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 10;

    testing::FakePlatform fakes;
    QString path;
    {
        AppDatabase database;
        database.getSettings();
        path = database.filePath();
        database.close();
    }
    testing::runSqlOnFile(path, fillSql(members));

    const double cold = startOnce();
    std::vector<double> warm;
    for (int i = 0; i < rounds; ++i)
        warm.push_back(startOnce());
    std::sort(warm.begin(), warm.end());
    std::printf("start-up to the dashboard's first complete frame with %d members (counts, today's birthdays, "
                "this month's jubilees): cold %.1f ms, warm median %.1f ms, max %.1f ms (%d runs)\n",
                members, cold, warm[warm.size() / 2], warm.back(), rounds);
    return 0;
}
