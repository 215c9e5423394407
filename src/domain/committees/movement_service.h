#pragma once

// The movements of one data mode as the movement lists show them: new entries since the
// first day of the current month, exits, changes of local group. Only reads.

#include "core/clock.h"
#include "core/data_mode.h"
#include "data/database/tables/movements_table.h"
#include "domain/common/database_service.h"

#include <QDate>
#include <QList>
#include <QString>

#include <memory>

namespace tavrel {

class MovementService : public DatabaseService {
public:
    explicit MovementService(std::shared_ptr<AppDatabase> database, const Clock& clock = defaultClock());

    // Entries whose entry date falls on or after the first day of the current month
    // (later months, also future ones, included), earliest first.
    QList<MovementData> newEntries(DataMode dataMode) const;
    // Exits, the latest exit date first; those without a date last.
    QList<MovementData> exits(DataMode dataMode) const;
    // Changes of local group, the most recently stored first.
    QList<MovementData> ogChanges(DataMode dataMode) const;
    // Every movement of the mode, the most recently stored first.
    QList<MovementData> allMovements(DataMode dataMode) const;

    // The condition of the new entries of a mode on `today`, shared with the dashboard's
    // count so that its number is the length of the entry list.
    static db::Expr newEntryCondition(const MovementsTable& table, DataMode dataMode, const QDate& today);

private:
    QList<MovementData> ofType(DataMode dataMode, const QString& movementType,
                               QList<db::OrderingTerm> order) const;

    const Clock& m_clock;
};

} // namespace tavrel
