/*
 * Reads movements of one data mode for the lists, always filtered on the stored text of that mode.
 * The entry list uses newEntryCondition, which the dashboard also uses, so the count and the list
 * agree. ofType shares the type-and-mode filter between exits and group changes. The clock
 * supplies "today" only for the entry list.
 */
#include "domain/committees/movement_service.h"

#include "data/database/tables/movements_table.h"
#include "domain/members/member_dates.h"

namespace tavrel {

// The clock is held by reference, so it must outlive the service.
MovementService::MovementService(std::shared_ptr<AppDatabase> database, const Clock& clock)
    : DatabaseService(std::move(database)), m_clock(clock)
{
}

db::Expr MovementService::newEntryCondition(const MovementsTable& table, DataMode dataMode, const QDate& today)
{
    // An entry counts by its local calendar date, so from local midnight of the 1st on.
    const QDateTime monthStart = startOfLocalDay(QDate(today.year(), today.month(), 1));
    // Example: on the 17th of a month the bound is the 1st at local midnight, encoded through
    // secondsNotBefore and compared with a plain ">=", so later months also match.
    return table.movementType.equals(QStringLiteral("entry")) && table.dataMode.equals(dataMode.storedText())
        && db::Expr::custom(table.entryDate.qualifiedName() + QStringLiteral(" >= ?"), {db::Codec<QDateTime>::secondsNotBefore(monthStart)});
}

QList<MovementData> MovementService::newEntries(DataMode dataMode) const
{
    AppDatabase& db = database();
    const auto& v = db.movements;
    // Equal entry dates keep id order, so rows stored earlier come first.
    return db.select(v)
        .where(newEntryCondition(v, dataMode, m_clock.today()))
        .orderBy({v.entryDate.asc(), v.id.asc()})
        .get();
}

// Filters by type and mode; the caller's ordering terms are passed through unchanged.
QList<MovementData> MovementService::ofType(DataMode dataMode, const QString& movementType,
                                            QList<db::OrderingTerm> order) const
{
    AppDatabase& db = database();
    const auto& v = db.movements;
    return db.select(v)
        .where(v.movementType.equals(movementType) && v.dataMode.equals(dataMode.storedText()))
        .orderBy(std::move(order))
        .get();
}

QList<MovementData> MovementService::exits(DataMode dataMode) const
{
    const auto& v = database().movements;
    // "IS NULL ASC" sorts dated rows (false) before undated ones (true); the date descending
    // follows, then id as the tie-breaker.
    return ofType(dataMode, QStringLiteral("exit"),
                  {db::OrderingTerm{v.exitDate.qualifiedName() + QStringLiteral(" IS NULL ASC")}, v.exitDate.desc(),
                   v.id.asc()});
}

QList<MovementData> MovementService::ogChanges(DataMode dataMode) const
{
    const auto& v = database().movements;
    return ofType(dataMode, QStringLiteral("og_change"), {v.createdAt.desc(), v.id.asc()});
}

QList<MovementData> MovementService::allMovements(DataMode dataMode) const
{
    AppDatabase& db = database();
    const auto& v = db.movements;
    return db.select(v).where(v.dataMode.equals(dataMode.storedText())).orderBy({v.createdAt.desc(), v.id.asc()}).get();
}

} // namespace tavrel
