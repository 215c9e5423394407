#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class QTimer;

namespace tavrel::platform {

struct NotificationRequest {
    int id = 0;
    QString title;
    QString body;
    QDateTime when; // absolute instant; shown at that moment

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
    // Shows a notification at once; false when nothing could be shown.
    virtual bool show(int id, const QString& title, const QString& body) = 0;
    virtual QList<NotificationRequest> pending() const = 0;
};

// Linux: freedesktop notifications over the session bus. The schedule is held by a
// timer inside the running program, so reminders only appear while Tavrel runs.
class DesktopNotifications final : public QObject, public LocalNotifications {
    Q_OBJECT
public:
    explicit DesktopNotifications(QObject* parent = nullptr);
    ~DesktopNotifications() override;

    bool requestPermission() override;
    void schedule(const NotificationRequest& request) override;
    void cancelAll() override;
    bool show(int id, const QString& title, const QString& body) override;
    QList<NotificationRequest> pending() const override;

    // Whether a notification service answers on the session bus.
    static bool serviceAvailable();

private:
    void rearm();
    void fireDue();

    QMap<int, NotificationRequest> m_pending;
    QTimer* m_timer;
};

} // namespace tavrel::platform
