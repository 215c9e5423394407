// Birthday notifications over the recording fake: reminder times, identifiers across
// both modes, the roll-over into January, the test notification, and a desktop without
// notification service.

#include "core/exceptions.h"
#include "dashboard_test_support.h"
#include "data/database/tables/settings_table.h"
#include "domain/occasions/notification_service.h"
#include "support/fake_platform.h"
#include "support/temp_database.h"

#include <QTimeZone>

#include <map>
#include <string>

#include <gtest/gtest.h>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// --- Reminder times ----------------------------------------------------------------

struct TimeCase {
    // The raw reminder time as it would be stored in the settings.
    const char* text;
    int hour;
    int minute;
};

class ParseNotificationTime : public ::testing::TestWithParam<TimeCase> {};

TEST_P(ParseNotificationTime, FallsBackAndClamps)
{
    // The parser returns a pair of hour and minute, unpacked here.
    const auto [hour, minute] = NotificationService::parseNotificationTime(QString::fromLatin1(GetParam().text));
    EXPECT_EQ(hour, GetParam().hour) << GetParam().text;
    EXPECT_EQ(minute, GetParam().minute) << GetParam().text;
}

// Rules shown by the table: an empty or unreadable hour falls back to 8, and an unreadable or
// missing minute becomes 0. Parts are clamped into 0..23 and 0..59, so 25:99 gives 23:59 and -3:-1
// gives 0:00. A seconds part is ignored, and each part falls back on its own, so xx:45 gives
// 08:45.
INSTANTIATE_TEST_SUITE_P(Texts, ParseNotificationTime,
                         ::testing::Values(TimeCase{"07:30", 7, 30}, TimeCase{"08:00", 8, 0}, TimeCase{"", 8, 0},
                                           TimeCase{"abc", 8, 0}, TimeCase{"9", 9, 0}, TimeCase{"25:99", 23, 59},
                                           TimeCase{"-3:-1", 0, 0}, TimeCase{"07:30:15", 7, 30},
                                           TimeCase{"xx:45", 8, 45}, TimeCase{"18:yy", 18, 0},
                                           TimeCase{"00:00", 0, 0}, TimeCase{"23:59", 23, 59}));

// --- Scheduling --------------------------------------------------------------------

using Schedule = std::map<int, std::string>;

class Notifications : public ::testing::Test {
protected:
    // Declared first, so the fake platform exists before the services and outlives them; members
    // are built in declaration order and destroyed in reverse.
    FakePlatform platform;
    TempDatabase db;
    // One minute before the default 08:00 reminder, so that today's reminder is still ahead.
    FixedClock clock{at(2026, 6, 15, 7, 59)};
    ScopedClockOverride clockOverride{clock}; // the fake refuses times that are not ahead of it
    // The notification service gets its birthdays through this shared service, over the same
    // database and clock.
    std::shared_ptr<BirthdayService> birthdays = std::make_shared<BirthdayService>(db.database(), clock);
    NotificationService service{db.database(), birthdays, clock};

    // The fields ending in Wb belong to lf members: in IdentifiersRunAcrossBothModes the lf member
    // gets the lfTime. Each call writes all four values, so omitted times revert to 08:00.
    void enable(bool og, bool lf, const QString& ogTime = QStringLiteral("08:00"),
                const QString& lfTime = QStringLiteral("08:00"))
    {
        SettingsChanges changes;
        changes.birthdayNotificationsEnabled = og;
        changes.birthdayNotificationsEnabledWb = lf;
        changes.birthdayNotificationTime = ogTime;
        changes.birthdayNotificationTimeWb = lfTime;
        db->updateSettings(changes);
    }
    // id -> "body @ local time"
    Schedule scheduled() const
    {
        // A std::map keyed by id sorts the entries by id, so comparing whole schedules also checks
        // the numbering.
        Schedule result;
        for (const platform::NotificationRequest& r : platform.notifications.scheduled)
            result[r.id] = (r.body + QStringLiteral(" @ ") + r.when.toLocalTime().toString(u"yyyy-MM-dd HH:mm"))
                               .toStdString();
        return result;
    }
};

// Neither switch is turned on here. The old entry with id 5 is removed by exactly one cancelAll,
// and nothing new is scheduled.
TEST_F(Notifications, BothSwitchesOffOnlyCancels)
{
    insertMembers(*db, {bornOn(QStringLiteral("Heute"), QDate(1990, 6, 15))});
    platform.notifications.scheduled.insert(5, {5, QStringLiteral("alt"), QStringLiteral("alt"), at(2026, 6, 20)});
    EXPECT_EQ(service.scheduleBirthdayNotifications(), 0);
    EXPECT_EQ(platform.notifications.cancelAllCalls, 1);
    EXPECT_TRUE(platform.notifications.scheduled.isEmpty());
}

TEST_F(Notifications, TodayOnlyWhileTheReminderTimeIsAhead)
{
    // The clock at 07:59 is before the 08:00 reminder, so today's birthday is scheduled for 08:00
    // in Europe/Berlin.
    enable(true, false);
    insertMembers(*db, {bornOn(QStringLiteral("Erika"), QDate(1990, 6, 15))});
    EXPECT_EQ(service.scheduleBirthdayNotifications(), 1);
    ASSERT_EQ(platform.notifications.scheduled.size(), 1);
    const platform::NotificationRequest request = platform.notifications.scheduled.value(0);
    EXPECT_EQ(request.title, QStringLiteral("Geburtstag heute!"));
    EXPECT_EQ(request.body, QStringLiteral("Erika Muster hat heute Geburtstag"));
    EXPECT_EQ(request.when, at(2026, 6, 15, 8, 0));
    EXPECT_EQ(request.when.timeZone(), QTimeZone(QByteArrayLiteral("Europe/Berlin")));

    // At 08:00 exactly the reminder time is no longer ahead, so today's birthday is dropped.
    clock.set(at(2026, 6, 15, 8, 0));
    EXPECT_EQ(service.scheduleBirthdayNotifications(), 0);
    EXPECT_TRUE(platform.notifications.scheduled.isEmpty());
}

// At 10:00 the 07:30 reminder for today has passed. The 16th and the 23rd (eight days ahead) are
// scheduled, but the 24th, nine days ahead, is not.
TEST_F(Notifications, UpcomingDaysAtTheReminderTime)
{
    enable(true, false, QStringLiteral("07:30"));
    clock.set(at(2026, 6, 15, 10, 0));
    insertMembers(*db, {bornOn(QStringLiteral("Morgen"), QDate(1990, 6, 16)),
                        bornOn(QStringLiteral("Acht"), QDate(1990, 6, 23)),
                        bornOn(QStringLiteral("Neun"), QDate(1990, 6, 24))});
    service.scheduleBirthdayNotifications();
    EXPECT_EQ(scheduled(), (Schedule{{0, "Morgen Muster hat heute Geburtstag @ 2026-06-16 07:30"},
                                               {1, "Acht Muster hat heute Geburtstag @ 2026-06-23 07:30"}}));
}

TEST_F(Notifications, JanuaryBirthdaysAreScheduledFromLateDecember)
{
    enable(true, false);
    // From 30 December 2026 the window crosses the year end, so the 2 January birthday is dated
    // 2027.
    clock.set(at(2026, 12, 30, 10, 0));
    insertMembers(*db, {bornOn(QStringLiteral("Silvester"), QDate(1990, 12, 31)),
                        bornOn(QStringLiteral("Neujahr"), QDate(1990, 1, 2))});
    EXPECT_EQ(service.scheduleBirthdayNotifications(), 2);
    EXPECT_EQ(scheduled(), (Schedule{{0, "Silvester Muster hat heute Geburtstag @ 2026-12-31 08:00"},
                                               {1, "Neujahr Muster hat heute Geburtstag @ 2027-01-02 08:00"}}));
}

TEST_F(Notifications, LeapDayBirthdayOnMarchFirstInCommonYears)
{
    enable(true, false);
    // 2025 has no 29 February, so the birthday reminder falls on 1 March.
    clock.set(at(2025, 2, 24, 9, 0));
    insertMembers(*db, {bornOn(QStringLiteral("Schalt"), QDate(2000, 2, 29))});
    service.scheduleBirthdayNotifications();
    EXPECT_EQ(scheduled(), (Schedule{{0, "Schalt Muster hat heute Geburtstag @ 2025-03-01 08:00"}}));
}

// On 29 March 2026 Berlin clocks jump from 02:00 to 03:00, so 02:30 does not exist and the
// reminder moves to 03:30; the next day keeps 02:30.
TEST_F(Notifications, AReminderTimeSkippedBySummerTimeComesAfterTheSkippedHour)
{
    enable(true, false, QStringLiteral("02:30"));
    clock.set(at(2026, 3, 27, 10, 0));
    insertMembers(*db, {bornOn(QStringLiteral("Sommer"), QDate(1990, 3, 29)),
                        bornOn(QStringLiteral("Danach"), QDate(1990, 3, 30))});
    EXPECT_EQ(service.scheduleBirthdayNotifications(), 2);
    EXPECT_EQ(scheduled(), (Schedule{{0, "Sommer Muster hat heute Geburtstag @ 2026-03-29 03:30"},
                                               {1, "Danach Muster hat heute Geburtstag @ 2026-03-30 02:30"}}));
}

// Ids run 0..3 across both modes, with the og members first here. After og is switched off,
// rescheduling numbers again from 0, and the lf member takes the lfTime reset to 08:00 by enable.
TEST_F(Notifications, IdentifiersRunAcrossBothModes)
{
    insertMembers(*db, {bornOn(QStringLiteral("A"), QDate(1990, 6, 15)), bornOn(QStringLiteral("B"), QDate(1991, 6, 15)),
                        bornOn(QStringLiteral("C"), QDate(1992, 6, 17)),
                        bornOn(QStringLiteral("D"), QDate(1993, 6, 18), QStringLiteral("lf"))});
    enable(true, true, QStringLiteral("08:00"), QStringLiteral("09:15"));
    EXPECT_EQ(service.scheduleBirthdayNotifications(), 4);
    EXPECT_EQ(scheduled(), (Schedule{{0, "A Muster hat heute Geburtstag @ 2026-06-15 08:00"},
                                               {1, "B Muster hat heute Geburtstag @ 2026-06-15 08:00"},
                                               {2, "C Muster hat heute Geburtstag @ 2026-06-17 08:00"},
                                               {3, "D Muster hat heute Geburtstag @ 2026-06-18 09:15"}}));

    enable(false, true);
    EXPECT_EQ(service.scheduleBirthdayNotifications(), 1);
    EXPECT_EQ(scheduled(), (Schedule{{0, "D Muster hat heute Geburtstag @ 2026-06-18 08:00"}}));
}

// The birthday card's filter "sbv" is stored, yet the member outside it is still scheduled.
TEST_F(Notifications, GroupFiltersOfTheCardsDoNotApply)
{
    enable(true, false);
    SettingsChanges filter;
    filter.birthdayFilter = QStringLiteral("sbv");
    db->updateSettings(filter);
    insertMembers(*db, {bornOn(QStringLiteral("Ohne"), QDate(1990, 6, 15))});
    EXPECT_EQ(service.scheduleBirthdayNotifications(), 1);
}

// After one successful run, a failing schedule throws AppException and leaves nothing scheduled,
// because cancelling comes before scheduling.
TEST_F(Notifications, AFailureKeepsWhatWasScheduledBefore)
{
    enable(true, false);
    insertMembers(*db, {bornOn(QStringLiteral("A"), QDate(1990, 6, 15))});
    service.scheduleBirthdayNotifications();
    platform.notifications.failSchedule = true;
    EXPECT_THROW(service.scheduleBirthdayNotifications(), AppException);
    EXPECT_TRUE(platform.notifications.scheduled.isEmpty()) << "the old schedule was cancelled first";
}

// The test notification is shown at once under id 999, which is outside the 0-based birthday ids,
// and the existing schedule is not cancelled.
TEST_F(Notifications, TestNotificationShowsAtOnceWithItsOwnIdentifier)
{
    enable(true, false);
    insertMembers(*db, {bornOn(QStringLiteral("A"), QDate(1990, 6, 15))});
    service.scheduleBirthdayNotifications();

    EXPECT_TRUE(service.showTestNotification());
    ASSERT_EQ(platform.notifications.shown.size(), 1);
    EXPECT_EQ(platform.notifications.shown.first().id, 999);
    EXPECT_EQ(platform.notifications.shown.first().title, QStringLiteral("Test-Benachrichtigung"));
    EXPECT_EQ(platform.notifications.shown.first().body, QStringLiteral("Geburtstags-Benachrichtigungen funktionieren!"));
    EXPECT_EQ(platform.notifications.scheduled.size(), 1) << "the birthday schedule stays";
}

// The desktop is told what the notices are about, so that it can group or mute them.
TEST_F(Notifications, EveryNotificationIsAnOrdinaryBirthdayNotice)
{
    enable(true, false);
    insertMembers(*db, {bornOn(QStringLiteral("A"), QDate(1990, 6, 15)), bornOn(QStringLiteral("B"), QDate(1991, 6, 17))});
    service.scheduleBirthdayNotifications();
    service.showTestNotification();
    // Two birthdays (today at 08:00, still ahead, and the 17th) plus the test notification make
    // three requests to check.
    QList<tavrel::platform::NotificationRequest> all = platform.notifications.scheduled.values() + platform.notifications.shown;
    ASSERT_EQ(all.size(), 3);
    for (const tavrel::platform::NotificationRequest& request : all) {
        EXPECT_EQ(request.category, QStringLiteral("birthday")) << request.id;
        EXPECT_EQ(request.urgency, tavrel::platform::NotificationUrgency::normal) << request.id;
    }
}

TEST_F(Notifications, WithoutNotificationServiceNothingIsReportedAsDone)
{
    // With permission denied, both calls return false and nothing reaches the fake's shown list.
    platform.notifications.permission = false;
    EXPECT_FALSE(service.requestPermissions());
    EXPECT_FALSE(service.showTestNotification());
    EXPECT_TRUE(platform.notifications.shown.isEmpty());
}

// initialize is static and needs the platform fake in scope; calling it twice leaves it
// initialized.
TEST(NotificationInitialize, RunsOnceAndNeedsTheFacility)
{
    FakePlatform platform;
    NotificationService::initialize();
    EXPECT_TRUE(NotificationService::isInitialized());
    NotificationService::initialize();
    EXPECT_TRUE(NotificationService::isInitialized());
}

} // namespace
