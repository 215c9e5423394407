#pragma once

// The hand-kept history of a member's offices (table position_history): entries per
// member number and list type, shared by both data modes and independent of the
// board rows.

#include "data/database/tables/position_history_table.h"
#include "domain/common/database_service.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tavrel {

class PositionHistoryService : public DatabaseService {
public:
    using DatabaseService::DatabaseService;

    // The entries of the member and type, the newest start first.
    QList<PositionHistoryData> getHistoryByType(const QString& memberId, const QString& type) const;
    // Stores one entry and returns its id. An end date whose day lies before the start
    // day is refused (AppException) and nothing is stored.
    qint64 addHistoryEntry(const QString& memberId, const QString& type, const QString& position,
                           const QDateTime& startDate, const std::optional<QDateTime>& endDate,
                           const std::optional<QString>& notes) const;
    // Deletes the entry; true when a row was deleted.
    bool deleteHistoryEntry(qint64 id) const;

    // Whether an entry with these dates may be stored: no end, or an end on or after
    // the start day.
    static bool isValidPeriod(const QDateTime& startDate, const std::optional<QDateTime>& endDate);
    static QString invalidPeriodMessage();
};

} // namespace tavrel
