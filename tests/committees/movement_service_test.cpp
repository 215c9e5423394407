// The movement lists with a fixed clock: entries since the first of the month, exits
// with undated ones last, changes of local group by storage time, and the modes apart.

#include "committee_test_support.h"
#include "core/data_mode.h"
#include "data/database/tables/movements_table.h"
#include "domain/committees/movement_service.h"
#include "domain/dashboard/dashboard_service.h"

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// Fixture that adds a MovementService over the fixture's database and clock. The first test moves
// the clock with clock.set() and expects the lists to follow, so the service must see the changed
// time.
class Movements : public CommitteeTest {
protected:
    MovementService movements{db.database(), clock};

    // Stores one movement row of the given type and mode and returns the id that insert() reports.
    // An entry or exit date left out stays null. `stored` replaces the row's creation time only
    // when it is given.
    qint64 add(const QString& name, const QString& type, const QString& mode = QStringLiteral("og"),
               std::optional<QDateTime> entry = std::nullopt, std::optional<QDateTime> exit = std::nullopt,
               std::optional<QDateTime> stored = std::nullopt)
    {
        // Both name slots receive `name`. Whichever of them names() reads, each row is identified
        // by the name the test passed.
        MovementChanges row = MovementChanges::insert(name, QStringLiteral("Muster"), name, type);
        row.dataMode = mode;
        row.entryDate = entry;
        row.exitDate = exit;
        // The creation time is overridden only on request, so rows that are not ordered by storage
        // time keep the value insert() gave them.
        if (stored)
            row.createdAt = *stored;
        return db->insert(db->movements, row);
    }
};

// Collects first names in the order the service returned the rows, so one EXPECT_EQ checks both
// which rows are listed and how they are sorted.
QStringList names(const QList<MovementData>& rows)
{
    QStringList result;
    for (const MovementData& row : rows)
        result << row.firstName;
    return result;
}

TEST_F(Movements, EntriesSinceTheFirstOfTheMonth)
{
    // The clock stands at 15 March 2025.
    add(QStringLiteral("Erster"), QStringLiteral("entry"), QStringLiteral("og"), on(2025, 3, 1));
    // One minute before 1 March 00:00, so this row falls just outside the month's window.
    add(QStringLiteral("Vormonat"), QStringLiteral("entry"), QStringLiteral("og"), on(2025, 2, 28, 23, 59));
    // No entry date at all: it is never counted as a new entry.
    add(QStringLiteral("Ohne"), QStringLiteral("entry"));
    // A date after the clock is still listed, here and again in April.
    add(QStringLiteral("Zukunft"), QStringLiteral("entry"), QStringLiteral("og"), on(2026, 1, 10));
    // Earlier on the same day as the clock's 09:30, so it is inside the window.
    add(QStringLiteral("Heute"), QStringLiteral("entry"), QStringLiteral("og"), on(2025, 3, 15, 8, 0));
    // An "lf" row appears only in the election unit's list.
    add(QStringLiteral("Wb"), QStringLiteral("entry"), QStringLiteral("lf"), on(2025, 3, 2));
    // An exit dated inside the window is not an entry.
    add(QStringLiteral("Austritt"), QStringLiteral("exit"), QStringLiteral("og"), on(2025, 3, 5));

    // Ascending by entry date: 1 Mar 2025, 15 Mar 2025, 10 Jan 2026. Vormonat, Ohne, Wb and
    // Austritt are left out.
    EXPECT_EQ(names(movements.newEntries(DataMode::localGroup)),
              (QStringList{QStringLiteral("Erster"), QStringLiteral("Heute"), QStringLiteral("Zukunft")}));
    EXPECT_EQ(names(movements.newEntries(DataMode::electionUnit)), QStringList{QStringLiteral("Wb")});
    // The dashboard's tile counts the same rows.
    EXPECT_EQ(DashboardService(db.database(), clock).newEntriesCount(DataMode::localGroup), 3);

    // A month later the list starts afresh.
    clock.set(on(2025, 4, 1, 0, 0));
    // On 1 April at 00:00 the window begins on 1 April. Both March rows drop out and only the 2026
    // row remains.
    EXPECT_EQ(names(movements.newEntries(DataMode::localGroup)), QStringList{QStringLiteral("Zukunft")});
}

TEST_F(Movements, ExitsLatestFirstUndatedLastAndChangesByStorageTime)
{
    // Exit date 2020-01-01 goes in the fifth argument; the entry date stays null.
    add(QStringLiteral("Alt"), QStringLiteral("exit"), QStringLiteral("og"), std::nullopt, on(2020, 1, 1));
    add(QStringLiteral("Undatiert"), QStringLiteral("exit"));
    add(QStringLiteral("Neu"), QStringLiteral("exit"), QStringLiteral("og"), std::nullopt, on(2024, 6, 30));
    add(QStringLiteral("WbAustritt"), QStringLiteral("exit"), QStringLiteral("lf"), std::nullopt, on(2024, 1, 1));
    add(QStringLiteral("Früher"), QStringLiteral("og_change"), QStringLiteral("og"), std::nullopt, std::nullopt,
        on(2024, 1, 1));
    add(QStringLiteral("Später"), QStringLiteral("og_change"), QStringLiteral("og"), std::nullopt, std::nullopt,
        on(2024, 2, 1));

    // Newest exit first (30 Jun 2024, then 1 Jan 2020). The undated exit comes after every dated
    // one.
    EXPECT_EQ(names(movements.exits(DataMode::localGroup)),
              (QStringList{QStringLiteral("Neu"), QStringLiteral("Alt"), QStringLiteral("Undatiert")}));
    EXPECT_EQ(names(movements.exits(DataMode::electionUnit)), QStringList{QStringLiteral("WbAustritt")});
    // Local-group changes are sorted by creation time, newest first: 1 Feb 2024 before 1 Jan 2024.
    EXPECT_EQ(names(movements.ogChanges(DataMode::localGroup)),
              (QStringList{QStringLiteral("Später"), QStringLiteral("Früher")}));
    EXPECT_TRUE(movements.ogChanges(DataMode::electionUnit).isEmpty());
    // Every type in the mode counts: three og exits plus two og changes make 5. The lf mode holds
    // only WbAustritt.
    EXPECT_EQ(movements.allMovements(DataMode::localGroup).size(), 5);
    EXPECT_EQ(movements.allMovements(DataMode::electionUnit).size(), 1);
}

} // namespace
