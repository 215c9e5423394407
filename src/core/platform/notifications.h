#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <mutex>
#include <utility>

class QDBusMessage;
class QTimer;

namespace tavrel::platform {

// How strongly a notification may interrupt: "normal" is an ordinary reminder that
// appears and goes, "critical" one that stays until it is dismissed.
enum class NotificationUrgency : unsigned char { low = 0, normal = 1, critical = 2 };

struct NotificationRequest {
    NotificationRequest(int id = 0, QString title = {}, QString body = {}, QDateTime when = {}, QString category = {},
                        NotificationUrgency urgency = NotificationUrgency::normal)
        : id(id), title(std::move(title)), body(std::move(body)), when(std::move(when)), category(std::move(category)),
          urgency(urgency)
    {
    }

    int id = 0;
    QString title;
    QString body;
    QDateTime when; // absolute instant; shown at that moment
    // What the notification is about, so that the desktop can group or filter it
    // ("birthday"); empty: nothing said.
    QString category;
    NotificationUrgency urgency = NotificationUrgency::normal;

    bool operator==(const NotificationRequest&) const = default;
};

// Local notifications: one-shot reminders at a zoned date-time, and immediate ones.
class LocalNotifications {
public:
    virtual ~LocalNotifications() = default;
    // True only when notifications can actually be shown.
    virtual bool requestPermission() = 0;
    // Schedules one notification; a later schedule with the same id replaces it.
    // Throws AppException when the time is not in the future.
    virtual void schedule(const NotificationRequest& request) = 0;
    virtual void cancelAll() = 0;
    // Shows a notification at once (its `when` does not count); false when nothing
    // could be shown.
    virtual bool show(const NotificationRequest& request) = 0;
    virtual QList<NotificationRequest> pending() const = 0;
};

// Linux: freedesktop notifications over the session bus. The schedule is held by a
// timer inside the running program, so reminders only appear while Tavrel runs. It may
// be scheduled from any thread.
class DesktopNotifications final : public QObject, public LocalNotifications {
    Q_OBJECT
public:
    explicit DesktopNotifications(QObject* parent = nullptr);
    ~DesktopNotifications() override;

    bool requestPermission() override;
    void schedule(const NotificationRequest& request) override;
    void cancelAll() override;
    bool show(const NotificationRequest& request) override;
    QList<NotificationRequest> pending() const override;

    // Whether a notification service answers on the session bus.
    static bool serviceAvailable();
    // The "Notify" call for a request, with the hints that notification services
    // understand: its category as "x-tavrel.<category>" and its urgency.
    static QDBusMessage notifyCall(const NotificationRequest& request);

private:
    void rearmOnOwnThread();
    void rearm();
    void fireDue();

    mutable std::mutex m_mutex;
    QMap<int, NotificationRequest> m_pending;
    QTimer* m_timer;
};

} // namespace tavrel::platform
