/*
 * Keeps the hand-kept office history. It checks the period before it writes, builds the row from
 * its required fields, and then sets the optional end date and notes. Listing is filtered by
 * member number and type, and deleting is by id.
 */
#include "domain/committees/position_history_service.h"

#include "core/exceptions.h"
#include "data/database/tables/position_history_table.h"

namespace tavrel {

QList<PositionHistoryData> PositionHistoryService::getHistoryByType(const QString& memberId,
                                                                    const QString& type) const
{
    AppDatabase& db = database();
    const auto& h = db.positionHistory;
    return db.select(h)
        .where(h.memberId.equals(memberId) && h.type.equals(type))
        .orderBy({h.startDate.desc(), h.id.desc()})
        .get();
}

// For example, a start at 14:00 with an end at midnight of the same day passes, while an end on
// the previous day fails.
bool PositionHistoryService::isValidPeriod(const QDateTime& startDate, const std::optional<QDateTime>& endDate)
{
    // Days count, not times: an end picked for the start day lies at its midnight.
    return !endDate || endDate->date() >= startDate.date();
}

QString PositionHistoryService::invalidPeriodMessage()
{
    return QStringLiteral("Das Enddatum darf nicht vor dem Startdatum liegen.");
}

qint64 PositionHistoryService::addHistoryEntry(const QString& memberId, const QString& type, const QString& position,
                                               const QDateTime& startDate, const std::optional<QDateTime>& endDate,
                                               const std::optional<QString>& notes) const
{
    // The check runs before the database is touched, so a refused period writes no row.
    if (!isValidPeriod(startDate, endDate))
        throw AppException(invalidPeriodMessage());
    AppDatabase& db = database();
    PositionHistoryChanges row = PositionHistoryChanges::insert(memberId, type, position, startDate);
    row.endDate = endDate;
    row.notes = notes;
    return db.insert(db.positionHistory, row);
}

bool PositionHistoryService::deleteHistoryEntry(qint64 id) const
{
    AppDatabase& db = database();
    // An unknown id deletes nothing and yields false.
    return db.deleteFrom(db.positionHistory).where(db.positionHistory.id.equals(id)).go() > 0;
}

} // namespace tavrel
