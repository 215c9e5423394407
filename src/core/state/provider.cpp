#include "core/state/provider.h"

#include "core/window_thread.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace tavrel::state {

struct ProviderContainer::Node {
    NodeId id;
    const char* name = "";
    std::any value;
    bool hasValue = false;
    bool computing = false;
    std::uint64_t createdSeq = 0;
    // Advances whenever the value is dropped, so that a worker's late value for an
    // earlier computation is recognised and discarded.
    std::uint64_t generation = 0;
    // Set when the computation now running on a worker is no longer wanted.
    std::shared_ptr<std::atomic<bool>> abandoned;
    std::set<Node*> dependencies;
    std::set<Node*> dependents;
    std::vector<std::function<void()>> disposers;
    std::map<int, std::function<void()>> listeners;
    // The value was made by a worker: plain data, which a worker may release too.
    bool madeOnWorker = false;
};

ProviderContainer::ProviderContainer()
    : m_alive(std::make_shared<bool>(true)), m_workers(std::make_unique<QThreadPool>()), m_inbox(std::make_unique<QObject>())
{
    // The database runs one statement at a time, so more workers would mostly wait;
    // two let a computation in memory (a search) pass one that waits for the disk.
    m_workers->setMaxThreadCount(std::max(2, QThread::idealThreadCount() / 2));
}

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
    } else if (!*it->second->name) {
        it->second->name = name; // first seen by a listener
    }
    return *it->second;
}

std::any ProviderContainer::nodeValue(const NodeId& id, const char* name, const std::function<std::any(Ref&)>& compute,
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
    Ref ref(*this, &node);
    // A value is the program's work, also when a test asks for it: what it needs from
    // the disk is read on a worker.
    const window_thread::ProgramCodeScope programCode;
    try {
        std::any value;
        auto override = m_overrides.find(id.provider);
        if (override != m_overrides.end())
            value = override->second(ref);
        else
            value = compute(ref);
        node.value = std::move(value);
    } catch (...) {
        node.computing = false;
        throw;
    }
    node.computing = false;
    node.hasValue = true;
    node.createdSeq = ++m_sequence;
    if (ref.m_work)
        startWork(node, std::move(ref.m_work));
    return node.value;
}

void ProviderContainer::startWork(Node& node, std::function<std::any()> work)
{
    auto abandoned = std::make_shared<std::atomic<bool>>(false);
    node.abandoned = abandoned;
    ++m_inFlight;
    ++m_workStarted;
    QObject* inbox = m_inbox.get();
    m_workers->start([this, inbox, id = node.id, generation = node.generation, abandoned, work = std::move(work)] {
        // Work nobody wants any more (its value was dropped before a worker was free)
        // is skipped; its delivery is still posted, to keep the count of work in flight.
        std::any value;
        if (!abandoned->load())
            value = work();
        // The inbox outlives every worker: dispose() waits for them before it goes.
        QMetaObject::invokeMethod(
            inbox, [this, id, generation, value = std::move(value)] { deliver(id, generation, value); },
            Qt::QueuedConnection);
    });
}

void ProviderContainer::deliver(const NodeId& id, std::uint64_t generation, std::any value)
{
    --m_inFlight;
    if (m_disposed || !value.has_value())
        return;
    auto it = m_nodes.find(id);
    if (it == m_nodes.end())
        return;
    Node* node = it->second.get();
    if (!node->hasValue || node->generation != generation)
        return; // dropped meanwhile; a newer computation (if any) will deliver
    node->value = std::move(value);
    node->madeOnWorker = true;
    node->abandoned.reset();
    // Those that watched the loading state compute again with the value; the node itself
    // keeps its dependencies, which are still the ones its value came from.
    std::vector<Node*> notify{node};
    const std::set<Node*> dependents = std::move(node->dependents);
    node->dependents.clear();
    for (Node* dependent : dependents)
        collectInvalidation(dependent, notify);
    notifyAll(notify);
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
    if (node->madeOnWorker && !m_disposed && node->value.has_value()) {
        // A large list (all members of a group) takes a while to free: a worker does it,
        // not the window's thread that dropped it.
        auto dropped = std::make_shared<std::any>(std::move(node->value));
        m_workers->start([dropped] { dropped->reset(); });
    }
    node->value.reset();
    node->madeOnWorker = false;
    node->hasValue = false;
    ++node->generation;
    if (node->abandoned) {
        node->abandoned->store(true);
        node->abandoned.reset();
    }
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

void ProviderContainer::invalidateNodes(const std::vector<NodeId>& ids)
{
    std::vector<Node*> notify;
    for (const NodeId& id : ids) {
        auto it = m_nodes.find(id);
        if (it != m_nodes.end())
            collectInvalidation(it->second.get(), notify);
    }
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

void ProviderContainer::post(std::function<void()> action)
{
    QMetaObject::invokeMethod(
        m_inbox.get(),
        [alive = std::weak_ptr<bool>(m_alive), action = std::move(action)] {
            if (!alive.expired())
                action();
        },
        Qt::QueuedConnection);
}

void ProviderContainer::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    m_alive.reset();
    // The values below (the database first of all) must outlive the work that uses them.
    for (auto& [id, node] : m_nodes)
        if (node->abandoned)
            node->abandoned->store(true);
    m_workers->clear();
    m_workers->waitForDone();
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
