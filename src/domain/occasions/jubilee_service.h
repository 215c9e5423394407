#pragma once

// Membership jubilees: the membership years are whole calendar years since the entry
// date. 25, 40, 50 and every fifth year from 60 on are jubilees; the settings may add
// one extra year and a threshold from which every year is listed.

#include "core/clock.h"
#include "core/data_mode.h"
#include "data/database/tables/members_table.h"
#include "domain/common/database_service.h"

#include <QDate>
#include <QList>
#include <QString>

#include <algorithm>
#include <memory>
#include <optional>

namespace tavrel {

// One member's jubilee in the requested year.
struct JubileeMember {
    MemberData member;
    int years = 0;     // membership years reached in that year (at least 1)
    QDate jubileeDate; // entry day and month in that year; 29 February may become 1 March
};

// A period of jubilee dates, both ends included.
struct JubileeDateRange {
    QDate from;
    QDate to;
    // A new first or last day; the other end follows when the range would turn round.
    JubileeDateRange withFrom(const QDate& day) const { return {day, std::max(to, day)}; }
    JubileeDateRange withTo(const QDate& day) const { return {std::min(from, day), day}; }
    bool operator==(const JubileeDateRange&) const = default;
};

// Which membership years count: the standard jubilees with the settings' extra year and
// all-from threshold, or the standard jubilees alone.
enum class JubileeYears { withSettings, standardOnly };

// What getJubilees selects besides the year.
struct JubileeQuery {
    DataMode dataMode = DataMode::localGroup;
    QString filter = QStringLiteral("alle"); // member-group key
    std::optional<int> month;                // entry month 1..12; none: every month
    JubileeYears years = JubileeYears::withSettings;
};

class JubileeService : public DatabaseService {
public:
    explicit JubileeService(std::shared_ptr<AppDatabase> database, const Clock& clock = defaultClock());

    // The jubilees of `year`, ascending by jubilee date.
    QList<JubileeMember> getJubilees(int year, const JubileeQuery& query = {}) const;
    // The jubilees of the current month of the current year.
    QList<JubileeMember> getCurrentMonthJubilees(DataMode dataMode, const QString& filter) const;
    // The jubilees whose date lies in the range, for each year it touches, ascending.
    QList<JubileeMember> getJubileesInRange(const JubileeDateRange& range, DataMode dataMode,
                                            const QString& filter) const;

    // 25, 40, 50, and 60, 65, 70, ...
    static bool isStandardJubilee(int years);
    // Whether a member with `years` membership years is listed, given the extra year
    // and the all-from threshold (each may be absent).
    static bool isListed(int years, std::optional<int> extraYear, std::optional<int> showAllFromYear);

private:
    struct YearRules {
        std::optional<int> extraYear;
        std::optional<int> showAllFromYear;
    };
    YearRules rulesFor(JubileeYears years) const;
    static bool qualifies(const QDate& entry, int year, const JubileeQuery& query, const YearRules& rules);
    static bool inRange(const QDate& entry, const JubileeDateRange& range, const JubileeQuery& query,
                        const YearRules& rules);
    QList<JubileeMember> collect(const QList<MemberData>& members, int year, const JubileeQuery& query,
                                 const YearRules& rules) const;

    const Clock& m_clock;
};

} // namespace tavrel
