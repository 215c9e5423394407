/*
 * Manages strike leaders through the shared committee helpers. Reads list the current rows in sort
 * order and join their members by number across either data mode. Writes check notes and member
 * numbers before any database access. Removal only ends the row, so it drops out of the current
 * condition. Reordering and appending rely on that same condition.
 */
#include "domain/committees/strike_leader_service.h"

#include "data/database/tables/members_table.h"
#include "data/database/tables/strike_leaders_table.h"
#include "domain/committees/committee_rules.h"
#include "domain/common/text_rules.h"

namespace tavrel {

QString StrikeLeaderWithDetails::displayName() const
{
    // Without a member, the stored number still appears, in the form "Unbekannt (number)".
    return member ? memberFullName(*member) : QStringLiteral("Unbekannt (") + strikeLeader.memberId + QLatin1Char(')');
}

StrikeLeaderService::StrikeLeaderService(std::shared_ptr<AppDatabase> database, const Clock& clock)
    : DatabaseService(std::move(database)), m_clock(clock)
{
}

db::Expr StrikeLeaderService::currentCondition(const StrikeLeadersTable& table)
{
    // Both parts must hold; a row with an end date or with the flag off is no longer current.
    return table.endDate.isNull() && table.isActive.equals(true);
}

QList<StrikeLeaderWithDetails> StrikeLeaderService::getActiveStrikeLeaders() const
{
    AppDatabase& db = database();
    const QList<StrikeLeaderData> rows =
        committee::currentRows(db, db.strikeLeaders, currentCondition(db.strikeLeaders));
    // No data mode, so a number found in both modes takes the local group's row.
    const QHash<QString, MemberData> members = membersOfRows(db, rows, std::nullopt);
    QList<StrikeLeaderWithDetails> result;
    for (const StrikeLeaderData& row : rows)
        result.append({row, memberNamed(members, row.memberId)});
    return result;
}

qint64 StrikeLeaderService::addStrikeLeader(const QString& memberId, const std::optional<QString>& notes) const
{
    // Both checks throw before the database is used, so refused input stores nothing.
    requireTextRule(notes, notesRule());
    checkMemberNumber(memberId);
    AppDatabase& db = database();
    StrikeLeaderChanges row = StrikeLeaderChanges::insert(memberId);
    row.notes = notes;
    // The sort order is set inside appendRow's transaction, after the last current row.
    return committee::appendRow(db, db.strikeLeaders, currentCondition(db.strikeLeaders), row);
}

void StrikeLeaderService::updateNotes(qint64 id, const std::optional<QString>& notes) const
{
    requireTextRule(notes, notesRule());
    AppDatabase& db = database();
    StrikeLeaderChanges changes;
    changes.notes = notes;
    // Only the notes and the change time are written; an unknown id changes nothing.
    changes.updatedAt = m_clock.now();
    committee::updateRow(db, db.strikeLeaders, id, changes);
}

void StrikeLeaderService::removeStrikeLeader(qint64 id) const
{
    AppDatabase& db = database();
    const QDateTime now = m_clock.now();
    StrikeLeaderChanges changes;
    changes.endDate = now;
    // The row is kept; the end date and the cleared flag each take it out of the current list.
    changes.isActive = false;
    changes.updatedAt = now;
    committee::updateRow(db, db.strikeLeaders, id, changes);
}

void StrikeLeaderService::reorderStrikeLeader(qint64 id, MoveDirection direction) const
{
    AppDatabase& db = database();
    // moveRow's result is dropped: a row that is not current or is already at that end stays where
    // it is.
    committee::moveRow(db, db.strikeLeaders, currentCondition(db.strikeLeaders), id, direction);
}

QStringList StrikeLeaderService::getStrikeLeaderEmails() const
{
    // Each call reloads the rows and members; leaders without a found member or an address give no
    // entry.
    return committeeEmails(getActiveStrikeLeaders());
}

} // namespace tavrel
