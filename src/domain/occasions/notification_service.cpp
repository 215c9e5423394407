#include "domain/occasions/notification_service.h"

#include "core/platform/platform.h"
#include "core/utils/person_name.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/settings_table.h"

#include <QStringList>
#include <QTimeZone>

#include <algorithm>
#include <atomic>

namespace tavrel {

namespace {

std::atomic<bool> g_initialized{false};

const QString kBirthdayTitle = QStringLiteral("Geburtstag heute!");
const QString kTestTitle = QStringLiteral("Test-Benachrichtigung");
const QString kTestBody = QStringLiteral("Geburtstags-Benachrichtigungen funktionieren!");

// Every reminder, the test one included, is an ordinary birthday notice: the desktop
// may group it with its kind and shows it without insisting.
platform::NotificationRequest birthdayNotification(int id, const QString& title, const QString& body,
                                                   const QDateTime& when)
{
    return {id, title, body, when, QStringLiteral("birthday"), platform::NotificationUrgency::normal};
}

platform::LocalNotifications& facility()
{
    return platform::Platform::notifications();
}

int parsedOr(const QString& part, int fallback)
{
    bool ok = false;
    const int value = part.toInt(&ok, 10);
    return ok ? value : fallback;
}

// The local date-time of a wall-clock time. A time that the clock skips when summer
// time begins is moved on by the skipped hour (02:30 becomes 03:30), so that the
// reminder is still made.
QDateTime localDateTime(const QDate& day, const QTime& time)
{
    const QDateTime result(day, time);
    if (result.isValid())
        return result;
    return day.startOfDay().addMSecs(time.msecsSinceStartOfDay());
}

QString birthdayBody(const MemberData& member)
{
    return nameFirstLast(member.firstName, member.lastName) + QStringLiteral(" hat heute Geburtstag");
}

} // namespace

NotificationService::NotificationService(std::shared_ptr<AppDatabase> database,
                                         std::shared_ptr<BirthdayService> birthdayService, const Clock& clock)
    : DatabaseService(std::move(database)), m_birthdayService(std::move(birthdayService)), m_clock(clock)
{
}

void NotificationService::initialize()
{
    if (g_initialized.load())
        return;
    facility(); // fails when the host registered no notification facility
    g_initialized.store(true);
}

bool NotificationService::isInitialized()
{
    return g_initialized.load();
}

bool NotificationService::requestPermissions() const
{
    return facility().requestPermission();
}

bool NotificationService::showTestNotification() const
{
    if (!requestPermissions())
        return false;
    return facility().show(birthdayNotification(kTestNotificationId, kTestTitle, kTestBody, QDateTime()));
}

void NotificationService::cancelAllNotifications() const
{
    facility().cancelAll();
}

std::pair<int, int> NotificationService::parseNotificationTime(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    const int hour = std::clamp(parsedOr(parts.value(0), 8), 0, 23);
    const int minute = std::clamp(parts.size() > 1 ? parsedOr(parts.at(1), 0) : 0, 0, 59);
    return {hour, minute};
}

int NotificationService::scheduleBirthdayNotifications() const
{
    return scheduleReminders(birthdayReminders());
}

QList<platform::NotificationRequest> NotificationService::birthdayReminders() const
{
    const SettingsData settings = database().getSettings();
    QList<platform::NotificationRequest> reminders;
    addModeReminders(reminders, DataMode::localGroup, settings.birthdayNotificationsEnabled,
                     settings.birthdayNotificationTime);
    addModeReminders(reminders, DataMode::electionUnit, settings.birthdayNotificationsEnabledWb,
                     settings.birthdayNotificationTimeWb);
    return reminders;
}

int NotificationService::scheduleReminders(const QList<platform::NotificationRequest>& reminders) const
{
    cancelAllNotifications();
    for (const platform::NotificationRequest& reminder : reminders)
        facility().schedule(reminder);
    return int(reminders.size());
}

void NotificationService::addModeReminders(QList<platform::NotificationRequest>& reminders, DataMode mode,
                                           bool enabled, const QString& timeText) const
{
    if (!enabled)
        return;
    const auto [hour, minute] = parseNotificationTime(timeText);
    const QTime reminderTime(hour, minute);
    const QList<MemberData> today = m_birthdayService->getTodayBirthdays(mode, QStringLiteral("alle"));
    const QList<MemberData> upcoming = m_birthdayService->getUpcomingBirthdays(mode);
    const QDateTime now = m_clock.now();
    // The same instant, told in the zone the reminders are kept in.
    const QTimeZone berlin(QByteArrayLiteral("Europe/Berlin"));
    const auto add = [&](const MemberData& member, const QDateTime& localTime) {
        const QDateTime when = berlin.isValid() ? localTime.toTimeZone(berlin) : localTime;
        reminders.append(birthdayNotification(int(reminders.size()), kBirthdayTitle, birthdayBody(member), when));
    };

    const QDateTime todaysReminder = localDateTime(now.date(), reminderTime);
    if (now < todaysReminder) {
        for (const MemberData& member : today)
            add(member, todaysReminder);
    }
    for (const MemberData& member : upcoming) {
        if (!member.birthDate)
            continue;
        // The same date the upcoming list was built on, so birthdays early in January
        // are scheduled in the next year when the schedule is made in late December.
        const QDate day = BirthdayService::nextBirthday(member.birthDate->date(), now);
        if (day == now.date())
            continue; // already handled as today's birthday
        add(member, localDateTime(day, reminderTime));
    }
}

} // namespace tavrel
