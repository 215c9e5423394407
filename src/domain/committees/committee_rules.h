#pragma once

// What the three committee lists (board or faction, auditors, strike leaders) share:
// current rows in ascending sort order, a new row placed after the last current one,
// moving a row by swapping sort orders with its neighbour, the member a row names, and
// the address a group e-mail takes for that member.
//
// Adding and moving read the current sort orders and write in one transaction, so two
// operations started one after the other can never place two rows on the same number
// or swap rows that have moved meanwhile.

#include "core/data_mode.h"
#include "data/database/app_database.h"
#include "data/database/tables/members_table.h"
#include "domain/committees/move_direction.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrel {

// The sort order of a new row: the highest among the current rows, counting from 0,
// plus one (1 for the first row; ended rows do not count). A list that already holds
// the largest number gets it once more, which still puts the new row last.
qint64 nextSortOrder(const QList<qint64>& currentOrders);

// The places of a moved row and of its neighbour in the list of current rows (ids in
// list order): the row before it when moving up, the one after it when moving down.
// None when the row is not in the list or already at that end.
struct NeighbourSwap {
    int moved = 0;
    int neighbour = 0;
};
std::optional<NeighbourSwap> neighbourSwap(const QList<qint64>& orderedIds, qint64 id, MoveDirection direction);

// The longest office a board or faction member may hold ("Position", "Funktion"); the
// position fields stop there. A holder need not have one: an empty position is allowed.
inline constexpr int kMaxPositionLength = 200;
// Why a position may not be stored (German): longer than the field, a line break or a
// NUL in it; or nothing.
std::optional<QString> positionProblem(const QString& position);
// Throws positionProblem as an AppException.
void checkPosition(const QString& position);

// First name, a blank and last name, as stored.
QString memberFullName(const MemberData& member);

// The address a committee writes to: the AIH address, else the private one. An empty
// AIH address is still the one chosen, so it yields no address; so does no member.
std::optional<QString> committeeEmailOf(const std::optional<MemberData>& member);

// The addresses of a committee's entries (anything with a `member` field) in list
// order, duplicates kept.
template <typename Entry>
QStringList committeeEmails(const QList<Entry>& entries)
{
    QStringList addresses;
    for (const Entry& entry : entries)
        if (const std::optional<QString> address = committeeEmailOf(entry.member))
            addresses << *address;
    return addresses;
}

// The member rows with these numbers, by number. With a data mode, only that mode's
// rows; without one, any mode's, the local group's row first where a number exists in
// both (the committees without data mode belong to the local group).
QHash<QString, MemberData> membersByNumber(AppDatabase& database, const QStringList& memberIds,
                                           std::optional<DataMode> dataMode);

// The member rows named by committee rows (anything with a `memberId`), as above.
template <typename Row>
QHash<QString, MemberData> membersOfRows(AppDatabase& database, const QList<Row>& rows,
                                         std::optional<DataMode> dataMode)
{
    QStringList numbers;
    for (const Row& row : rows)
        numbers << row.memberId;
    return membersByNumber(database, numbers, dataMode);
}

// The member with that number, or none.
inline std::optional<MemberData> memberNamed(const QHash<QString, MemberData>& members, const QString& memberId)
{
    const auto found = members.constFind(memberId);
    return found == members.cend() ? std::nullopt : std::optional<MemberData>(*found);
}

namespace committee {

// The current rows of a committee table (`current` selects them) in list order: by
// sort order, equal numbers by age.
template <typename Table>
QList<typename Table::Record> currentRows(AppDatabase& database, const Table& table, const db::Expr& current)
{
    return database.select(table).where(current).orderBy({table.sortOrder.asc(), table.id.asc()}).get();
}

// Writes the present values of `changes` into the row `id`; no such row changes nothing.
template <typename Table>
void updateRow(AppDatabase& database, const Table& table, qint64 id, const typename Table::Changes& changes)
{
    database.update(table).where(table.id.equals(id)).write(changes);
}

// Inserts `row` after the last current row, in one transaction with the read of the
// current sort orders. Returns the new row's id.
template <typename Table>
qint64 appendRow(AppDatabase& database, const Table& table, const db::Expr& current, typename Table::Changes row)
{
    return database.transaction([&] {
        QList<qint64> orders;
        for (const auto& existing : currentRows(database, table, current))
            orders << existing.sortOrder;
        row.sortOrder = nextSortOrder(orders);
        return database.insert(table, row);
    });
}

// Swaps the sort orders of the current row `id` and its neighbour, in one transaction
// with the read of the list. Returns false (and writes nothing) when the row is not
// current or already at that end.
template <typename Table>
bool moveRow(AppDatabase& database, const Table& table, const db::Expr& current, qint64 id, MoveDirection direction)
{
    return database.transaction([&] {
        const auto rows = currentRows(database, table, current);
        QList<qint64> ids;
        for (const auto& row : rows)
            ids << row.id;
        const std::optional<NeighbourSwap> swap = neighbourSwap(ids, id, direction);
        if (!swap)
            return false;
        const auto& moved = rows[swap->moved];
        const auto& neighbour = rows[swap->neighbour];
        typename Table::Changes movedOrder;
        movedOrder.sortOrder = neighbour.sortOrder;
        database.update(table).where(table.id.equals(moved.id)).write(movedOrder);
        typename Table::Changes neighbourOrder;
        neighbourOrder.sortOrder = moved.sortOrder;
        database.update(table).where(table.id.equals(neighbour.id)).write(neighbourOrder);
        return true;
    });
}

} // namespace committee

} // namespace tavrel
