/*
 * Picks the clock that services read: the override stored by setDefaultClock, or the shared system
 * clock when none is set.
 */
#include "core/clock.h"

#include <atomic>

namespace tavrel {

namespace {
SystemClock g_systemClock;
std::atomic<Clock*> g_override{nullptr};
} // namespace

Clock& defaultClock()
{
    Clock* c = g_override.load();
    return c ? *c : g_systemClock;
}

void setDefaultClock(Clock* clock)
{
    g_override.store(clock);
}

} // namespace tavrel
