#pragma once

// Birthdays of the members of a data mode: today's, a month's grouped by day, and the
// ones of the coming week. Members outside the active, not-exiting members of the
// mode and members without birth date never appear.

#include "core/clock.h"
#include "core/data_mode.h"
#include "data/database/tables/members_table.h"
#include "domain/common/database_service.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>

namespace tavrel {

class BirthdayService : public DatabaseService {
public:
    // How many whole days ahead the upcoming list reaches.
    static constexpr int kUpcomingDays = 7;

    explicit BirthdayService(std::shared_ptr<AppDatabase> database, const Clock& clock = defaultClock());

    // Members whose birth month and day are today's (29 February only on 29 February),
    // passing the member-group filter, in query order.
    QList<MemberData> getTodayBirthdays(DataMode dataMode,
                                        const QString& filter = QStringLiteral("alle")) const;
    // Day of month -> members born in `month` (1..12) who pass the filter; days ascend.
    QMap<int, QList<MemberData>> getMonthlyBirthdays(int month, DataMode dataMode,
                                                     const QString& filter) const;
    // Members whose next birthday is 0 to 7 whole days away, ascending by that date; no
    // group filter. During the day today's birthday is already past; near the end of
    // the year the list reaches into January.
    QList<MemberData> getUpcomingBirthdays(DataMode dataMode) const;

    // The next birthday on or after `now`: local midnight of the birth day in now's year,
    // or in the following year when that midnight lies before `now`. 29 February falls on
    // 1 March in years without it.
    static QDate nextBirthday(const QDate& birthDate, const QDateTime& now);

private:
    const Clock& m_clock;
};

} // namespace tavrel
