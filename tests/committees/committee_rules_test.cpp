// The rules the three committee lists share: where a new row goes, how rows move, which
// address a group e-mail takes, the name shown for a member that is gone, and that
// adding from several threads at once never gives two rows the same place.

#include "committee_test_support.h"
#include "core/data_mode.h"
#include "core/exceptions.h"
#include "data/database/tables/auditors_table.h"
#include "data/database/tables/board_members_table.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/strike_leaders_table.h"
#include "domain/committees/committee_rules.h"
#include "domain/committees/move_direction.h"
#include "domain/dashboard/dashboard_service.h"
#include "support/line_breaks.h"

#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <limits>
#include <utility>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// --- The rules alone --------------------------------------------------------------

constexpr qint64 kLargestOrder = std::numeric_limits<qint64>::max();

// One nextSortOrder case: the current orders and the order expected for the next row.
struct NextOrderCase {
    std::string name;
    QList<qint64> current;
    qint64 next;
};

class NextSortOrder : public ::testing::TestWithParam<NextOrderCase> {};

// Taken from the cases: {3, 7} gives 8, keeping the gap; {0, 0} gives 1; {-4} gives 1; and {5, 2,
// 9, 1} gives 10.
TEST_P(NextSortOrder, IsTheHighestCurrentPlusOne)
{
    EXPECT_EQ(nextSortOrder(GetParam().current), GetParam().next);
}

// The last two cases pin the top of the range. Max minus 1 gives max, and a list holding max gives
// max again, not a wrapped negative number.
INSTANTIATE_TEST_SUITE_P(Cases, NextSortOrder,
                         ::testing::Values(NextOrderCase{"EmptyListStartsAtOne", {}, 1},
                                           NextOrderCase{"GapsAreKept", {3, 7}, 8},
                                           NextOrderCase{"DefaultZero", {0, 0}, 1},
                                           NextOrderCase{"NegativeNeverCounts", {-4}, 1},
                                           NextOrderCase{"UnsortedInput", {5, 2, 9, 1}, 10},
                                           NextOrderCase{"UpToTheLargestNumber", {kLargestOrder - 1}, kLargestOrder},
                                           // No number after it: the largest, not a wrap to the smallest.
                                           NextOrderCase{"TheLargestNumberHasNoNext", {3, kLargestOrder}, kLargestOrder}),
                         CommitteeCaseName());

// The expected swap holds positions in ids, not row ids. nullopt means no move happens.
struct SwapCase {
    std::string name;
    QList<qint64> ids;
    qint64 id;
    MoveDirection direction;
    std::optional<std::pair<int, int>> swap; // (moved, neighbour)
};

class NeighbourSwapRule : public ::testing::TestWithParam<SwapCase> {};

// The has_value check is asserted first, so swap and c.swap are dereferenced only when both hold a
// value.
TEST_P(NeighbourSwapRule, FindsTheNeighbourInsideTheList)
{
    const SwapCase& c = GetParam();
    // Example: ids {10, 20, 30}, id 20, up gives moved 1 and neighbour 0. Id 10 up, id 30 down, a
    // single row, or an id missing from the list all give nullopt.
    const std::optional<NeighbourSwap> swap = neighbourSwap(c.ids, c.id, c.direction);
    ASSERT_EQ(swap.has_value(), c.swap.has_value());
    if (swap) {
        EXPECT_EQ(swap->moved, c.swap->first);
        EXPECT_EQ(swap->neighbour, c.swap->second);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NeighbourSwapRule,
    ::testing::Values(SwapCase{"FirstUpDoesNothing", {10, 20, 30}, 10, MoveDirection::up, std::nullopt},
                      SwapCase{"LastDownDoesNothing", {10, 20, 30}, 30, MoveDirection::down, std::nullopt},
                      SwapCase{"MiddleUpSwapsWithThePrevious", {10, 20, 30}, 20, MoveDirection::up, std::pair{1, 0}},
                      SwapCase{"MiddleDownSwapsWithTheNext", {10, 20, 30}, 20, MoveDirection::down, std::pair{1, 2}},
                      SwapCase{"SingleRowStays", {10}, 10, MoveDirection::down, std::nullopt},
                      SwapCase{"RowNotInTheList", {10, 20}, 99, MoveDirection::up, std::nullopt}),
    CommitteeCaseName());

// --- The same rules through each committee's service --------------------------------

// One committee list as the tests drive it.
struct Committee {
    std::string name;
    // Adds a row for the given member number and returns the new row's id.
    std::function<qint64(CommitteeTest&, const QString&)> add;
    std::function<void(CommitteeTest&, qint64)> remove;
    std::function<void(CommitteeTest&, qint64, MoveDirection)> move;
    // (row id, sort order) of the current rows in list order.
    std::function<QList<std::pair<qint64, qint64>>(CommitteeTest&)> rows;
    std::function<QStringList(CommitteeTest&)> emails;
    std::function<QStringList(CommitteeTest&)> names;
};

// Lets gtest print a Committee parameter by its name instead of its bytes.
void PrintTo(const Committee& committee, std::ostream* os)
{
    *os << committee.name;
}

// row is a pointer to the data member inside each entry that holds the stored row. For example,
// &AuditorWithDetails::auditor yields (auditor.id, auditor.sortOrder) for each entry.
template <typename Entry, typename Row>
QList<std::pair<qint64, qint64>> idsAndOrders(const QList<Entry>& entries, Row Entry::*row)
{
    QList<std::pair<qint64, qint64>> result;
    for (const Entry& entry : entries)
        result.append({(entry.*row).id, (entry.*row).sortOrder});
    return result;
}

template <typename Entry>
QStringList namesOf(const QList<Entry>& entries)
{
    QStringList names;
    for (const Entry& entry : entries)
        names << entry.displayName();
    return names;
}

// Always writes to the local group's board with position "Beisitz" and the clock's time. rows and
// names read the list without a mode, which the board test shows is the local group's.
const Committee kBoard{
    "Board",
    [](CommitteeTest& t, const QString& id) {
        return t.board.addBoardMember(DataMode::localGroup, id, QStringLiteral("Beisitz"), t.clock.now());
    },
    [](CommitteeTest& t, qint64 id) { t.board.removeBoardMember(id); },
    [](CommitteeTest& t, qint64 id, MoveDirection direction) { t.board.reorderBoardMember(id, direction, DataMode::localGroup); },
    [](CommitteeTest& t) {
        return idsAndOrders(t.board.getActiveBoardMembersWithDetails(), &BoardMemberWithDetails::boardMember);
    },
    [](CommitteeTest& t) { return t.board.getAllBoardEmails(DataMode::localGroup); },
    [](CommitteeTest& t) { return namesOf(t.board.getActiveBoardMembersWithDetails()); },
};

// Each auditor is elected at the clock's current time.
const Committee kAuditors{
    "Auditors",
    [](CommitteeTest& t, const QString& id) { return t.auditors.addAuditor(t.clock.now(), id); },
    [](CommitteeTest& t, qint64 id) { t.auditors.removeAuditor(id); },
    [](CommitteeTest& t, qint64 id, MoveDirection direction) { t.auditors.reorderAuditor(id, direction); },
    [](CommitteeTest& t) { return idsAndOrders(t.auditors.getActiveAuditorsWithDetails(), &AuditorWithDetails::auditor); },
    [](CommitteeTest& t) { return t.auditors.getAllAuditorEmails(); },
    [](CommitteeTest& t) { return namesOf(t.auditors.getActiveAuditorsWithDetails()); },
};

// Strike leaders are added without notes. Their address list comes from getStrikeLeaderEmails.
const Committee kStrikeLeaders{
    "StrikeLeaders",
    [](CommitteeTest& t, const QString& id) { return t.strikeLeaders.addStrikeLeader(id, std::nullopt); },
    [](CommitteeTest& t, qint64 id) { t.strikeLeaders.removeStrikeLeader(id); },
    [](CommitteeTest& t, qint64 id, MoveDirection direction) { t.strikeLeaders.reorderStrikeLeader(id, direction); },
    [](CommitteeTest& t) {
        return idsAndOrders(t.strikeLeaders.getActiveStrikeLeaders(), &StrikeLeaderWithDetails::strikeLeader);
    },
    [](CommitteeTest& t) { return t.strikeLeaders.getStrikeLeaderEmails(); },
    [](CommitteeTest& t) { return namesOf(t.strikeLeaders.getActiveStrikeLeaders()); },
};

// The shared committee fixture, run once for each Committee value. orders and ids project rows
// into one column each, in list order.
class EachCommittee : public CommitteeTest, public ::testing::WithParamInterface<Committee> {
protected:
    QList<qint64> orders()
    {
        QList<qint64> result;
        for (const auto& [id, order] : GetParam().rows(*this))
            result << order;
        return result;
    }
    QList<qint64> ids()
    {
        QList<qint64> result;
        for (const auto& [id, order] : GetParam().rows(*this))
            result << id;
        return result;
    }
};

// A new list starts empty with no addresses. Three adds give orders 1, 2 and 3.
TEST_P(EachCommittee, NewRowsFollowTheHighestCurrentRow)
{
    const Committee& c = GetParam();
    EXPECT_TRUE(c.rows(*this).isEmpty());
    EXPECT_TRUE(c.emails(*this).isEmpty());
    const qint64 a = c.add(*this, QStringLiteral("1"));
    c.add(*this, QStringLiteral("2"));
    const qint64 third = c.add(*this, QStringLiteral("3"));
    EXPECT_EQ(orders(), (QList<qint64>{1, 2, 3}));

    // The ended row with the highest number no longer counts: its number comes again.
    c.remove(*this, third);
    // Row 3 was ended, so the highest current order is 2 and the new row gets 3 again. It is
    // listed last.
    const qint64 fourth = c.add(*this, QStringLiteral("4"));
    EXPECT_EQ(orders(), (QList<qint64>{1, 2, 3}));
    EXPECT_EQ(ids().last(), fourth);

    // The same member can be added while current: listed twice.
    c.add(*this, QStringLiteral("1"));
    // Adding member 1 again creates a new row with a new id. a still appears once, and there are
    // four rows.
    EXPECT_EQ(ids().count(a), 1);
    EXPECT_EQ(c.rows(*this).size(), 4);
}

// A row stored with the largest number (an earlier import took any): the next row
// added still comes last instead of first.
TEST_P(EachCommittee, ARowAddedAfterTheLargestNumberComesLast)
{
    // Every committee table is set to the largest order. Only the tested committee's table has a
    // row, so the other two updates match nothing.
    const Committee& c = GetParam();
    const qint64 first = c.add(*this, QStringLiteral("1"));
    for (const char* table : {"board_members", "auditors", "strike_leaders"})
        db->customStatement(QStringLiteral("UPDATE %1 SET sort_order = %2").arg(QString::fromLatin1(table)).arg(kLargestOrder));
    // The new row also gets the largest order, since nextSortOrder does not wrap. It is still
    // listed after first.
    const qint64 second = c.add(*this, QStringLiteral("2"));
    EXPECT_EQ(ids(), (QList<qint64>{first, second}));
    EXPECT_EQ(orders(), (QList<qint64>{kLargestOrder, kLargestOrder}));
}

TEST_P(EachCommittee, MovingSwapsNeighboursAndStopsAtTheEnds)
{
    const Committee& c = GetParam();
    const qint64 a = c.add(*this, QStringLiteral("1"));
    const qint64 b = c.add(*this, QStringLiteral("2"));
    const qint64 x = c.add(*this, QStringLiteral("3"));
    const auto before = c.rows(*this);

    // Moving the top row up or the bottom row down changes nothing, ids and orders included.
    c.move(*this, a, MoveDirection::up);
    c.move(*this, x, MoveDirection::down);
    EXPECT_EQ(c.rows(*this), before);

    // Moving b up swaps the sort orders of b and a: b takes 1 and a takes 2. Moving b back down
    // restores the original rows.
    c.move(*this, b, MoveDirection::up);
    EXPECT_EQ(c.rows(*this), (QList<std::pair<qint64, qint64>>{{b, 1}, {a, 2}, {x, 3}}));
    c.move(*this, b, MoveDirection::down);
    EXPECT_EQ(c.rows(*this), before);

    // An ended row is no longer reachable, and its neighbours do not move.
    c.remove(*this, x);
    // x was ended, so moving it finds no row in the list. a and b keep their places.
    c.move(*this, x, MoveDirection::up);
    EXPECT_EQ(ids(), (QList<qint64>{a, b}));
}

TEST_P(EachCommittee, RowsOfAMissingMemberStayListedWithoutAddress)
{
    const Committee& c = GetParam();
    addMember(QStringLiteral("1"), QStringLiteral("Anna"), QStringLiteral("Adler"));
    c.add(*this, QStringLiteral("1"));
    c.add(*this, QStringLiteral("4711"));
    // The name shown for a missing member differs by committee: strike leaders show "Unbekannt
    // (4711)", the other two "4711 (Nicht gefunden)".
    const QString missing = c.name == "StrikeLeaders" ? QStringLiteral("Unbekannt (4711)")
                                                      : QStringLiteral("4711 (Nicht gefunden)");
    EXPECT_EQ(c.names(*this), (QStringList{QStringLiteral("Anna Adler"), missing}));
    EXPECT_TRUE(c.emails(*this).isEmpty());
}

// A member number with a line break (a member kept from an earlier version's import)
// is put on no list: the lists' backup must import, and it holds member numbers as one
// line.
TEST_P(EachCommittee, AMemberNumberWithALineBreakIsRefused)
{
    // Every kind of line break from lineBreaks must throw an AppException with memberNumberReason
    // for that kind. No row may be stored.
    const Committee& c = GetParam();
    for (const LineBreak& kind : lineBreaks()) {
        try {
            c.add(*this, numberWith(kind));
            ADD_FAILURE() << "added: " << kind.name;
        } catch (const AppException& e) {
            EXPECT_EQ(e.message(), memberNumberReason(kind)) << kind.name;
        }
    }
    EXPECT_TRUE(c.rows(*this).isEmpty());
}

// One member's two addresses, each optional, and the group address list expected for that member.
struct EmailCase {
    std::string name;
    std::optional<QString> aih;
    std::optional<QString> privateMail;
    QStringList expected;
};

// The aih address is used when present. The private one is used only when aih is nullopt. An empty
// aih is not replaced, so there is no address, and an empty private address is dropped.
const EmailCase kEmailCases[] = {
    {"AihWins", QStringLiteral("a@aih.de"), QStringLiteral("a@privat.de"), {QStringLiteral("a@aih.de")}},
    {"PrivateWhenNoAih", std::nullopt, QStringLiteral("a@privat.de"), {QStringLiteral("a@privat.de")}},
    {"EmptyAihIsNotReplaced", QStringLiteral(""), QStringLiteral("a@privat.de"), {}},
    {"EmptyPrivateIsDropped", std::nullopt, QStringLiteral(""), {}},
    {"NoAddress", std::nullopt, std::nullopt, {}},
};

TEST_P(EachCommittee, GroupAddressesFollowTheFallbacks)
{
    const Committee& c = GetParam();
    for (const EmailCase& e : kEmailCases) {
        SCOPED_TRACE(e.name);
        // Each case clears the members and ends its row before the next one starts. Every case
        // therefore begins with no current rows.
        db->deleteFrom(db->members).go();
        addMember(QStringLiteral("1"), QStringLiteral("Anna"), QStringLiteral("Adler"), QStringLiteral("og"), e.aih,
                  e.privateMail);
        const qint64 id = c.add(*this, QStringLiteral("1"));
        EXPECT_EQ(c.emails(*this), e.expected);
        c.remove(*this, id);
    }
    // Two rows with the same address give it twice, in list order.
    addMember(QStringLiteral("2"), QStringLiteral("Berta"), QStringLiteral("Bär"), QStringLiteral("og"),
              std::nullopt, QStringLiteral("b@privat.de"));
    c.add(*this, QStringLiteral("2"));
    c.add(*this, QStringLiteral("2"));
    EXPECT_EQ(c.emails(*this), (QStringList{QStringLiteral("b@privat.de"), QStringLiteral("b@privat.de")}));
}

// Four workers each add ten rows, with member numbers worker*100+i (worker 2, row 3 gives "203").
// The 40 orders must be exactly 1 to 40, with no order used twice and none skipped.
TEST_P(EachCommittee, AddsFromSeveralThreadsNeverShareAPlace)
{
    const Committee& c = GetParam();
    QList<QFuture<void>> workers;
    for (int worker = 0; worker < 4; ++worker) {
        workers << QtConcurrent::run([this, &c, worker] {
            for (int i = 0; i < 10; ++i)
                c.add(*this, QString::number(worker * 100 + i));
        });
    }
    for (QFuture<void>& w : workers)
        w.waitForFinished();
    QList<qint64> expected;
    for (qint64 order = 1; order <= 40; ++order)
        expected << order;
    EXPECT_EQ(orders(), expected);
}

// Runs every EachCommittee test against the board, the auditors and the strike leaders.
INSTANTIATE_TEST_SUITE_P(Committees, EachCommittee, ::testing::Values(kBoard, kAuditors, kStrikeLeaders),
                         CommitteeCaseName());

// --- Strike leaders need both marks ------------------------------------------------

TEST_F(CommitteeTest, AStrikeLeaderWithoutActiveMarkIsNeitherListedNorCounted)
{
    // Inserted directly with isActive false and order 5. The service must ignore this row when
    // listing, numbering and moving.
    StrikeLeaderChanges inactive = StrikeLeaderChanges::insert(QStringLiteral("9"));
    inactive.isActive = false;
    inactive.sortOrder = 5;
    const qint64 hidden = db->insert(db->strikeLeaders, inactive);
    const qint64 shown = strikeLeaders.addStrikeLeader(QStringLiteral("1"), QStringLiteral("Notiz"));

    const auto list = strikeLeaders.getActiveStrikeLeaders();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].strikeLeader.id, shown);
    // The listed row gets order 1, so the hidden row's order 5 was not counted.
    EXPECT_EQ(list[0].strikeLeader.sortOrder, 1);
    strikeLeaders.reorderStrikeLeader(hidden, MoveDirection::down);
    // Moving the hidden row does nothing, and its order stays 5.
    EXPECT_EQ(db->select(db->strikeLeaders).where(db->strikeLeaders.id.equals(hidden)).getSingle().sortOrder, 5);

    // The dashboard's tile counts what the list shows.
    EXPECT_EQ(DashboardService(db.database(), clock).strikeLeadersCount(), 1);
}

TEST_F(CommitteeTest, RemovalEndsTheTermNowAndKeepsTheRest)
{
    const qint64 holder = board.addBoardMember(DataMode::localGroup, QStringLiteral("1"), QStringLiteral("Vorsitz"),
                                               on(2020, 1, 1));
    const qint64 auditor = auditors.addAuditor(on(2021, 1, 1), QStringLiteral("2"));
    const qint64 leader = strikeLeaders.addStrikeLeader(QStringLiteral("3"), QStringLiteral("Halle 4"));
    const BoardMemberData boardBefore = db->select(db->boardMembers).getSingle();
    const AuditorData auditorBefore = db->select(db->auditors).getSingle();
    clock.advanceSecs(3600);
    // Board and auditor removals set endDate and leave updatedAt, sort order and isActive as they
    // were. Strike-leader removal also sets updatedAt, clears isActive and keeps the notes.
    board.removeBoardMember(holder);
    auditors.removeAuditor(auditor);
    strikeLeaders.removeStrikeLeader(leader);

    const BoardMemberData ended = db->select(db->boardMembers).getSingle();
    EXPECT_EQ(ended.endDate, clock.now());
    EXPECT_EQ(ended.updatedAt, boardBefore.updatedAt);
    EXPECT_EQ(ended.sortOrder, 1);
    EXPECT_TRUE(ended.isActive);
    const AuditorData endedAuditor = db->select(db->auditors).getSingle();
    EXPECT_EQ(endedAuditor.endDate, clock.now());
    EXPECT_EQ(endedAuditor.updatedAt, auditorBefore.updatedAt);
    const StrikeLeaderData endedLeader = db->select(db->strikeLeaders).getSingle();
    EXPECT_EQ(endedLeader.endDate, clock.now());
    EXPECT_EQ(endedLeader.updatedAt, clock.now());
    EXPECT_FALSE(endedLeader.isActive);
    EXPECT_EQ(endedLeader.notes, QStringLiteral("Halle 4"));

    // After the removals every dashboard count is 0, so ended rows are not counted.
    DashboardService counts(db.database(), clock);
    EXPECT_EQ(counts.boardMembersCount(DataMode::localGroup), 0);
    EXPECT_EQ(counts.auditorsCount(), 0);
    EXPECT_EQ(counts.strikeLeadersCount(), 0);
}

} // namespace
