// The phone list over members imported by the program's own CSV import (every column
// filled), with 20,000 call records spread over them, delegates and assignments: the
// first opening of the screen, the second (members, entries and records loaded), one
// filter change ("Erreicht"), one search keystroke, and assigning 1,000 selected
// members to a delegate until the list shows them gone; each until the list has painted
// its rows, with the longest time the window's thread could not turn to its events
// (wall clock and the thread's own processor time). Rounds interleave the steps;
// medians and minimums.
//
// Usage: bench_phone_list_bench [rounds] [members] [call records]   (default: 7 20000 20000)

#include "bench_support.h"
#include "core/navigation/navigator.h"
#include "data/database/tables/phone_call_records_table.h"
#include "data/database/tables/phone_list_entries_table.h"
#include "domain/phone_list/phone_list_providers.h"
#include "domain/providers/providers.h"
#include "member_data.h"
#include "presentation/common/background_write.h"
#include "presentation/phone_list/delegate_bar.h"
#include "presentation/phone_list/phone_list_screen.h"
#include "presentation/phone_list/phone_list_view.h"
#include "window_probes.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

using namespace tavrel;

namespace {

constexpr int kAssigned = 1000;
const char* const kSteps[] = {"first opening", "second opening", "filter \"Erreicht\"", "search keystroke (m)",
                              "assign 1,000 members"};

// Call records over the imported members (member numbers 3000000 + n): some members
// called once, some several times, reached or not, within the last weeks; every fifth
// member with documents; the first 4,000 shared among five delegates.
void fillPhoneList(AppDatabase& db, int members, int records)
{
    QRandomGenerator random(7);
    const QDateTime now = QDateTime::currentDateTime();
    QList<PhoneCallRecordChanges> calls;
    calls.reserve(records);
    for (int i = 0; i < records; ++i) {
        const int member = random.bounded(members * 3 / 4);
        PhoneCallRecordChanges call =
            PhoneCallRecordChanges::insert(QString::number(3000000 + member), now.addSecs(-random.bounded(3600 * 24 * 40)));
        call.dataMode = QStringLiteral("og");
        call.reached = random.bounded(3) != 0;
        if (random.bounded(4) == 0)
            call.notes = QStringLiteral("Rückruf erbeten, abends erreichbar");
        calls.append(call);
    }
    db.insertAll(db.phoneCallRecords, calls);
    QList<qint64> delegates;
    for (const char* name : {"Anna Adler", "Bernd Bauer", "Carla Claus", "Dieter Dorn", "Emil Ernst"}) {
        DelegateChanges delegate = DelegateChanges::insert(QString::fromUtf8(name));
        delegate.dataMode = QStringLiteral("og");
        delegates.append(db.insert(db.delegates, delegate));
    }
    QList<PhoneListEntryChanges> entries;
    for (int n = 0; n < members; ++n) {
        if (n % 5 != 0 && n >= 4000)
            continue;
        PhoneListEntryChanges entry = PhoneListEntryChanges::insert(QString::number(3000000 + n));
        entry.dataMode = QStringLiteral("og");
        entry.hasDocuments = n % 5 == 0;
        if (n < 4000)
            entry.delegateId = delegates[n % delegates.size()];
        entries.append(entry);
    }
    db.insertAll(db.phoneListEntries, entries);
}

struct Figures {
    double ms = 0;
    double blockMs = 0;
    double blockCpuMs = 0;
};

// Runs `action` and the event loop until `done` holds and the list has painted since.
Figures timed(bench::BlockProbe& probe, PhoneListScreen* screen, const std::function<void()>& action,
              const std::function<bool()>& done)
{
    bench::PaintCounter paints;
    screen->listView()->viewport()->installEventFilter(&paints);
    probe.reset();
    QElapsedTimer timer;
    timer.start();
    action();
    const bool finished = bench::runUntil([&] { return paints.paints > 0 && done(); });
    Figures f{timer.nsecsElapsed() / 1e6, probe.longest(), probe.longestCpu()};
    screen->listView()->viewport()->removeEventFilter(&paints);
    if (!finished)
        bench::fail("the phone list did not show its rows");
    return f;
}

bool shows(PhoneListScreen* screen)
{
    return screen->listView()->isVisible() && screen->model()->rowCount() > 0;
}

} // namespace

int main(int argc, char** argv)
{
    bench::WindowBench bench(argc, argv);
    const int rounds = bench.argument(1, 7);
    const int members = bench.argument(2, 20000);
    const int records = bench.argument(3, 20000);
    const QString path = bench.importMembers(members);
    {
        AppDatabase db(path);
        fillPhoneList(db, members, records);
    }

    std::map<std::string, bench::Series> ms, block, blockCpu;
    const auto note = [&](const char* step, const Figures& f) {
        ms[step].add(f.ms);
        block[step].add(f.blockMs);
        blockCpu[step].add(f.blockCpuMs);
    };
    int shownRows = 0;
    for (int round = 0; round < rounds; ++round) {
        bench::ShownWindow window(path);
        state::ProviderContainer& container = window.container;
        Navigator& navigator = window.navigator;
        navigator.push(new Page);
        bench::runUntil([] { return true; });
        bench::BlockProbe probe;

        // Each opening paints its list through a new screen, so its paints are counted
        // on the screen once it exists. The first reads everything, the second finds
        // it read.
        PhoneListScreen* screen = nullptr;
        const auto open = [&](const char* step) {
            probe.reset();
            QElapsedTimer timer;
            timer.start();
            screen = new PhoneListScreen(container);
            navigator.push(screen);
            bench::PaintCounter paints;
            screen->listView()->viewport()->installEventFilter(&paints);
            if (!bench::runUntil([&] { return shows(screen) && paints.paints > 0; }))
                bench::fail("the phone list did not open");
            note(step, {timer.nsecsElapsed() / 1e6, probe.longest(), probe.longestCpu()});
            screen->listView()->viewport()->removeEventFilter(&paints);
        };
        open(kSteps[0]);
        navigator.pop();
        bench::settleProviders(container);
        open(kSteps[1]);
        shownRows = screen->model()->rowCount();
        screen->toggleFilterArea();
        bench::settleProviders(container);

        const int all = screen->model()->rowCount();
        note(kSteps[2], timed(
                            probe, screen, [&] { screen->filterBox(PhoneListFilterBox::reached)->click(); },
                            [&] { return screen->model()->rowCount() < all; }));
        screen->filterBox(PhoneListFilterBox::reached)->click();
        bench::settleProviders(container);
        note(kSteps[3], timed(
                            probe, screen, [&] { QTest::keyClick(screen->searchField(), 'm'); },
                            [&] { return screen->model()->rowCount() < all; }));
        screen->searchField()->clear();
        bench::settleProviders(container);

        // Assign mode lists the unassigned; the first 1,000 of them are selected and
        // handed to the first delegate.
        screen->toggleAssignMode();
        bench::settleProviders(container);
        QStringList chosen;
        for (int row = 0; row < kAssigned; ++row)
            chosen << screen->model()->member(row).memberId;
        for (const QString& id : chosen)
            screen->toggleSelection(id);
        const int unassigned = screen->model()->rowCount();
        DelegateChip* chip = screen->delegateBar()->chips().first();
        note(kSteps[4], timed(
                            probe, screen, [&] { chip->click(); },
                            [&] {
                                return !screen->writeGate()->isBusy() && !container.hasWorkInFlight()
                                    && screen->model()->rowCount() == unassigned - kAssigned;
                            }));
        // Released again outside the measurement, for the next round.
        container.read(delegateServiceProvider)->assignDelegates(chosen, std::nullopt, DataMode::localGroup);
        bench::settleProviders(container);
        navigator.pop();
        bench::settleProviders(container);
    }

    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) < 0)
        load[0] = load[1] = load[2] = -1;
    std::printf("phone list, %d members, %d call records, %d rows shown, %d rounds (median / minimum, ms)\n", members,
                records, shownRows, rounds);
    std::printf("load average now: %.1f %.1f %.1f\n", load[0], load[1], load[2]);
    std::printf("  %-24s %17s  %27s  %27s\n", "step", "until painted", "longest window block (wall)",
                "longest window block (cpu)");
    for (const char* step : kSteps)
        std::printf("  %-24s %8.1f / %6.1f  %18.1f / %6.1f  %18.1f / %6.1f\n", step, ms[step].median(),
                    ms[step].minimum(), block[step].median(), block[step].minimum(), blockCpu[step].median(),
                    blockCpu[step].minimum());
    return 0;
}
