#include "core/state/provider.h"

#include <algorithm>

namespace tavrel::state {

struct ProviderContainer::Node {
    NodeId id;
    const char* name = "";
    std::any value;
    bool hasValue = false;
    bool computing = false;
    bool loadingWhileHeld = false;
    std::uint64_t createdSeq = 0;
    std::set<Node*> dependencies;
    std::set<Node*> dependents;
    std::vector<std::function<void()>> disposers;
    std::map<int, std::function<void()>> listeners;
};

ProviderContainer::ProviderContainer() : m_alive(std::make_shared<bool>(true)) {}

ProviderContainer::~ProviderContainer()
{
    dispose();
}

ProviderContainer::Node& ProviderContainer::nodeFor(const NodeId& id, const char* name)
{
    auto it = m_nodes.find(id);
    if (it == m_nodes.end()) {
        auto node = std::make_unique<Node>();
        node->id = id;
        node->name = name;
        it = m_nodes.emplace(id, std::move(node)).first;
    }
    return *it->second;
}

std::any ProviderContainer::nodeValue(const NodeId& id, const char* name, bool async,
                                      const std::function<std::any(Ref&, bool)>& compute,
                                      Node* watcher)
{
    if (m_disposed)
        throw std::logic_error("provider scope has ended");
    Node& node = nodeFor(id, name);
    if (watcher) {
        if (watcher == &node)
            throw std::logic_error(std::string("provider watches itself: ") + name);
        node.dependents.insert(watcher);
        watcher->dependencies.insert(&node);
    }
    if (node.hasValue)
        return node.value;
    if (node.computing)
        throw std::logic_error(std::string("circular provider dependency: ") + name);

    node.computing = true;
    const bool held = async && m_holds > 0;
    Ref ref(*this, &node);
    try {
        std::any value;
        auto override = m_overrides.find(id.provider);
        if (override != m_overrides.end())
            value = override->second(ref);
        else
            value = compute(ref, held);
        node.value = std::move(value);
    } catch (...) {
        node.computing = false;
        throw;
    }
    node.computing = false;
    node.hasValue = true;
    node.loadingWhileHeld = held;
    node.createdSeq = ++m_sequence;
    return node.value;
}

Subscription ProviderContainer::addListener(const NodeId& id, std::function<void()> onChange)
{
    Node& node = nodeFor(id, "");
    const int listenerId = m_nextListenerId++;
    node.listeners.emplace(listenerId, std::move(onChange));
    Node* target = &node;
    return Subscription(m_alive, [target, listenerId] { target->listeners.erase(listenerId); });
}

void ProviderContainer::disposeNode(Node* node)
{
    auto disposers = std::move(node->disposers);
    node->disposers.clear();
    for (auto it = disposers.rbegin(); it != disposers.rend(); ++it)
        (*it)();
    node->value.reset();
    node->hasValue = false;
    node->loadingWhileHeld = false;
}

void ProviderContainer::collectInvalidation(Node* node, std::vector<Node*>& notify)
{
    if (std::find(notify.begin(), notify.end(), node) != notify.end())
        return;
    notify.push_back(node);
    disposeNode(node);
    for (Node* dependency : node->dependencies)
        dependency->dependents.erase(node);
    node->dependencies.clear();
    const std::set<Node*> dependents = std::move(node->dependents);
    node->dependents.clear();
    for (Node* dependent : dependents)
        collectInvalidation(dependent, notify);
}

void ProviderContainer::notifyAll(const std::vector<Node*>& nodes)
{
    // Listeners may read, invalidate or unsubscribe; take copies first and stop if the
    // scope ends meanwhile.
    std::vector<std::pair<std::weak_ptr<bool>, std::function<void()>>> calls;
    for (Node* node : nodes)
        for (const auto& [listenerId, callback] : node->listeners)
            calls.emplace_back(m_alive, callback);
    for (auto& [alive, callback] : calls) {
        if (alive.expired())
            return;
        callback();
    }
}

void ProviderContainer::invalidateNode(const NodeId& id)
{
    auto it = m_nodes.find(id);
    if (it == m_nodes.end())
        return;
    std::vector<Node*> notify;
    collectInvalidation(it->second.get(), notify);
    notifyAll(notify);
}

void ProviderContainer::invalidateProvider(const void* provider)
{
    std::vector<Node*> notify;
    for (auto& [id, node] : m_nodes)
        if (id.provider == provider)
            collectInvalidation(node.get(), notify);
    notifyAll(notify);
}

void ProviderContainer::setValue(const NodeId& id, const char* name, std::any value)
{
    Node& node = nodeFor(id, name);
    std::vector<Node*> notify;
    collectInvalidation(&node, notify);
    node.value = std::move(value);
    node.hasValue = true;
    node.createdSeq = ++m_sequence;
    notifyAll(notify);
}

void ProviderContainer::holdRecomputation()
{
    ++m_holds;
}

void ProviderContainer::releaseRecomputation()
{
    if (m_holds == 0)
        return;
    if (--m_holds > 0)
        return;
    std::vector<Node*> notify;
    for (auto& [id, node] : m_nodes)
        if (node->hasValue && node->loadingWhileHeld)
            collectInvalidation(node.get(), notify);
    notifyAll(notify);
}

void ProviderContainer::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    m_alive.reset();
    std::vector<Node*> order;
    for (auto& [id, node] : m_nodes)
        order.push_back(node.get());
    // Latest-created first, so a service goes before the database it holds.
    std::sort(order.begin(), order.end(),
              [](const Node* a, const Node* b) { return a->createdSeq > b->createdSeq; });
    for (Node* node : order)
        disposeNode(node);
    m_nodes.clear();
}

void Ref::onDispose(std::function<void()> action)
{
    m_node->disposers.push_back(std::move(action));
}

} // namespace tavrel::state
