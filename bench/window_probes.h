#pragma once

// What the window benchmarks watch: paint events, how long the window's thread could
// not turn to its events, the member list painted with its rows; and the median and
// minimum of repeated figures.

#include "bench_support.h"
#include "core/navigation/navigator.h"
#include "data/database/app_database.h"
#include "domain/providers/providers.h"
#include "presentation/member/member_list_screen.h"
#include "presentation/member/member_list_view.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QListView>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace tavrel::bench {

// A window over the database at `path`, in a provider scope of its own, as the program
// opens it: the database open, the scope holding it, the navigator shown. The members
// are declared in the order they must end in reverse: the screens, then the scope.
struct ShownWindow {
    explicit ShownWindow(const QString& path)
        : database(std::make_shared<AppDatabase>(path))
    {
        database->open();
        container.overrideWithValue(databaseProvider, database);
        navigator.resize(1000, 800);
        navigator.show();
    }

    std::shared_ptr<AppDatabase> database;
    state::ProviderContainer container;
    Navigator navigator;
};

[[noreturn]] inline void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The largest delay of a short timer on the window's thread since the last reset: how
// long the thread could not turn to its events. On a busy machine the wall-clock delay
// also holds the time the thread waited for a processor, so the processor time the
// thread used between two ticks is kept as well.
class BlockProbe : public QObject {
public:
    static constexpr int kIntervalMs = 2;
    BlockProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const double now = m_clock.nsecsElapsed() / 1e6;
            const double cpu = threadCpuMs();
            m_longest = std::max(m_longest, now - m_last - kIntervalMs);
            m_longestCpu = std::max(m_longestCpu, cpu - m_lastCpu);
            m_last = now;
            m_lastCpu = cpu;
        });
        m_clock.start();
        m_timer.start(kIntervalMs);
    }
    void reset()
    {
        m_last = m_clock.nsecsElapsed() / 1e6;
        m_lastCpu = threadCpuMs();
        m_longest = 0;
        m_longestCpu = 0;
    }
    // The longest delay, counting the time since the last tick as well.
    double longest() const { return std::max(m_longest, m_clock.nsecsElapsed() / 1e6 - m_last - kIntervalMs); }
    // The most processor time the thread spent between two ticks.
    double longestCpu() const { return std::max(m_longestCpu, threadCpuMs() - m_lastCpu); }

private:
    static double threadCpuMs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_last = 0;
    double m_lastCpu = 0;
    double m_longest = 0;
    double m_longestCpu = 0;
};

// Runs the event loop until the list shows rows and has painted since `paintsBefore`.
inline void untilPainted(MemberListScreen* screen, const PaintCounter& paints, int paintsBefore)
{
    const bool shown = runUntil([&] {
        return screen->bodyWidget() == screen->listView() && screen->model()->rowCount() > 0
               && paints.paints > paintsBefore;
    });
    if (!shown)
        fail("the member list did not paint its rows");
}

struct Series {
    std::vector<double> values;
    void add(double v) { values.push_back(v); }
    double median() const
    {
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
    double minimum() const { return *std::min_element(values.begin(), values.end()); }
};

} // namespace tavrel::bench
