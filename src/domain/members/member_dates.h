#pragma once

// What the birthday and jubilee rules share: the members they look at and how a
// yearly date falls into another year.

#include "core/data_mode.h"
#include "data/database/app_database.h"
#include "data/database/tables/members_table.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tavrel {

// The active members of a data mode who are not in the exit process and whose date in
// `column` is set and passes `keep`, in the order the database returns them. Only the
// date column is read for every member; whole rows only for those that pass.
QList<MemberData> activeMembersByDate(AppDatabase& database, DataMode dataMode,
                                      const db::Column<std::optional<QDateTime>>& column,
                                      const std::function<bool(const QDate&)>& keep);

// The day with the month and day of `date` in `year`; 29 February of a year without it
// becomes 1 March.
QDate anniversaryInYear(const QDate& date, int year);

// Local midnight at the start of `date`.
QDateTime startOfLocalDay(const QDate& date);

} // namespace tavrel
