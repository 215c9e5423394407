// The position history: entries per member and type, newest first, a period whose end
// lies before its start refused, deletion reported.

#include "committee_test_support.h"
#include "core/exceptions.h"
#include "data/database/tables/position_history_table.h"
#include "domain/committees/position_history_service.h"

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// Fixture with a PositionHistoryService that, unlike the committee services, takes only the
// database. `board` is the type string the tests query by.
class PositionHistory : public CommitteeTest {
protected:
    PositionHistoryService history{db.database()};
    const QString board = QStringLiteral("board");
};

// Positions in the order the service returned them, so list comparisons also check the sort.
QStringList titles(const QList<PositionHistoryData>& entries)
{
    QStringList result;
    for (const PositionHistoryData& entry : entries)
        result << entry.position;
    return result;
}

TEST_F(PositionHistory, EntriesOfOneMemberAndTypeNewestStartFirst)
{
    // Member "1", 2010 to 2014, with no notes.
    history.addHistoryEntry(QStringLiteral("1"), board, QStringLiteral("Beisitz"), on(2010, 1, 1), on(2014, 1, 1),
                            std::nullopt);
    history.addHistoryEntry(QStringLiteral("1"), board, QStringLiteral("Vorsitz"), on(2018, 6, 1), std::nullopt,
                            QStringLiteral("gewählt"));
    history.addHistoryEntry(QStringLiteral("1"), board, QStringLiteral("Kasse"), on(2014, 1, 1), on(2018, 6, 1),
                            QStringLiteral(" "));
    // Same type but another member, so it must not appear in member 1's list.
    history.addHistoryEntry(QStringLiteral("2"), board, QStringLiteral("Andere"), on(2019, 1, 1), std::nullopt,
                            std::nullopt);
    // Same member but type "other", so the board query leaves it out.
    history.addHistoryEntry(QStringLiteral("1"), QStringLiteral("other"), QStringLiteral("Fremd"), on(2020, 1, 1),
                            std::nullopt, std::nullopt);

    // Sorted by start date, newest first: 2018, 2014, 2010.
    const auto entries = history.getHistoryByType(QStringLiteral("1"), board);
    EXPECT_EQ(titles(entries), (QStringList{QStringLiteral("Vorsitz"), QStringLiteral("Kasse"),
                                            QStringLiteral("Beisitz")}));
    EXPECT_FALSE(entries[0].endDate);
    EXPECT_EQ(entries[0].notes, QStringLiteral("gewählt"));
    EXPECT_EQ(entries[1].notes, QStringLiteral(" "));
    EXPECT_FALSE(entries[2].notes);

    // The first delete reports true. Repeating it on the same id reports false because the row is
    // already gone.
    EXPECT_TRUE(history.deleteHistoryEntry(entries[1].id));
    EXPECT_FALSE(history.deleteHistoryEntry(entries[1].id));
    EXPECT_EQ(titles(history.getHistoryByType(QStringLiteral("1"), board)),
              (QStringList{QStringLiteral("Vorsitz"), QStringLiteral("Beisitz")}));
}

TEST_F(PositionHistory, AnEndBeforeTheStartIsRefusedAndNothingStored)
{
    try {
        // The end lies one day before the start, so this call must throw AppException. Reaching
        // FAIL() means it was accepted.
        history.addHistoryEntry(QStringLiteral("1"), board, QStringLiteral("Vorsitz"), on(2020, 5, 2),
                                on(2020, 5, 1), std::nullopt);
        FAIL() << "accepted an end before the start";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Das Enddatum darf nicht vor dem Startdatum liegen."));
    }
    // The refused call left the table empty.
    EXPECT_EQ(db->select(db->positionHistory).count(), 0);

    // An end picked for the start day itself (at its midnight) is a valid period.
    history.addHistoryEntry(QStringLiteral("1"), board, QStringLiteral("Vorsitz"), on(2020, 5, 2, 14, 0),
                            on(2020, 5, 2), std::nullopt);
    // A 14:00 start with an end at midnight of the same day is stored, so the check compares days
    // rather than times of day.
    EXPECT_EQ(db->select(db->positionHistory).count(), 1);
}

} // namespace
