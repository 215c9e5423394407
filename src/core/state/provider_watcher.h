#pragma once

#include "core/state/provider.h"

#include <QObject>

#include <map>

namespace tavrel::state {

// Lets a screen watch providers: `watch` reads a value and subscribes to it; when any
// watched value changes, `changed` is emitted once, after the current event, so that
// a burst of invalidations rebuilds the screen one time.
class ProviderWatcher : public QObject {
    Q_OBJECT
public:
    explicit ProviderWatcher(ProviderContainer& container, QObject* parent = nullptr);

    template <typename P>
    typename P::result_type watch(const P& provider)
    {
        const NodeId id = provider.id();
        if (m_subscriptions.find(id) == m_subscriptions.end())
            m_subscriptions.emplace(id, m_container.listen(provider, [this] { scheduleChanged(); }));
        return m_container.read(provider);
    }

    // Stops watching a value the screen no longer shows.
    template <typename P>
    void unwatch(const P& provider)
    {
        m_subscriptions.erase(provider.id());
    }

    ProviderContainer& container() { return m_container; }

    // While a hold lives, `changed` is kept back and emitted once when the last hold
    // ends (if anything changed meanwhile): a screen behind a modal dialog that shows
    // parts of it must not rebuild them away.
    class Hold {
    public:
        explicit Hold(ProviderWatcher& watcher) : m_watcher(&watcher) { ++watcher.m_holds; }
        ~Hold() { m_watcher->release(); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        ProviderWatcher* m_watcher;
    };

Q_SIGNALS:
    void changed();

private:
    void scheduleChanged();
    void release();

    ProviderContainer& m_container;
    std::map<NodeId, Subscription> m_subscriptions;
    bool m_pending = false;
    int m_holds = 0;
    bool m_changedWhileHeld = false;
};

} // namespace tavrel::state
