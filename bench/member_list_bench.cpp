// The member list with 20,000 members of the active mode: time to open the screen
// (members read, filtered, sorted and shown) and to apply one keystroke of search,
// each until the list shows the rows that the workers computed.

#include "bench_support.h"
#include "core/navigation/navigator.h"
#include "domain/providers/member_providers.h"
#include "domain/providers/providers.h"
#include "presentation/member/member_list_screen.h"
#include "presentation/member/member_list_view.h"
#include "support/fake_platform.h"
#include "support/member_fixture.h"
#include "support/temp_database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tavrel;

namespace {

const char* const kLast[] = {"Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner", "Becker",
                             "Schulz", "Hoffmann", "Özdemir", "Koch", "Richter", "Klein", "Wolf"};
const char* const kFirst[] = {"Anna", "Bernd", "Clara", "David", "Eva", "Frank", "Gül", "Hans", "Ilse", "Jan"};
const char* const kCompany[] = {"Deutsche Bahn AG", "DB Cargo AG", "DB Regio AG", "Stadtwerke Kassel", "Post AG"};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Waits until the screen shows rows (not its loading view).
void untilShown(MemberListScreen* screen)
{
    if (!bench::runUntil([screen] { return screen->bodyWidget() == screen->listView() && screen->model()->rowCount() > 0; })) {
        std::fprintf(stderr, "the member list did not show its rows\n");
        std::exit(1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tavrel::testing::FakePlatform fakes;
    tavrel::testing::TempDatabase db;

    const int count = 20000;
    QList<MemberChanges> rows;
    for (int i = 0; i < count; ++i) {
        auto row = tavrel::testing::memberRow(QString::number(100000 + i), QString::fromUtf8(kLast[i % 15]),
                                              QString::fromUtf8(kFirst[(i / 15) % 10]) + QString::number(i % 97));
        row.company1 = QString::fromUtf8(kCompany[i % 5]);
        row.activity = QStringLiteral("Lokführer");
        row.workLocation = QStringLiteral("Halle %1").arg(i % 12);
        row.contributionGroup = i % 9 == 0 ? QStringLiteral("Rentner") : QStringLiteral("Vollzahler");
        rows.append(row);
    }
    db->insertAll(db->members, rows);

    std::vector<double> opens;
    std::vector<double> warmOpens;
    std::vector<double> reads;
    std::vector<double> keystrokes;
    for (int run = 0; run < 7; ++run) {
        state::ProviderContainer container;
        container.overrideWithValue(databaseProvider, db.database());
        Navigator navigator;
        navigator.resize(1000, 800);
        navigator.show();
        QElapsedTimer timer;
        timer.start();
        auto* screen = new MemberListScreen(container);
        navigator.push(screen);
        untilShown(screen);
        opens.push_back(timer.nsecsElapsed() / 1e6);

        timer.restart();
        QTest::keyClick(screen->searchField(), Qt::Key_M);
        untilShown(screen);
        keystrokes.push_back(timer.nsecsElapsed() / 1e6);

        // Opened again in the same run: the members are already loaded.
        navigator.pop();
        QCoreApplication::processEvents();
        timer.restart();
        auto* again = new MemberListScreen(container);
        navigator.push(again);
        untilShown(again);
        warmOpens.push_back(timer.nsecsElapsed() / 1e6);

        state::ProviderContainer fresh;
        fresh.overrideWithValue(databaseProvider, db.database());
        timer.restart();
        bench::runUntil([&] { return !fresh.read(allMembersProvider).isLoading(); });
        reads.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("member list, %d members (medians of %zu runs):\n"
                "  open with the members not yet loaded: %.1f ms (of which reading them: %.1f ms)\n"
                "  open with the members loaded:         %.1f ms\n"
                "  one search keystroke:                 %.1f ms\n",
                count, opens.size(), median(opens), median(reads), median(warmOpens), median(keystrokes));
    return 0;
}
