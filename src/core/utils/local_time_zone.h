#pragma once

#include <QDate>
#include <QtGlobal>

#include <optional>

namespace tavrel {

// The process's local time zone, looked up once when an object is made (at the start of
// an import or a load): from then on each conversion asks the C library for the local
// time of an instant, which does not consult the zone again. Converting a local time
// back to an instant (mktime, and Qt's local date-times, which use it) rereads the
// zone's file on every call when TZ is unset; for thousands of dates that is most of
// the cost of converting them.
//
// Results are those of QDate::startOfDay() and QDateTime's local time: where the
// offset changes close to a midnight, the day is converted by Qt as before.
class LocalTimeZone {
public:
    LocalTimeZone();

    // Seconds since 1970 (UTC) of the day's first instant: its local midnight, or the
    // first instant after a gap that swallows midnight.
    qint64 startOfDay(const QDate& day) const;
    // The local calendar day of an instant; invalid when the C library cannot say.
    QDate dateOf(qint64 secondsSinceEpoch) const;

private:
    struct Local {
        QDate date;
        int secondsOfDay = 0;
        qint64 offset = 0; // seconds east of UTC
    };
    static std::optional<Local> local(qint64 secondsSinceEpoch);

    // The offset found last: consecutive days nearly always share it.
    mutable qint64 m_offset = 0;
};

// Keeps the zone the C library reads first for the whole process, by naming the
// system's zone file in TZ when nothing is named there. With TZ unset, every local
// conversion (Qt's local date-times, mktime) checks the zone's file again, which makes
// reading tens of thousands of dates cost a multiple of the conversions themselves;
// with it named, the file is read once. The zone is the same file either way; a change
// of the system's zone takes effect at the next start. Call first thing in main, while
// no other thread reads the environment.
void keepProcessTimeZone();

} // namespace tavrel
