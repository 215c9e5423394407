// The member list screen on its own, over members imported by the program's own CSV
// import (every column filled): opening it with the members not yet loaded (read,
// keyed, filtered, sorted and painted) and with them loaded, one search keystroke and
// the backspace after it, each until the list has painted its rows; and reading the
// members alone. At 20,000 and 100,000 members, the sizes interleaved; medians and
// minimums.
//
// Usage: bench_member_list_bench [rounds] [members ...]   (default: 7 20000 100000)

#include "bench_support.h"
#include "core/navigation/navigator.h"
#include "data/database/tables/members_table.h"
#include "domain/members/member_providers.h"
#include "domain/providers/providers.h"
#include "member_data.h"
#include "presentation/member/member_list_screen.h"
#include "window_probes.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace tavrel;

namespace {

const char* const kRows[] = {"open, members not yet loaded", "  of which reading the members",
                             "open, members loaded", "one search keystroke (m)", "backspace to the empty text"};

// One round on the database at `path`: a fresh provider scope, so the members are read anew.
void measure(const QString& path, std::map<std::string, bench::Series>& series)
{
    bench::ShownWindow window(path);
    state::ProviderContainer& container = window.container;
    Navigator& navigator = window.navigator;

    const auto opened = [&](double& ms) {
        QElapsedTimer timer;
        timer.start();
        auto* screen = new MemberListScreen(container);
        navigator.push(screen);
        bench::PaintCounter paints;
        screen->listView()->viewport()->installEventFilter(&paints);
        bench::untilPainted(screen, paints, 0);
        ms = timer.nsecsElapsed() / 1e6;
        screen->listView()->viewport()->removeEventFilter(&paints);
        return screen;
    };
    double coldMs = 0;
    MemberListScreen* screen = opened(coldMs);
    series[kRows[0]].add(coldMs);

    bench::PaintCounter paints;
    screen->listView()->viewport()->installEventFilter(&paints);
    const auto typed = [&](auto key) {
        const int before = paints.paints;
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(screen->searchField(), key);
        bench::untilPainted(screen, paints, before);
        return timer.nsecsElapsed() / 1e6;
    };
    series[kRows[3]].add(typed('m'));
    series[kRows[4]].add(typed(Qt::Key_Backspace));
    screen->listView()->viewport()->removeEventFilter(&paints);

    navigator.pop();
    QCoreApplication::processEvents();
    double warmMs = 0;
    opened(warmMs);
    series[kRows[2]].add(warmMs);

    state::ProviderContainer fresh;
    fresh.overrideWithValue(databaseProvider, window.database);
    QElapsedTimer timer;
    timer.start();
    bench::runUntil([&] { return !fresh.read(memberListRowsProvider).isLoading(); });
    series[kRows[1]].add(timer.nsecsElapsed() / 1e6);
}

} // namespace

int main(int argc, char** argv)
{
    bench::WindowBench bench(argc, argv);
    const int rounds = bench.argument(1, 7);
    const std::vector<int> sizes = bench::groupSizes(argc, argv, 2);
    const std::vector<bench::ImportedGroup> groups = bench::importGroups(sizes);

    std::map<int, std::map<std::string, bench::Series>> series;
    for (int round = 0; round < rounds; ++round)
        for (std::size_t i = 0; i < sizes.size(); ++i)
            measure(groups[i].database, series[sizes[i]]);

    std::printf("member list screen, %d rounds per size, interleaved (ms, median / min)\n", rounds);
    for (const char* row : kRows) {
        std::printf("%-34s", row);
        for (int members : sizes)
            std::printf(" | %6d: %8.1f / %8.1f", members, series[members][row].median(),
                        series[members][row].minimum());
        std::printf("\n");
    }
    return 0;
}
