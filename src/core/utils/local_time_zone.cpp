#include "core/utils/local_time_zone.h"

#include <QDateTime>
#include <QFileInfo>

#include <ctime>

namespace tavrel {

namespace {

constexpr qint64 kSecondsPerDay = 86400;
// The system's zone, which the C library reads when TZ names none.
constexpr char kSystemZoneFile[] = "/etc/localtime";
// Julian day of 1 January 1970.
constexpr qint64 kEpochJulianDay = 2440588;
// No zone's offset has ever changed by this much at once, so an offset that holds this
// long before and after an instant makes the instant the only one with its local time.
constexpr qint64 kSteadyOffsetSpan = 2 * kSecondsPerDay;

} // namespace

LocalTimeZone::LocalTimeZone()
{
    // The one lookup: localtime_r, unlike localtime and mktime, works with the zone
    // that was last read.
    tzset();
    if (const std::optional<Local> now = local(QDateTime::currentSecsSinceEpoch()))
        m_offset = now->offset;
}

std::optional<LocalTimeZone::Local> LocalTimeZone::local(qint64 secondsSinceEpoch)
{
    const std::time_t time = std::time_t(secondsSinceEpoch);
    std::tm fields{};
    if (!localtime_r(&time, &fields))
        return std::nullopt;
    return Local{QDate(fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday),
                 (fields.tm_hour * 60 + fields.tm_min) * 60 + fields.tm_sec, qint64(fields.tm_gmtoff)};
}

qint64 LocalTimeZone::startOfDay(const QDate& day) const
{
    const qint64 utcMidnight = (day.toJulianDay() - kEpochJulianDay) * kSecondsPerDay;
    // Two tries: the last offset, then the offset found at the first guess.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const qint64 guess = utcMidnight - m_offset;
        const std::optional<Local> atGuess = local(guess);
        if (!atGuess)
            break;
        if (atGuess->offset != m_offset) {
            m_offset = atGuess->offset;
            continue;
        }
        if (atGuess->date != day || atGuess->secondsOfDay != 0)
            break;
        const std::optional<Local> before = local(guess - kSteadyOffsetSpan);
        const std::optional<Local> after = local(guess + kSteadyOffsetSpan);
        if (before && after && before->offset == m_offset && after->offset == m_offset)
            return guess;
        break;
    }
    // Near a change of offset (a midnight that is missing or comes twice): Qt's
    // conversion, which asks the zone once more.
    return day.startOfDay().toSecsSinceEpoch();
}

QDate LocalTimeZone::dateOf(qint64 secondsSinceEpoch) const
{
    const std::optional<Local> fields = local(secondsSinceEpoch);
    return fields ? fields->date : QDate();
}

void keepProcessTimeZone()
{
    if (qEnvironmentVariableIsSet("TZ") || !QFileInfo::exists(QLatin1String(kSystemZoneFile)))
        return;
    // The leading colon makes the C library read the named file as it does by default.
    qputenv("TZ", QByteArray(":") + kSystemZoneFile);
    tzset();
}

} // namespace tavrel
