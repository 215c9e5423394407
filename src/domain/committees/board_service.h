#pragma once

// The board of the local group ("og") and the faction of the election unit ("lf"): one
// list of office holders per data mode in the table board_members. A holder is current
// while its end date is empty; ending a term keeps the row.

#include "core/clock.h"
#include "core/data_mode.h"
#include "data/database/tables/board_members_table.h"
#include "data/database/tables/members_table.h"
#include "domain/committees/move_direction.h"
#include "domain/common/database_service.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tavrel {

// One current holder with the member row of the same number in the same data mode, or
// none when no such member exists (for instance after a re-import).
struct BoardMemberWithDetails {
    BoardMemberData boardMember;
    std::optional<MemberData> member;

    // First and last name; without a member the number and " (Nicht gefunden)".
    QString displayName() const;
};

class BoardService : public DatabaseService {
public:
    explicit BoardService(std::shared_ptr<AppDatabase> database, const Clock& clock = defaultClock());

    // The current holders of the mode in list order, each with its member.
    QList<BoardMemberWithDetails> getActiveBoardMembersWithDetails(DataMode dataMode = DataMode::localGroup) const;
    // Adds a current holder after the last one; the position is stored as given (empty
    // allowed; one that positionProblem names is refused with an AppException), as is a
    // member number that checkMemberNumber refuses. Neither whether the number is a
    // member's nor a second current row of the member is checked.
    qint64 addBoardMember(DataMode dataMode, const QString& memberId, const QString& position,
                          const QDateTime& startDate) const;
    // Sets the position (refused as by addBoardMember) and, when given, the start date
    // (a date the user did not change is not written), and the change time.
    void updateBoardMember(qint64 id, const QString& position, const std::optional<QDateTime>& startDate) const;
    // Ends the term now; the row stays with its sort order.
    void removeBoardMember(qint64 id) const;
    // Swaps the holder with its neighbour among the current holders of the mode; nothing
    // at the ends or for a row that is not current.
    void reorderBoardMember(qint64 id, MoveDirection direction, DataMode dataMode) const;
    // The addresses of the current holders (AIH, else private), in list order.
    QStringList getAllBoardEmails(DataMode dataMode) const;

    // The condition of the current holders of a mode, shared with the dashboard's count.
    static db::Expr currentCondition(const BoardMembersTable& table, DataMode dataMode);

private:
    const Clock& m_clock;
};

} // namespace tavrel
