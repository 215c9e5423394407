/*
 * Turns each change of a watched provider into one queued `changed` signal per burst, and keeps
 * that signal back while any Hold exists; when the last hold ends, release() schedules it again if
 * a change arrived meanwhile.
 */
#include "core/state/provider_watcher.h"

#include <QMetaObject>

namespace tavrel::state {

ProviderWatcher::ProviderWatcher(ProviderContainer& container, QObject* parent)
    : QObject(parent), m_container(container)
{
}

void ProviderWatcher::scheduleChanged()
{
    // A notification already queued covers this change too.
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pending = false;
            if (m_holds > 0) {
                // Remembered so that release() emits once after the last hold ends.
                m_changedWhileHeld = true;
                return;
            }
            Q_EMIT changed();
        },
        Qt::QueuedConnection);
}

void ProviderWatcher::release()
{
    // With two holds and a change: the first release leaves one hold and returns; the second
    // reaches zero and schedules.
    if (--m_holds > 0 || !m_changedWhileHeld)
        return;
    m_changedWhileHeld = false;
    scheduleChanged();
}

} // namespace tavrel::state
