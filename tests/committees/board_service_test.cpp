// The board and the faction: one list per data mode that never mixes with the other,
// members looked up in the list's own mode, and edits that write only what was given.

#include "committee_test_support.h"
#include "core/data_mode.h"
#include "core/exceptions.h"
#include "data/database/tables/board_members_table.h"
#include "data/database/tables/members_table.h"
#include "domain/committees/committee_rules.h"

#include <functional>
#include <initializer_list>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

using Board = CommitteeTest;

// Member tags. The tests pair og rows with DataMode::localGroup and lf rows with
// DataMode::electionUnit.
const QString og = QStringLiteral("og");
const QString lf = QStringLiteral("lf");

// Collects each entry's position in list order, so that whole lists compare in one expectation.
QStringList positions(const QList<BoardMemberWithDetails>& list)
{
    QStringList result;
    for (const BoardMemberWithDetails& entry : list)
        result << entry.boardMember.position;
    return result;
}

// Member 7 exists under both tags with different names and addresses. Member 8 exists only under
// lf and has no address. Each mode must resolve the number in its own member rows.
TEST_F(Board, TheModesKeepListsMembersAndAddressesApart)
{
    addMember(QStringLiteral("7"), QStringLiteral("Otto"), QStringLiteral("Ortsgruppe"), og, std::nullopt,
              QStringLiteral("otto@og.de"));
    addMember(QStringLiteral("7"), QStringLiteral("Wanda"), QStringLiteral("Wahlbetrieb"), lf, std::nullopt,
              QStringLiteral("wanda@wb.de"));
    addMember(QStringLiteral("8"), QStringLiteral("Nur"), QStringLiteral("Wahlbetrieb"), lf);
    board.addBoardMember(DataMode::localGroup, QStringLiteral("7"), QStringLiteral("Vorsitz"), on(2020, 1, 1));
    board.addBoardMember(DataMode::electionUnit, QStringLiteral("7"), QStringLiteral("Betriebsrat"), on(2021, 1, 1));
    board.addBoardMember(DataMode::localGroup, QStringLiteral("8"), QStringLiteral("Kasse"), on(2022, 1, 1));
    board.addBoardMember(DataMode::electionUnit, QStringLiteral("8"), QString(), on(2022, 1, 1));

    const auto ogList = board.getActiveBoardMembersWithDetails(DataMode::localGroup);
    EXPECT_EQ(positions(ogList), (QStringList{QStringLiteral("Vorsitz"), QStringLiteral("Kasse")}));
    ASSERT_TRUE(ogList[0].member);
    EXPECT_EQ(ogList[0].displayName(), QStringLiteral("Otto Ortsgruppe"));
    // Member 8 exists only in the election unit: not found for the local group's board.
    EXPECT_FALSE(ogList[1].member);
    EXPECT_EQ(ogList[1].displayName(), QStringLiteral("8 (Nicht gefunden)"));
    EXPECT_EQ(board.getAllBoardEmails(DataMode::localGroup), QStringList{QStringLiteral("otto@og.de")});

    const auto lfList = board.getActiveBoardMembersWithDetails(DataMode::electionUnit);
    // An empty position is stored and listed as an empty string.
    EXPECT_EQ(positions(lfList), (QStringList{QStringLiteral("Betriebsrat"), QString()}));
    EXPECT_EQ(lfList[0].displayName(), QStringLiteral("Wanda Wahlbetrieb"));
    EXPECT_EQ(lfList[1].displayName(), QStringLiteral("Nur Wahlbetrieb"));
    EXPECT_EQ(board.getAllBoardEmails(DataMode::electionUnit), QStringList{QStringLiteral("wanda@wb.de")});
    // Each mode numbers its own list.
    EXPECT_EQ(lfList[1].boardMember.sortOrder, 2);

    // Moving inside one mode leaves the other alone; without a mode the list is og's.
    board.reorderBoardMember(lfList[1].boardMember.id, MoveDirection::up, DataMode::localGroup);
    // The election-unit row is moved with localGroup mode, and its own list stays as it was.
    EXPECT_EQ(positions(board.getActiveBoardMembersWithDetails(DataMode::electionUnit)), positions(lfList));
    // With no mode argument, the list returned equals the local group's list.
    EXPECT_EQ(positions(board.getActiveBoardMembersWithDetails()), positions(ogList));
}

// This member row is inactive and in the exit process, yet its name is still resolved for the
// board.
TEST_F(Board, AMemberInTheExitProcessIsStillFound)
{
    MemberChanges leaving = memberRow(QStringLiteral("5"), QStringLiteral("Geht"), QStringLiteral("Gerda"));
    leaving.isInExitProcess = true;
    leaving.isActive = false;
    db->insert(db->members, leaving);
    board.addBoardMember(DataMode::localGroup, QStringLiteral("5"), QStringLiteral("Beisitz"), on(2020, 1, 1));
    EXPECT_EQ(board.getActiveBoardMembersWithDetails(DataMode::localGroup)[0].displayName(), QStringLiteral("Gerda Geht"));
}

TEST_F(Board, EditingWritesPositionAndOnlyAGivenStartDate)
{
    const QDateTime stored = on(1987, 5, 4, 13, 45); // before any date a picker offers
    const qint64 id = board.addBoardMember(DataMode::localGroup, QStringLiteral("1"), QStringLiteral("Kasse"), stored);
    clock.advanceSecs(600);

    // nullopt leaves the stored start date alone, while the position and updatedAt change.
    board.updateBoardMember(id, QStringLiteral("Kassenwart"), std::nullopt);
    BoardMemberData row = db->select(db->boardMembers).getSingle();
    EXPECT_EQ(row.position, QStringLiteral("Kassenwart"));
    EXPECT_EQ(row.startDate, stored);
    EXPECT_EQ(row.updatedAt, clock.now());

    // An empty position is accepted. Editing leaves endDate unset.
    board.updateBoardMember(id, QString(), on(2024, 2, 1));
    row = db->select(db->boardMembers).getSingle();
    EXPECT_EQ(row.position, QString());
    EXPECT_EQ(row.startDate, on(2024, 2, 1));
    EXPECT_FALSE(row.endDate);

    // An id that does not exist changes nothing and is no failure.
    board.updateBoardMember(id + 100, QStringLiteral("x"), std::nullopt);
    // Both calls use an id no row has. They must not throw, and the single row stays as it was.
    board.removeBoardMember(id + 100);
    EXPECT_EQ(db->select(db->boardMembers).getSingle(), row);
}

// A position the board's one-line field cannot show or take is refused, whoever writes
// it, and nothing is stored.
TEST_F(Board, APositionNoFieldWouldTakeIsRefused)
{
    const qint64 id = board.addBoardMember(DataMode::localGroup, QStringLiteral("1"), QStringLiteral("Kasse"), on(2024, 1, 1));
    const BoardMemberData before = db->select(db->boardMembers).getSingle();
    // Three refused kinds: a line break, a NUL character, and a length one past
    // kMaxPositionLength. Each has the exact message expected from the AppException.
    const struct {
        QString position;
        QString message;
    } cases[] = {
        {QStringLiteral("Vor\nsitz"), QStringLiteral("Die Position darf keinen Zeilenumbruch enthalten.")},
        {QStringLiteral("Vor") + QChar(u'\0') + QStringLiteral("sitz"),
         QStringLiteral("Die Position darf kein Nullzeichen (NUL) enthalten.")},
        {QString(kMaxPositionLength + 1, QLatin1Char('p')), QStringLiteral("Die Position darf höchstens 200 Zeichen lang sein.")},
    };
    for (const auto& c : cases) {
        // Each bad position is tried through both add and update, six writes in all. Any write
        // that does not throw is reported as stored.
        for (const std::function<void()>& write : std::initializer_list<std::function<void()>>{
                 [&] { board.addBoardMember(DataMode::localGroup, QStringLiteral("2"), c.position, on(2024, 1, 1)); },
                 [&] { board.updateBoardMember(id, c.position, std::nullopt); }}) {
            try {
                write();
                ADD_FAILURE() << c.message.toStdString() << ": stored";
            } catch (const AppException& e) {
                EXPECT_EQ(e.message(), c.message);
            }
        }
    }
    // After all six attempts the table still holds only the original row, unchanged. So no refused
    // add inserted anything and no refused update wrote anything.
    EXPECT_EQ(db->select(db->boardMembers).getSingle(), before);
}

} // namespace
