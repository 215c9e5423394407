/*
 * Implements BoardService with the same committee helpers as the auditors, but every list is per
 * data mode. currentCondition combines an empty end date with the mode's stored text, new rows
 * store that text, and member rows are looked up in the same mode only. Ended rows are kept in the
 * table but drop out of the current list.
 */
#include "domain/committees/board_service.h"

#include "data/database/tables/board_members_table.h"
#include "data/database/tables/members_table.h"
#include "domain/committees/committee_rules.h"
#include "domain/common/text_rules.h"

namespace tavrel {

QString BoardMemberWithDetails::displayName() const
{
    return member ? memberFullName(*member) : boardMember.memberId + QStringLiteral(" (Nicht gefunden)");
}

BoardService::BoardService(std::shared_ptr<AppDatabase> database, const Clock& clock)
    : DatabaseService(std::move(database)), m_clock(clock)
{
}

db::Expr BoardService::currentCondition(const BoardMembersTable& table, DataMode dataMode)
{
    // Both parts are needed: without the mode test, og and lf holders would share one list and be
    // reordered against each other.
    return table.endDate.isNull() && table.dataMode.equals(dataMode.storedText());
}

QList<BoardMemberWithDetails> BoardService::getActiveBoardMembersWithDetails(DataMode dataMode) const
{
    AppDatabase& db = database();
    const QList<BoardMemberData> rows =
        committee::currentRows(db, db.boardMembers, currentCondition(db.boardMembers, dataMode));
    const QHash<QString, MemberData> members = membersOfRows(db, rows, dataMode);
    QList<BoardMemberWithDetails> result;
    for (const BoardMemberData& row : rows)
        result.append({row, memberNamed(members, row.memberId)});
    return result;
}

qint64 BoardService::addBoardMember(DataMode dataMode, const QString& memberId, const QString& position,
                                    const QDateTime& startDate) const
{
    // The position is checked before the member number, so when both are refused the position's
    // message is the one thrown. In either case nothing is written.
    checkPosition(position);
    checkMemberNumber(memberId);
    AppDatabase& db = database();
    BoardMemberChanges row = BoardMemberChanges::insert(memberId, position, startDate);
    // The stored mode must equal the mode in the condition passed to appendRow. Otherwise the new
    // row would not appear in the list it was appended to.
    row.dataMode = dataMode.storedText();
    return committee::appendRow(db, db.boardMembers, currentCondition(db.boardMembers, dataMode), row);
}

void BoardService::updateBoardMember(qint64 id, const QString& position,
                                     const std::optional<QDateTime>& startDate) const
{
    checkPosition(position);
    AppDatabase& db = database();
    BoardMemberChanges changes;
    changes.position = position;
    if (startDate)
        changes.startDate = *startDate;
    changes.updatedAt = m_clock.now();
    committee::updateRow(db, db.boardMembers, id, changes);
}

void BoardService::removeBoardMember(qint64 id) const
{
    AppDatabase& db = database();
    BoardMemberChanges changes;
    // As in AuditorService, only the end date is written; position, start date and sort order stay
    // as they were.
    changes.endDate = m_clock.now();
    committee::updateRow(db, db.boardMembers, id, changes);
}

void BoardService::reorderBoardMember(qint64 id, MoveDirection direction, DataMode dataMode) const
{
    AppDatabase& db = database();
    committee::moveRow(db, db.boardMembers, currentCondition(db.boardMembers, dataMode), id, direction);
}

QStringList BoardService::getAllBoardEmails(DataMode dataMode) const
{
    return committeeEmails(getActiveBoardMembersWithDetails(dataMode));
}

} // namespace tavrel
