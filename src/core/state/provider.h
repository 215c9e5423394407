#pragma once

// A small provider-based state container: named values computed on first read and
// cached, recomputed after they (or a provider they watch) are invalidated, with
// listeners so that screens rebuild when a value they show changes.
//
// Kinds of provider:
//   Provider<T>                 computed at once on the window's thread: cheap values,
//                               services, notifiers. ProviderFamily<K, T>: one per key.
//   StateProvider<T>            a value that callers set; its first value is computed.
//   AsyncProvider<T>            computed on a worker thread: readers see loading until
//                               the value (or the failure's German message) arrives on
//                               the window's thread. AsyncProviderFamily<K, T>: one per key.
//
// An asynchronous provider is written in two parts. The outer part runs on the window's
// thread: it watches what the value depends on and returns the work, a closure over
// copied values that runs on a worker and must not touch the container:
//   const AsyncProvider<int> memberCountProvider("memberCountProvider", [](Ref& ref) {
//       const auto service = ref.watch(dashboardServiceProvider);  // shared, thread-safe
//       const DataMode mode = ref.watch(activeViewProvider);
//       return [service, mode] { return service->memberCount(mode); };  // on a worker
//   });
// A value that arrives after its provider was invalidated (something it watches
// changed while the work ran) is dropped and the provider computes again, so a newer
// computation always wins over an older one still running. An asynchronous provider
// that needs another one's value takes it with Ref::watchValue: while that one loads,
// this one loads too; its failure becomes this one's failure.
//
// Provider values are returned by value: give providers cheaply copied types (Qt
// containers, shared pointers, small records).

#include "core/exceptions.h"

#include <QString>

#include <any>
#include <atomic>
#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class QObject;
class QThreadPool;

namespace tavrel::state {

class Ref;
class ProviderContainer;

// Identity of one cached value: a provider, plus the key for members of a family.
struct NodeId {
    const void* provider = nullptr;
    QString key;
    auto operator<=>(const NodeId& other) const
    {
        if (provider != other.provider)
            return std::compare_three_way{}(provider, other.provider);
        return key.compare(other.key) <=> 0;
    }
    bool operator==(const NodeId&) const = default;
};

// Loading, a value, or an error with its (German) message.
template <typename T>
class AsyncValue {
public:
    using value_type = T;

    static AsyncValue loading() { return AsyncValue(); }
    static AsyncValue data(T value)
    {
        AsyncValue v;
        v.m_value = std::move(value);
        return v;
    }
    static AsyncValue failure(QString message)
    {
        AsyncValue v;
        v.m_error = std::move(message);
        return v;
    }

    bool isLoading() const { return !m_value && !m_error; }
    bool hasValue() const { return m_value.has_value(); }
    bool hasError() const { return m_error.has_value(); }
    const T& value() const
    {
        if (!m_value)
            throw std::logic_error("AsyncValue has no value");
        return *m_value;
    }
    // The value, or the fallback while loading or failed.
    T valueOr(T fallback) const { return m_value ? *m_value : std::move(fallback); }
    QString error() const { return m_error.value_or(QString()); }

private:
    std::optional<T> m_value;
    std::optional<QString> m_error;
};

// The part of an asynchronous computation that runs on a worker thread.
template <typename T>
using Work = std::function<T()>;

// Converts a family key into the text that identifies its cached value.
inline QString familyKeyText(const QString& k) { return k; }
inline QString familyKeyText(int k) { return QString::number(k); }
inline QString familyKeyText(qint64 k) { return QString::number(k); }
template <typename A, typename B>
QString familyKeyText(const std::pair<A, B>& k)
{
    // The unit separator cannot occur in member numbers or modes.
    return familyKeyText(k.first) + QChar(0x1F) + familyKeyText(k.second);
}

namespace detail {
// Thrown by Ref::watchValue while the watched value loads; the container makes it the
// loading state of the provider that computes. Deliberately no std::exception, so
// that a computation's own `catch (const std::exception&)` lets it pass.
struct StillLoading {};

template <typename T, typename Prepare>
AsyncValue<T> startOnWorker(Ref& ref, Prepare&& prepare);
} // namespace detail

// What every kind of provider offers the container.
class ProviderBase {
public:
    explicit ProviderBase(const char* name) : m_name(name) {}
    ProviderBase(const ProviderBase&) = delete;
    ProviderBase& operator=(const ProviderBase&) = delete;
    virtual ~ProviderBase() = default;
    const char* name() const { return m_name; }

private:
    const char* m_name;
};

// Computes its value once, synchronously, and keeps it.
template <typename T>
class Provider : public ProviderBase {
public:
    using result_type = T;
    using Compute = std::function<T(Ref&)>;
    Provider(const char* name, Compute compute) : ProviderBase(name), m_compute(std::move(compute)) {}
    NodeId id() const { return {this, {}}; }
    std::any computeAny(Ref& ref) const { return std::any(m_compute(ref)); }

private:
    Compute m_compute;
};

// A value held by the container that callers set; its initial value is computed.
template <typename T>
class StateProvider : public ProviderBase {
public:
    using result_type = T;
    using Compute = std::function<T(Ref&)>;
    StateProvider(const char* name, Compute initial) : ProviderBase(name), m_initial(std::move(initial)) {}
    NodeId id() const { return {this, {}}; }
    std::any computeAny(Ref& ref) const { return std::any(m_initial(ref)); }

private:
    Compute m_initial;
};

// Computes its value on a worker thread (see the top of this file); readers see
// loading, then the value or the error.
template <typename T>
class AsyncProvider : public ProviderBase {
public:
    using result_type = AsyncValue<T>;
    using Compute = std::function<Work<T>(Ref&)>;
    AsyncProvider(const char* name, Compute compute) : ProviderBase(name), m_compute(std::move(compute)) {}
    NodeId id() const { return {this, {}}; }
    std::any computeAny(Ref& ref) const
    {
        return std::any(detail::startOnWorker<T>(ref, [&] { return m_compute(ref); }));
    }

private:
    Compute m_compute;
};

// One member of a family, as handed to read/watch/invalidate.
template <typename Family>
class FamilyMember {
public:
    using Key = typename Family::Key;
    using result_type = typename Family::result_type;
    FamilyMember(const Family* family, Key key) : m_family(family), m_key(std::move(key)) {}
    NodeId id() const { return {m_family, familyKeyText(m_key)}; }
    std::any computeAny(Ref& ref) const { return m_family->computeFor(ref, m_key); }
    const char* name() const { return m_family->name(); }

private:
    const Family* m_family;
    Key m_key;
};

// One plain provider per key, made when the key is first asked for.
template <typename K, typename T>
class ProviderFamily : public ProviderBase {
public:
    using Key = K;
    using result_type = T;
    using Compute = std::function<T(Ref&, const K&)>;
    ProviderFamily(const char* name, Compute compute) : ProviderBase(name), m_compute(std::move(compute)) {}
    FamilyMember<ProviderFamily> operator()(K key) const { return FamilyMember<ProviderFamily>(this, std::move(key)); }
    std::any computeFor(Ref& ref, const K& key) const { return std::any(m_compute(ref, key)); }

private:
    Compute m_compute;
};

// One asynchronous provider per key, made when the key is first asked for.
template <typename K, typename T>
class AsyncProviderFamily : public ProviderBase {
public:
    using Key = K;
    using result_type = AsyncValue<T>;
    using Compute = std::function<Work<T>(Ref&, const K&)>;
    AsyncProviderFamily(const char* name, Compute compute) : ProviderBase(name), m_compute(std::move(compute)) {}
    FamilyMember<AsyncProviderFamily> operator()(K key) const
    {
        return FamilyMember<AsyncProviderFamily>(this, std::move(key));
    }
    std::any computeFor(Ref& ref, const K& key) const
    {
        return std::any(detail::startOnWorker<T>(ref, [&] { return m_compute(ref, key); }));
    }

private:
    Compute m_compute;
};

// Ends a listener registration when destroyed.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<bool> alive, std::function<void()> cancel)
        : m_alive(std::move(alive)), m_cancel(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept { *this = std::move(other); }
    Subscription& operator=(Subscription&& other) noexcept
    {
        if (this != &other) {
            cancel();
            m_alive = std::move(other.m_alive);
            m_cancel = std::move(other.m_cancel);
            other.m_cancel = nullptr;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { cancel(); }
    void cancel()
    {
        if (m_cancel && !m_alive.expired())
            m_cancel();
        m_cancel = nullptr;
    }

private:
    std::weak_ptr<bool> m_alive;
    std::function<void()> m_cancel;
};

// The one provider scope. Lives as long as the application (or the test) on the
// window's thread, which alone uses it; asynchronous computations run on its own
// workers and come back to this thread through its event loop. Its end waits for the
// computations still running and then runs the disposal actions, the latest-created
// value first.
class ProviderContainer {
public:
    ProviderContainer();
    ~ProviderContainer();
    ProviderContainer(const ProviderContainer&) = delete;
    ProviderContainer& operator=(const ProviderContainer&) = delete;

    // Reads a value, computing it when needed, without recording a dependency.
    template <typename P>
    typename P::result_type read(const P& provider)
    {
        return std::any_cast<typename P::result_type>(valueOf(provider));
    }

    // Calls `onChange` whenever the value of `provider` is invalidated, set, or arrives
    // from its worker.
    template <typename P>
    Subscription listen(const P& provider, std::function<void()> onChange)
    {
        return addListener(provider.id(), std::move(onChange));
    }

    // Drops the cached value; it and everything watching it recompute on next read,
    // and listeners are told. A computation of it still running is discarded.
    template <typename P>
    void invalidate(const P& provider)
    {
        invalidateNodes({provider.id()});
    }

    // Drops several values at once; a value watching more than one of them is told once.
    void invalidateAll(const std::vector<NodeId>& ids) { invalidateNodes(ids); }

    // Drops every cached member of a family.
    template <typename Family>
    void invalidateFamily(const Family& family)
    {
        invalidateProvider(&family);
    }

    template <typename T>
    void set(const StateProvider<T>& provider, T value)
    {
        setValue(provider.id(), provider.name(), std::any(std::move(value)));
    }

    // Replaces a provider's computation (tests); must come before the first read. For an
    // asynchronous provider the replacement gives the AsyncValue at once.
    template <typename P>
    void overrideWith(const P& provider, std::function<typename P::result_type(Ref&)> compute)
    {
        m_overrides[provider.id().provider] = [compute = std::move(compute)](Ref& ref) {
            return std::any(compute(ref));
        };
    }
    template <typename P>
    void overrideWithValue(const P& provider, typename P::result_type value)
    {
        overrideWith(provider, [value](Ref&) { return value; });
    }

    // True while a computation runs on a worker or its value waits to be delivered.
    bool hasWorkInFlight() const { return m_inFlight > 0; }
    // How many computations have been handed to the workers so far.
    std::uint64_t workStarted() const { return m_workStarted; }
    // Work of the scope that runs on workers of its own (the ordered writes) counts as in
    // flight from the first call to the second, on the window's thread.
    void outsideWorkBegan()
    {
        ++m_inFlight;
        ++m_workStarted;
    }
    void outsideWorkEnded() { --m_inFlight; }

    // Runs `action` on the window's thread after the current event, unless the scope
    // has ended by then (a listener that wants to read again once the notification is
    // over).
    void post(std::function<void()> action);

    // Waits for the computations still running, then runs every disposal action
    // (latest-created first) and forgets all values.
    void dispose();

private:
    friend class Ref;
    struct Node;

    template <typename P>
    std::any valueOf(const P& provider, Node* watcher = nullptr)
    {
        return nodeValue(provider.id(), provider.name(), [&provider](Ref& ref) { return provider.computeAny(ref); },
                         watcher);
    }

    std::any nodeValue(const NodeId& id, const char* name, const std::function<std::any(Ref&)>& compute,
                       Node* watcher);
    Subscription addListener(const NodeId& id, std::function<void()> onChange);
    void invalidateNodes(const std::vector<NodeId>& ids);
    void invalidateProvider(const void* provider);
    void setValue(const NodeId& id, const char* name, std::any value);
    void collectInvalidation(Node* node, std::vector<Node*>& notify);
    void notifyAll(const std::vector<Node*>& nodes);
    void disposeNode(Node* node);
    Node& nodeFor(const NodeId& id, const char* name);
    void startWork(Node& node, std::function<std::any()> work);
    void deliver(const NodeId& id, std::uint64_t generation, std::any value);

    std::map<NodeId, std::unique_ptr<Node>> m_nodes;
    std::map<const void*, std::function<std::any(Ref&)>> m_overrides;
    std::shared_ptr<bool> m_alive;
    std::unique_ptr<QThreadPool> m_workers;
    // Receives the values the workers hand back; lives on the window's thread.
    std::unique_ptr<QObject> m_inbox;
    std::uint64_t m_sequence = 0;
    int m_nextListenerId = 1;
    int m_inFlight = 0;
    std::uint64_t m_workStarted = 0;
    bool m_disposed = false;
};

// What a computation sees: it reads and watches other providers and registers its own
// disposal actions. It lives only while the computation's window-thread part runs.
class Ref {
public:
    // Reads a value and recomputes this provider whenever that value changes.
    template <typename P>
    typename P::result_type watch(const P& provider)
    {
        return std::any_cast<typename P::result_type>(m_container.valueOf(provider, m_node));
    }
    // Watches an asynchronous provider for its value. While that value loads, this
    // provider loads as well (and computes again when it arrives); its failure becomes
    // this provider's failure with the same message.
    template <typename P>
    typename P::result_type::value_type watchValue(const P& provider)
    {
        const typename P::result_type value = watch(provider);
        if (value.hasError())
            throw AppException(value.error());
        if (!value.hasValue())
            throw detail::StillLoading{};
        return value.value();
    }
    template <typename P>
    typename P::result_type read(const P& provider)
    {
        return m_container.read(provider);
    }
    // Runs when this value is dropped (invalidated) or the scope ends.
    void onDispose(std::function<void()> action);
    ProviderContainer& container() { return m_container; }

private:
    friend class ProviderContainer;
    template <typename T, typename Prepare>
    friend AsyncValue<T> detail::startOnWorker(Ref& ref, Prepare&& prepare);
    Ref(ProviderContainer& container, ProviderContainer::Node* node) : m_container(container), m_node(node) {}
    ProviderContainer& m_container;
    ProviderContainer::Node* m_node;
    // The worker part of an asynchronous computation, handed to the container.
    std::function<std::any()> m_work;
};

namespace detail {

// Runs the window-thread part of an asynchronous computation and hands its work to the
// container: loading until the work's value arrives. A failure of either part becomes
// the error state with the failure's message.
template <typename T, typename Prepare>
AsyncValue<T> startOnWorker(Ref& ref, Prepare&& prepare)
{
    Work<T> work;
    try {
        work = prepare();
    } catch (const StillLoading&) {
        return AsyncValue<T>::loading();
    } catch (const std::exception& e) {
        return AsyncValue<T>::failure(failureText(e));
    }
    ref.m_work = [work = std::move(work)]() -> std::any {
        try {
            return std::any(AsyncValue<T>::data(work()));
        } catch (const std::exception& e) {
            return std::any(AsyncValue<T>::failure(failureText(e)));
        } catch (...) {
            return std::any(AsyncValue<T>::failure(QStringLiteral("Unbekannter Fehler")));
        }
    };
    return AsyncValue<T>::loading();
}

} // namespace detail

} // namespace tavrel::state
