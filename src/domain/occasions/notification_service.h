#pragma once

// Birthday reminders through the platform's local notifications. Each refresh cancels
// every pending reminder and schedules one per birthday of today (while today's
// reminder time is still ahead) and of the coming week, for the local group ("og")
// and the election unit ("lf") each with its own switch and time of day.

#include "core/clock.h"
#include "core/data_mode.h"
#include "core/platform/notifications.h"
#include "domain/common/database_service.h"
#include "domain/occasions/birthday_service.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <utility>

namespace tavrel {

class NotificationService : public DatabaseService {
public:
    static constexpr int kTestNotificationId = 999;

    NotificationService(std::shared_ptr<AppDatabase> database, std::shared_ptr<BirthdayService> birthdayService,
                        const Clock& clock = defaultClock());

    BirthdayService& birthdayService() const { return *m_birthdayService; }

    // Once per process, before the first screen: checks that the notification facility
    // is registered. Later calls do nothing.
    static void initialize();
    static bool isInitialized();

    // Whether notifications can be shown. On the desktop this is whether a notification
    // service answers; without one the answer is false, never a pretended permission.
    bool requestPermissions() const;
    // Shows notification 999 at once. False when it could not be shown (no permission,
    // no notification service); the caller then must not report it as sent.
    bool showTestNotification() const;
    // Cancels every pending reminder and schedules the birthdays of both modes. Returns
    // the number scheduled (identifiers run from 0). Failures reach the caller; reminders
    // scheduled before the failure stay. Both halves below, one after the other.
    int scheduleBirthdayNotifications() const;
    // The reminders of both modes, from the settings and the members: the part that
    // reads the database, for a worker.
    QList<platform::NotificationRequest> birthdayReminders() const;
    // Cancels every pending reminder and schedules these; on the window's thread, where
    // the notification facility keeps its timers. Returns how many.
    int scheduleReminders(const QList<platform::NotificationRequest>& reminders) const;
    void cancelAllNotifications() const;

    // "HH:MM" -> (hour, minute): an hour that does not parse is 8, a minute that is
    // missing or does not parse is 0; both are clamped to the valid range.
    static std::pair<int, int> parseNotificationTime(const QString& text);

private:
    // Adds one mode's birthdays with identifiers from `firstId` on.
    void addModeReminders(QList<platform::NotificationRequest>& reminders, DataMode mode, bool enabled,
                          const QString& timeText) const;

    std::shared_ptr<BirthdayService> m_birthdayService;
    const Clock& m_clock;
};

} // namespace tavrel
