#include "domain/members/member_dates.h"

#include "core/utils/local_time_zone.h"
#include "data/database/tables/members_table.h"

#include <QHash>

#include <algorithm>

namespace tavrel {

namespace {

// Ids per statement when the kept rows are read whole (well below SQLite's limit of
// bound values).
constexpr qsizetype kIdsPerRead = 500;

} // namespace

QList<MemberData> activeMembersByDate(AppDatabase& database, DataMode dataMode,
                                      const db::Column<std::optional<QDateTime>>& column,
                                      const std::function<bool(const QDate&)>& keep)
{
    const auto& m = database.members;
    const db::Expr active = m.isActive.equals(true) && m.isInExitProcess.equals(false) && m.dataMode.equals(dataMode.storedText())
        && column.isNotNull();

    // First pass: the dates alone, in query order.
    QList<qint64> keptIds;
    const LocalTimeZone zone;
    database.forEachRow(QStringLiteral("SELECT %1, %2 FROM \"%3\" WHERE %4")
                            .arg(m.id.qualifiedName(), column.qualifiedName(),
                                 QLatin1String(m.actualTableName()), active.sql()),
                        active.values(), [&](const db::Connection::Statement& row) {
                            const QDate date = zone.dateOf(db::Codec<qint64>::decode(row.value(1)));
                            if (keep(date))
                                keptIds.append(db::Codec<qint64>::decode(row.value(0)));
                        });

    // Second pass: the kept rows whole, put back into the order of the first.
    QHash<qint64, qsizetype> position;
    position.reserve(keptIds.size());
    for (qsizetype i = 0; i < keptIds.size(); ++i)
        position.insert(keptIds.at(i), i);
    QList<MemberData> rows;
    rows.reserve(keptIds.size());
    for (qsizetype start = 0; start < keptIds.size(); start += kIdsPerRead)
        rows += database.select(m).where(m.id.isIn(keptIds.mid(start, kIdsPerRead))).get();
    std::sort(rows.begin(), rows.end(),
              [&](const MemberData& a, const MemberData& b) { return position.value(a.id) < position.value(b.id); });
    return rows;
}

QDate anniversaryInYear(const QDate& date, int year)
{
    const QDate sameDay(year, date.month(), date.day());
    if (sameDay.isValid())
        return sameDay;
    // Only 29 February can be missing from a year.
    return QDate(year, 3, 1);
}

QDateTime startOfLocalDay(const QDate& date)
{
    return date.startOfDay();
}

} // namespace tavrel
