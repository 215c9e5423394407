#pragma once

// A small provider-based state container: named values computed on first read and
// cached, recomputed after they (or a provider they watch) are invalidated, with
// listeners so that screens rebuild when a value they show changes.
//
// Provider values are returned by value: give providers cheaply copied types (Qt
// containers, shared pointers, small records).

#include "core/exceptions.h"

#include <QString>

#include <any>
#include <compare>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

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

// Runs an asynchronous provider's computation: loading while held, else its value or
// its failure's message.
template <typename T, typename F>
AsyncValue<T> runAsync(bool held, F&& compute)
{
    if (held)
        return AsyncValue<T>::loading();
    try {
        return AsyncValue<T>::data(compute());
    } catch (const std::exception& e) {
        return AsyncValue<T>::failure(failureText(e));
    }
}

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
    std::any computeAny(Ref& ref, bool /*held*/) const { return std::any(m_compute(ref)); }
    bool isAsync() const { return false; }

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
    std::any computeAny(Ref& ref, bool) const { return std::any(m_initial(ref)); }
    bool isAsync() const { return false; }

private:
    Compute m_initial;
};

// Computes its value by an operation that may fail; readers see loading, the value or
// the error. The operation runs when the value is first read, except while the
// container holds recomputation for a long job: then readers see loading.
template <typename T>
class AsyncProvider : public ProviderBase {
public:
    using result_type = AsyncValue<T>;
    using Compute = std::function<T(Ref&)>;
    AsyncProvider(const char* name, Compute compute) : ProviderBase(name), m_compute(std::move(compute)) {}
    NodeId id() const { return {this, {}}; }
    bool isAsync() const { return true; }
    std::any computeAny(Ref& ref, bool held) const { return std::any(run(ref, held)); }

    AsyncValue<T> run(Ref& ref, bool held) const
    {
        return runAsync<T>(held, [&] { return m_compute(ref); });
    }

private:
    Compute m_compute;
};

template <typename K, typename T>
class AsyncProviderFamily;

// One member of an asynchronous family, as handed to read/watch/invalidate.
template <typename K, typename T>
class FamilyMember {
public:
    using result_type = AsyncValue<T>;
    FamilyMember(const AsyncProviderFamily<K, T>* family, K key) : m_family(family), m_key(std::move(key)) {}
    NodeId id() const { return {m_family, familyKeyText(m_key)}; }
    bool isAsync() const { return true; }
    std::any computeAny(Ref& ref, bool held) const;
    const char* name() const;

private:
    const AsyncProviderFamily<K, T>* m_family;
    K m_key;
};

// One asynchronous provider per key, made when the key is first asked for.
template <typename K, typename T>
class AsyncProviderFamily : public ProviderBase {
public:
    using Compute = std::function<T(Ref&, const K&)>;
    AsyncProviderFamily(const char* name, Compute compute) : ProviderBase(name), m_compute(std::move(compute)) {}
    FamilyMember<K, T> operator()(K key) const { return FamilyMember<K, T>(this, std::move(key)); }

    AsyncValue<T> run(Ref& ref, const K& key, bool held) const
    {
        return runAsync<T>(held, [&] { return m_compute(ref, key); });
    }

private:
    Compute m_compute;
};

template <typename K, typename T>
std::any FamilyMember<K, T>::computeAny(Ref& ref, bool held) const
{
    return std::any(m_family->run(ref, m_key, held));
}

template <typename K, typename T>
const char* FamilyMember<K, T>::name() const
{
    return m_family->name();
}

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

// The one provider scope. Lives as long as the application (or the test); its end
// runs the disposal actions, the latest-created value first.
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

    // Calls `onChange` whenever the value of `provider` is invalidated or set.
    template <typename P>
    Subscription listen(const P& provider, std::function<void()> onChange)
    {
        return addListener(provider.id(), std::move(onChange));
    }

    // Drops the cached value; it and everything watching it recompute on next read,
    // and listeners are told.
    template <typename P>
    void invalidate(const P& provider)
    {
        invalidateNode(provider.id());
    }

    // Drops every cached member of a family.
    template <typename K, typename T>
    void invalidateFamily(const AsyncProviderFamily<K, T>& family)
    {
        invalidateProvider(&family);
    }

    template <typename T>
    void set(const StateProvider<T>& provider, T value)
    {
        setValue(provider.id(), provider.name(), std::any(std::move(value)));
    }

    // Replaces a provider's computation (tests); must come before the first read.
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

    // While held, asynchronous providers are not computed: readers see loading. A long
    // job holds the container while it owns the database; on release, the loading
    // values recompute and their listeners are told.
    void holdRecomputation();
    void releaseRecomputation();
    bool isHeld() const { return m_holds > 0; }

    // Runs every disposal action now (latest-created first) and forgets all values.
    void dispose();

private:
    friend class Ref;
    struct Node;

    template <typename P>
    std::any valueOf(const P& provider, Node* watcher = nullptr)
    {
        return nodeValue(provider.id(), provider.name(), provider.isAsync(),
                         [&provider](Ref& ref, bool held) { return provider.computeAny(ref, held); },
                         watcher);
    }

    std::any nodeValue(const NodeId& id, const char* name, bool async,
                       const std::function<std::any(Ref&, bool)>& compute, Node* watcher);
    Subscription addListener(const NodeId& id, std::function<void()> onChange);
    void invalidateNode(const NodeId& id);
    void invalidateProvider(const void* provider);
    void setValue(const NodeId& id, const char* name, std::any value);
    void collectInvalidation(Node* node, std::vector<Node*>& notify);
    void notifyAll(const std::vector<Node*>& nodes);
    void disposeNode(Node* node);
    Node& nodeFor(const NodeId& id, const char* name);

    std::map<NodeId, std::unique_ptr<Node>> m_nodes;
    std::map<const void*, std::function<std::any(Ref&)>> m_overrides;
    std::shared_ptr<bool> m_alive;
    std::uint64_t m_sequence = 0;
    int m_nextListenerId = 1;
    int m_holds = 0;
    bool m_disposed = false;
};

// What a computation sees: it reads and watches other providers and registers its own
// disposal actions.
class Ref {
public:
    // Reads a value and recomputes this provider whenever that value changes.
    template <typename P>
    typename P::result_type watch(const P& provider)
    {
        return std::any_cast<typename P::result_type>(m_container.valueOf(provider, m_node));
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
    Ref(ProviderContainer& container, ProviderContainer::Node* node) : m_container(container), m_node(node) {}
    ProviderContainer& m_container;
    ProviderContainer::Node* m_node;
};

} // namespace tavrel::state
