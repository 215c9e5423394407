#include "core/platform/notifications.h"

#include "core/clock.h"
#include "core/exceptions.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace tavrel::platform {

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
// Re-check at least this often, so a suspended machine or a changed clock does not
// push a reminder far past its time.
constexpr qint64 kMaxWaitMs = 60 * 1000;
} // namespace

DesktopNotifications::DesktopNotifications(QObject* parent)
    : QObject(parent), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &DesktopNotifications::fireDue);
}

DesktopNotifications::~DesktopNotifications() = default;

bool DesktopNotifications::serviceAvailable()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    QDBusReply<bool> registered = bus.interface()->isServiceRegistered(kService);
    if (registered.isValid() && registered.value())
        return true;
    // A service that the bus starts on demand counts as well.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListActivatableNames"));
    QDBusReply<QStringList> names = bus.call(call, QDBus::Block, 2000);
    return names.isValid() && names.value().contains(kService);
}

bool DesktopNotifications::requestPermission()
{
    return serviceAvailable();
}

void DesktopNotifications::schedule(const NotificationRequest& request)
{
    if (request.when <= defaultClock().now())
        throw AppException(QStringLiteral("Der Zeitpunkt der Benachrichtigung liegt nicht in der Zukunft."));
    {
        const std::lock_guard lock(m_mutex);
        m_pending.insert(request.id, request);
    }
    rearmOnOwnThread();
}

void DesktopNotifications::cancelAll()
{
    {
        const std::lock_guard lock(m_mutex);
        m_pending.clear();
    }
    rearmOnOwnThread();
}

QDBusMessage DesktopNotifications::notifyCall(const NotificationRequest& request)
{
    QVariantMap hints;
    // Categories outside the freedesktop list carry the sender's own prefix.
    if (!request.category.isEmpty())
        hints.insert(QStringLiteral("category"), QStringLiteral("x-tavrel.") + request.category);
    // The urgency hint is a byte: 0 low, 1 normal, 2 critical.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(static_cast<uchar>(request.urgency)));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    call << QStringLiteral("Tavrel") << 0u << QString() << request.title << request.body << QStringList() << hints
         << -1;
    return call;
}

bool DesktopNotifications::show(const NotificationRequest& request)
{
    // A message to a service that is not there would be sent without complaint: ask
    // first, so that "shown" is never claimed for nothing.
    if (!serviceAvailable())
        return false;
    // Not waited for: the window must not hang on a slow notification daemon.
    return QDBusConnection::sessionBus().send(notifyCall(request));
}

QList<NotificationRequest> DesktopNotifications::pending() const
{
    const std::lock_guard lock(m_mutex);
    return m_pending.values();
}

void DesktopNotifications::rearmOnOwnThread()
{
    // The schedule may be made on a worker (it reads the database); the timer belongs to
    // the thread the facility lives on.
    if (QThread::currentThread() == thread())
        rearm();
    else
        QMetaObject::invokeMethod(this, [this] { rearm(); }, Qt::QueuedConnection);
}

void DesktopNotifications::rearm()
{
    const std::lock_guard lock(m_mutex);
    if (m_pending.isEmpty()) {
        m_timer->stop();
        return;
    }
    const QDateTime now = defaultClock().now();
    qint64 wait = kMaxWaitMs;
    for (const NotificationRequest& r : std::as_const(m_pending))
        wait = std::min(wait, std::max<qint64>(0, now.msecsTo(r.when)));
    m_timer->start(static_cast<int>(wait));
}

void DesktopNotifications::fireDue()
{
    const QDateTime now = defaultClock().now();
    QList<NotificationRequest> due;
    std::unique_lock lock(m_mutex);
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->when <= now) {
            due << *it;
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
    lock.unlock();
    for (const NotificationRequest& r : due)
        show(r);
    rearm();
}

} // namespace tavrel::platform
