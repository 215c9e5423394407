#pragma once

#include "core/state/provider.h"

#include <QObject>

#include <functional>
#include <map>
#include <type_traits>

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

    // Keeps a value computed while this watcher lives, without telling `changed`: it is
    // read now and again after each change, so that an action can take it at once.
    template <typename P>
    void keepLoaded(const P& provider)
    {
        m_container.read(provider);
        ProviderContainer* container = &m_container;
        // A family member is a small handle (kept by copy); a provider is a global.
        std::function<void()> readAgain;
        if constexpr (std::is_copy_constructible_v<P>)
            readAgain = [container, provider] { container->read(provider); };
        else
            readAgain = [container, p = &provider] { container->read(*p); };
        m_kept.emplace(provider.id(), m_container.listen(provider, [container, readAgain] {
            container->post(readAgain);
        }));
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
    std::map<NodeId, Subscription> m_kept;
    bool m_pending = false;
    int m_holds = 0;
    bool m_changedWhileHeld = false;
};

} // namespace tavrel::state
