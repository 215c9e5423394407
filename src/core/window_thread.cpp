/*
 * Keeps the window thread's current role and the process-wide watcher, and passes each disk access
 * on to that watcher. RoleScope saves and restores the role only when it is created on the
 * window's thread. setWatcher swaps the watcher under a mutex and also sets an atomic flag, so
 * noteDiskAccess can skip the lock and the thread check while nothing is watching.
 */
#include "core/window_thread.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <memory>
#include <mutex>

namespace tavrel::window_thread {

namespace {

// Only the window's thread reads or changes it.
Role g_role = Role::unmarked;

std::mutex g_watcherMutex;
std::shared_ptr<const Watcher> g_watcher;
std::atomic<bool> g_watching{false};

std::shared_ptr<const Watcher> currentWatcher()
{
    const std::lock_guard guard(g_watcherMutex);
    return g_watcher;
}

} // namespace

RoleScope::RoleScope(Role role) : m_active(isWindowThread()), m_previous(Role::unmarked)
{
    if (!m_active)
        return;
    m_previous = g_role;
    g_role = role;
}

RoleScope::~RoleScope()
{
    if (m_active)
        g_role = m_previous;
}

void setWatcher(Watcher watcher)
{
    const std::lock_guard guard(g_watcherMutex);
    g_watcher = watcher ? std::make_shared<const Watcher>(std::move(watcher)) : nullptr;
    g_watching.store(g_watcher != nullptr);
}

bool isWindowThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

void noteDiskAccess(const QString& access)
{
    if (!g_watching.load(std::memory_order_relaxed) || !isWindowThread() || g_role == Role::test)
        return;
    // The watcher is called on a copy of the shared pointer, after the lock is released, so
    // another thread may replace it during the call.
    if (const auto watcher = currentWatcher())
        (*watcher)(access, g_role);
}

} // namespace tavrel::window_thread
