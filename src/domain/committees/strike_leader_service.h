#pragma once

// The local group's strike leaders ("Streikleiter") with free notes. The list has no
// data mode: members are looked up by number in either mode. A strike leader is
// current while the end date is empty and the active flag is set; removal keeps the
// row.

#include "core/clock.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/strike_leaders_table.h"
#include "domain/committees/move_direction.h"
#include "domain/common/database_service.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tavrel {

// One current strike leader with its member (none when the number is not found).
struct StrikeLeaderWithDetails {
    StrikeLeaderData strikeLeader;
    std::optional<MemberData> member;

    // First and last name; without a member "Unbekannt (" + number + ")".
    QString displayName() const;
};

class StrikeLeaderService : public DatabaseService {
public:
    explicit StrikeLeaderService(std::shared_ptr<AppDatabase> database, const Clock& clock = defaultClock());

    QList<StrikeLeaderWithDetails> getActiveStrikeLeaders() const;
    // Adds a strike leader after the last one; returns the new row's id. A member number
    // that checkMemberNumber refuses, and notes that notesRule refuses (a NUL), are refused
    // with an AppException, notes here and below.
    qint64 addStrikeLeader(const QString& memberId, const std::optional<QString>& notes) const;
    // Sets the notes (none clears them) and the change time.
    void updateNotes(qint64 id, const std::optional<QString>& notes) const;
    // Ends the appointment now: end date, active flag off, change time.
    void removeStrikeLeader(qint64 id) const;
    void reorderStrikeLeader(qint64 id, MoveDirection direction) const;
    // The addresses of the current strike leaders (AIH, else private), in list order.
    QStringList getStrikeLeaderEmails() const;

    // The condition of the current strike leaders, shared with the dashboard's count so
    // that the tile counts what the list shows.
    static db::Expr currentCondition(const StrikeLeadersTable& table);

private:
    const Clock& m_clock;
};

} // namespace tavrel
