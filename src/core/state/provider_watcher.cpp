#include "core/state/provider_watcher.h"

#include <QTimer>

namespace tavrel::state {

ProviderWatcher::ProviderWatcher(ProviderContainer& container, QObject* parent)
    : QObject(parent), m_container(container)
{
}

void ProviderWatcher::scheduleChanged()
{
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        m_pending = false;
        Q_EMIT changed();
    });
}

} // namespace tavrel::state
