/*
 * Shared rules and helpers for the committee services. They cover position validation, the sort
 * order for a new row, neighbour lookup for reordering, display names, the committee address of a
 * member and a batch lookup of members by number.
 */
#include "domain/committees/committee_rules.h"

#include "core/exceptions.h"
#include "core/utils/person_name.h"
#include "data/database/tables/members_table.h"
#include "domain/common/list_order.h"
#include "domain/common/text_rules.h"

#include <algorithm>

namespace tavrel {

std::optional<QString> positionProblem(const QString& position)
{
    return textRuleProblem(position, {QStringLiteral("Die Position"), TextLines::one, kMaxPositionLength});
}

void checkPosition(const QString& position)
{
    if (const std::optional<QString> problem = positionProblem(position))
        throw AppException(*problem);
}

qint64 nextSortOrder(const QList<qint64>& currentOrders)
{
    // Because the search starts at 0, an empty list, or one holding only negative orders, yields
    // sortOrderAfter(0).
    qint64 highest = 0;
    for (qint64 order : currentOrders)
        highest = std::max(highest, order);
    return sortOrderAfter(highest);
}

std::optional<NeighbourSwap> neighbourSwap(const QList<qint64>& orderedIds, qint64 id, MoveDirection direction)
{
    // Returns list indexes, not ids. For ids [7, 3, 9], moving 3 up gives {1, 0}; moving 7 up or 9
    // down, or passing an id not in the list, gives none.
    const int index = static_cast<int>(orderedIds.indexOf(id));
    if (index < 0)
        return std::nullopt;
    const int neighbour = direction == MoveDirection::up ? index - 1 : index + 1;
    if (neighbour < 0 || neighbour >= orderedIds.size())
        return std::nullopt;
    return NeighbourSwap{index, neighbour};
}

QString memberFullName(const MemberData& member)
{
    return nameFirstLast(member.firstName, member.lastName);
}

std::optional<QString> committeeEmailOf(const std::optional<MemberData>& member)
{
    if (!member)
        return std::nullopt;
    // The AIH address is chosen whenever it is set, and the private address only when AIH is
    // absent. If the chosen address is empty, the result is none.
    const std::optional<QString>& address = member->emailAih ? member->emailAih : member->emailPrivate;
    if (!address || address->isEmpty())
        return std::nullopt;
    return address;
}

QHash<QString, MemberData> membersByNumber(AppDatabase& database, const QStringList& memberIds,
                                           std::optional<DataMode> dataMode)
{
    QHash<QString, MemberData> byNumber;
    // An empty list of numbers returns at once, without running a query.
    if (memberIds.isEmpty())
        return byNumber;
    const auto& m = database.members;
    auto query = database.select(m).where(m.memberId.isIn(memberIds));
    if (dataMode)
        query.where(m.dataMode.equals(dataMode->storedText()));
    // "og" sorts after "lf": descending puts the local group's row first.
    const QList<MemberData> rows = query.orderBy({m.dataMode.desc(), m.id.asc()}).get();
    // Only the first row for each number is kept. With this ordering the og row wins over the lf
    // row, and within one mode the lowest id wins.
    for (const MemberData& row : rows)
        if (!byNumber.contains(row.memberId))
            byNumber.insert(row.memberId, row);
    return byNumber;
}

} // namespace tavrel
