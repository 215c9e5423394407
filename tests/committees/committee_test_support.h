#pragma once

// The committee services over a fresh database with a fixed clock, and helpers that
// store members and read what the lists hold.

#include "core/clock.h"
#include "data/database/tables/members_table.h"
#include "domain/committees/auditor_service.h"
#include "domain/committees/board_service.h"
#include "domain/committees/strike_leader_service.h"
#include "support/member_fixture.h"
#include "support/qt_printers.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tavrel::testing {

// Names each case of a table of cases after its `name` field.
struct CommitteeCaseName {
    template <typename P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const
    {
        return info.param.name;
    }
};

inline QDateTime on(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

class CommitteeTest : public ::testing::Test {
public:
    TempDatabase db;
    // Saturday, 15 March 2025, 09:30.
    FixedClock clock{on(2025, 3, 15, 9, 30)};
    BoardService board{db.database(), clock};
    AuditorService auditors{db.database(), clock};
    StrikeLeaderService strikeLeaders{db.database(), clock};

    // Stores a member; `emails` are (AIH, private), each none for an absent column.
    void addMember(const QString& number, const QString& first, const QString& last,
                   const QString& mode = QStringLiteral("og"), std::optional<QString> aih = std::nullopt,
                   std::optional<QString> privateMail = std::nullopt)
    {
        MemberChanges row = memberRow(number, last, first, mode);
        row.emailAih = aih;
        row.emailPrivate = privateMail;
        db->insert(db->members, row);
    }
};

} // namespace tavrel::testing
