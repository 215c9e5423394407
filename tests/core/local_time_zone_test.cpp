// Days converted with the zone looked up once must be the instants that Qt's local
// date-times give, in zones with and without daylight saving, with midnights that are
// missing or come twice, with offsets of odd minutes and a skipped day.

#include "core/utils/local_time_zone.h"
#include "support/time_zone_scope.h"

#include <QDateTime>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

#include <cctype>
#include <string>

using namespace tavrel;
using tavrel::testing::TimeZoneScope;

class LocalTimeZoneAgreesWithQt : public ::testing::TestWithParam<const char*> {};

TEST_P(LocalTimeZoneAgreesWithQt, EveryDayFrom1900To2099)
{
    const TimeZoneScope scope(GetParam());
    const LocalTimeZone zone;
    int wrongStarts = 0;
    int wrongDates = 0;
    for (QDate day(1900, 1, 1); day < QDate(2100, 1, 1); day = day.addDays(1)) {
        const qint64 start = day.startOfDay().toSecsSinceEpoch();
        const qint64 converted = zone.startOfDay(day);
        if (converted != start && wrongStarts++ < 5)
            ADD_FAILURE() << day.toString(Qt::ISODate).toStdString() << ": " << converted << " instead of " << start;
        for (const qint64 later : {qint64(0), qint64(13 * 3600), qint64(86399)}) {
            const QDate expected = QDateTime::fromSecsSinceEpoch(start + later).date();
            if (zone.dateOf(start + later) != expected && wrongDates++ < 5)
                ADD_FAILURE() << "date of " << start + later << ": " << zone.dateOf(start + later).toString(Qt::ISODate).toStdString();
        }
    }
    EXPECT_EQ(wrongStarts, 0);
    EXPECT_EQ(wrongDates, 0);
}

INSTANTIATE_TEST_SUITE_P(Zones, LocalTimeZoneAgreesWithQt,
                         ::testing::Values("Europe/Berlin", "UTC",
                                           // midnights missing and doubled
                                           "America/Sao_Paulo", "America/Havana",
                                           // a rule instead of a zone file
                                           "CET-1CEST,M3.5.0,M10.5.0/3",
                                           // half-hour steps; a whole day skipped
                                           "Australia/Lord_Howe", "Pacific/Apia",
                                           // offsets of odd minutes
                                           "Asia/Kathmandu", "America/St_Johns"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name;
                             for (const char c : std::string(info.param))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST(LocalTimeZone, LooksTheZoneUpWhenMade)
{
    // The C library takes a new TZ only when asked to look again.
    const TimeZoneScope berlin("Europe/Berlin");
    const QDate day(2024, 1, 15);
    const qint64 utcMidnight = QDateTime(day, QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    qputenv("TZ", "Asia/Tokyo");
    EXPECT_EQ(LocalTimeZone().startOfDay(day), utcMidnight - 9 * 3600);
    qputenv("TZ", "Europe/Berlin");
    EXPECT_EQ(LocalTimeZone().startOfDay(day), utcMidnight - 3600);
}

TEST(LocalTimeZone, KeepingTheProcessZoneNamesTheSystemZoneOnlyWhereNoneIsNamed)
{
    const TimeZoneScope scope("Europe/Berlin");
    keepProcessTimeZone();
    EXPECT_EQ(qgetenv("TZ"), QByteArray("Europe/Berlin"));

    // Without TZ: the same file the C library reads by default, so the same dates.
    const auto localTexts = [] {
        QStringList texts;
        for (const qint64 seconds : {qint64(-757382400), qint64(0), qint64(1711846800), qint64(1729989000)})
            texts << QDateTime::fromSecsSinceEpoch(seconds).toString(Qt::ISODateWithMs)
                         + QString::number(QDateTime::fromSecsSinceEpoch(seconds).offsetFromUtc());
        return texts;
    };
    qunsetenv("TZ");
    tzset();
    const QStringList byDefault = localTexts();
    keepProcessTimeZone();
    if (QFileInfo::exists(QStringLiteral("/etc/localtime"))) {
        EXPECT_EQ(qgetenv("TZ"), QByteArray(":/etc/localtime"));
    }
    EXPECT_EQ(localTexts(), byDefault);
}
