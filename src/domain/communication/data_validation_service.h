#pragma once

// Which members have out-of-date data and which lack family legal protection
// ("Familienrechtsschutz", FamRS): the rules, and the members of a data mode that they
// pick out.

#include "core/clock.h"
#include "core/data_mode.h"
#include "data/database/member_list_row.h"
#include "data/database/query.h"
#include "data/database/tables/members_table.h"
#include "domain/common/database_service.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tavrel {

class DataValidationService : public DatabaseService {
public:
    // A member's data count as out of date once its MTE date lies more than this far
    // back: always 365 days of 86,400 seconds, leap days and settings aside.
    static constexpr qint64 kOutdatedAfterSecs = 365LL * 24 * 60 * 60;

    explicit DataValidationService(std::shared_ptr<AppDatabase> database, const Clock& clock = defaultClock());

    // The instant before which an MTE date is out of date at `now`.
    static QDateTime outdatedCutoff(const QDateTime& now);
    // Set and strictly before the cut-off; an MTE date exactly at it is current.
    static bool isOutdated(const std::optional<QDateTime>& mteSince, const QDateTime& now);
    // The same rule as a condition on the members table, for queries and counts.
    static db::Expr outdatedCondition(const MembersTable& members, const QDateTime& now);
    // Absent, or (trimmed, lower-cased) empty, "0" or "nein". Everything else, "ja",
    // "1" or "0.0" among it, counts as present.
    static bool isFamRsMissing(const std::optional<QString>& famRs);
    // Whether the lower-cased contribution group contains any of the words (compared
    // lower-cased); an absent group contains none.
    static bool groupContainsAny(const std::optional<QString>& contributionGroup, const QStringList& words);

    // The active members of the mode with out-of-date data, oldest MTE date first;
    // members whose contribution group contains one of `excludedWords` are left out.
    // "Now" is read once.
    QList<MemberListRow> getOutdatedMembers(DataMode dataMode, const QStringList& excludedWords = {}) const;
    // The active members of the mode without family legal protection, whatever their
    // contribution group.
    QList<MemberListRow> getMembersWithoutFamRs(DataMode dataMode) const;

    // The numbers the two lists show at their defaults, with the excluded contribution
    // groups left out (excluded_groups.h), read without loading whole rows.
    int countMembersWithoutFamRs(DataMode dataMode) const;
    int countOutdatedMembers(DataMode dataMode) const;

private:
    // Members matching `condition` whose `column` value `picks` accepts and whose
    // contribution group is not left out.
    int countShown(const db::Expr& condition, const QString& column,
                   const std::function<bool(const std::optional<QString>&)>& picks) const;

    const Clock& m_clock;
};

} // namespace tavrel
