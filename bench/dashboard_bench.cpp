// The dashboard's first values with 20,000 members: every tile count, the data status,
// the arrangement, today's birthdays and this month's jubilees, asked for at once
// through their providers from a fresh provider scope (the database file opened anew
// each time), as at start-up, until the last has arrived from its worker. Prints the
// first run and the median of the following ones.
//
// Usage: bench_dashboard_bench [members] [rounds]

#include "bench_support.h"
#include "core/utils/local_time_zone.h"
#include "core/utils/memory_arenas.h"
#include "data/database/tables/import_records_table.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/movements_table.h"
#include "domain/providers/providers.h"
#include "presentation/dashboard/providers/dashboard_providers.h"
#include "support/fake_platform.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace tavrel;

namespace {

// Seeds the database with `members` generated members, 600 movements and nine import records. Each
// member field is derived from the index `i`. For example, i = 25 gives birth date 1975-02-26 and
// entry date 1985-03-26.
void fill(AppDatabase& db, int members)
{
    const QDateTime importedAt = QDateTime::currentDateTime();
    QList<MemberChanges> rows;
    rows.reserve(members);
    for (int i = 0; i < members; ++i) {
        const QString n = QString::number(i);
        MemberChanges row =
            MemberChanges::insert(QString::number(100000000 + i), QStringLiteral("Nachname") + n,
                                     QStringLiteral("Vorname") + n, importedAt);
        // Every tenth member (i = 0, 10, 20 …) gets "lf"; the rest get "og".
        row.dataMode = i % 10 == 0 ? QStringLiteral("lf") : QStringLiteral("og");
        // The day of month stays in 1..28, so the date is valid in every month, February included.
        // Birth years cycle through 1950..1999.
        row.birthDate = QDateTime(QDate(1950 + i % 50, 1 + i % 12, 1 + i % 28), QTime(0, 0));
        // The entry month advances only once every twelve members (`(i / 12) % 12`). The entry
        // year runs from 1960 up to 2025 (1960 + 65).
        row.entryDate = QDateTime(QDate(1960 + i % 66, 1 + (i / 12) % 12, 1 + i % 27), QTime(0, 0));
        row.mteSince = QDateTime(QDate(2015 + i % 11, 1 + i % 12, 15), QTime(0, 0));
        row.contributionGroup = QStringLiteral("B") + QString::number(i % 9);
        row.gender = i % 2 ? QStringLiteral("w") : QStringLiteral("m");
        // Every fiftieth member (i = 0, 50, 100 …) is marked as in the exit process.
        row.isInExitProcess = i % 50 == 0;
        rows.append(row);
    }
    // All member rows go in through a single insertAll call rather than one insert per row.
    db.insertAll(db.members, rows);

    QList<MovementChanges> movements;
    // The 600 movements cycle through these three types, giving 200 of each. Movement i gets an
    // entry date i days before the import time.
    const char* types[] = {"entry", "exit", "og_change"};
    for (int i = 0; i < 600; ++i) {
        MovementChanges movement = MovementChanges::insert(QString::number(i), QStringLiteral("Muster"),
                                                                 QStringLiteral("Erika"), QLatin1String(types[i % 3]));
        movement.entryDate = importedAt.addDays(-i);
        movements.append(movement);
    }
    db.insertAll(db.movements, movements);
    // Adds eight "bewegungen" import records, one per day from today back to seven days ago, each
    // counting 200 rows. Then one "stammdaten" record, dated thirty days back, carries the member
    // count.
    for (int i = 0; i < 8; ++i)
        db.insert(db.importRecords, ImportRecordChanges::insert(QStringLiteral("bewegungen"), QStringLiteral("b.csv"),
                                                                   importedAt.addDays(-i), 200, QStringLiteral("success")));
    db.insert(db.importRecords, ImportRecordChanges::insert(QStringLiteral("stammdaten"), QStringLiteral("s.csv"),
                                                               importedAt.addDays(-30), members, QStringLiteral("success")));
}

// True once the value has arrived; a failure ends the benchmark.
template <typename P>
bool arrived(state::ProviderContainer& container, const P& provider)
{
    const auto value = container.read(provider);
    // An error from any provider prints the provider's name and ends the process with status 1, so
    // a failing provider cannot pass for a slow one.
    if (value.hasError()) {
        std::fprintf(stderr, "%s failed: %s\n", provider.name(), qPrintable(value.error()));
        std::exit(1);
    }
    // Returns false while the value holds neither an error nor a value, i.e. it is still on its
    // way.
    return value.hasValue();
}

// `arrived(...)` sits on the left of `&&`, so it is evaluated before `all` is looked at and
// short-circuiting never skips a read. For example, with the first provider still missing, `all`
// turns false and the remaining providers are still read.
template <typename... P>
bool allArrived(state::ProviderContainer& container, const P&... providers)
{
    // Every provider is asked (each read starts its computation), not only up to the first
    // one still missing.
    bool all = true;
    ((all = arrived(container, providers) && all), ...);
    return all;
}

double firstValues()
{
    QElapsedTimer timer;
    timer.start();
    // The timer starts before the container is constructed, so building the fresh provider scope
    // counts towards the measured time.
    state::ProviderContainer container;
    // The layout provider is read once here to start it; it is not among the providers polled
    // below.
    container.read(dashboardLayoutProvider);
    // runUntil polls the predicate; a false result means the values never all arrived, and the
    // benchmark ends with status 1.
    const bool done = bench::runUntil([&] {
        return allArrived(container, memberCountProvider, boardMembersCountProvider, auditorsCountProvider,
                          strikeLeadersCountProvider, outdatedDataCountProvider, newEntriesCountProvider,
                          ogChangeCountProvider, exitsCountProvider, currentDataImportProvider,
                          todayBirthdaysProvider, currentMonthJubileesProvider);
    });
    if (!done) {
        std::fprintf(stderr, "the dashboard's values did not arrive\n");
        std::exit(1);
    }
    // Nanoseconds are converted to milliseconds: 12,345,678 ns gives 12.3 ms. The return value is
    // computed before `container` is destroyed, so tearing the scope down is not measured.
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    keepProcessTimeZone();
    limitMemoryArenas();
    QCoreApplication app(argc, argv);
    // The defaults are 20,000 members and 15 rounds.
    const int members = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 15;

    // The fakes live for the whole of main, covering the seeding and every timed run.
    testing::FakePlatform fakes;
    {
        // The setup container is scoped to this block, so it is destroyed before the first timed
        // run.
        state::ProviderContainer setup;
        fill(*setup.read(databaseProvider), members);
    }

    // The first run is kept apart from `runs` and printed on its own.
    const double first = firstValues();
    std::vector<double> runs;
    for (int i = 0; i < rounds; ++i)
        runs.push_back(firstValues());
    // After sorting, the middle element is the median and the last is the maximum. With 15 rounds
    // the median is runs[7]; with 14 it is runs[7], the upper of the two middle values.
    std::sort(runs.begin(), runs.end());
    std::printf("dashboard first values with %d members (counts, data status, layout, today's birthdays, "
                "this month's jubilees): first %.1f ms, median %.1f ms of %d, max %.1f ms\n",
                members, first, runs[runs.size() / 2], rounds, runs.back());
    return 0;
}
