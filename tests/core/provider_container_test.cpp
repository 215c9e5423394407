/*
 * Checks the provider container: values computed lazily and cached, dependencies recorded by
 * ref.watch but not by ref.read, and invalidation that flows downstream to watchers and listeners.
 * Async providers split into a body, which runs on the calling thread and watches its inputs, and
 * a work function, which runs on a worker; the result or error arrives back on the test's thread.
 * The providers are globals that share counters and flags, which SetUp resets; each test gets a
 * new container from the fixture. Families, state providers set from outside, overrides, disposal
 * order and ProviderWatcher's coalescing are covered as well.
 */
#include "core/state/provider.h"
#include "core/state/provider_watcher.h"
#include "support/qt_printers.h"
#include "support/screen_test.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <semaphore>

using namespace tavrel;
using namespace tavrel::state;

namespace {

// A small graph used by several tests: a counter source, a plain provider that
// watches it, an async provider over that, and a family keyed by text. The async ones
// count their runs on the worker.
struct Counters {
    // Atomic because the async work functions increment them on a worker thread, as the thread
    // test below shows.
    std::atomic<int> source = 0;
    std::atomic<int> doubled = 0;
    std::atomic<int> described = 0;
    std::atomic<int> family = 0;
};

Counters g_calls;
// sourceProvider reads this each time it computes, so changing it shows only after an
// invalidation.
int g_sourceValue = 1;
// Read in the provider body and copied into the work, so changing it affects only work created by
// a later computation.
bool g_failDescribe = false;

const Provider<int> sourceProvider("source", [](Ref&) {
    ++g_calls.source;
    return g_sourceValue;
});

const Provider<int> doubledProvider("doubled", [](Ref& ref) {
    ++g_calls.doubled;
    return ref.watch(sourceProvider) * 2;
});

// The body watches doubledProvider while it still has the Ref. The work it returns captures only
// copies, since it runs later on a worker.
const AsyncProvider<QString> describedProvider("described", [](Ref& ref) {
    const int doubled = ref.watch(doubledProvider);
    const bool fail = g_failDescribe;
    return [doubled, fail] {
        ++g_calls.described;
        if (fail)
            throw ImportException(QStringLiteral("CSV-Datei ist leer"));
        return QStringLiteral("Wert %1").arg(doubled);
    };
});

// Each key pair is a separate cache entry; key {4711, og} with source 1 gives "4711/og/1".
const AsyncProviderFamily<std::pair<QString, QString>, QString> keyedProvider(
    "keyed", [](Ref& ref, const std::pair<QString, QString>& key) {
        const int source = ref.watch(sourceProvider);
        return [key, source] {
            ++g_calls.family;
            return key.first + QLatin1Char('/') + key.second + QLatin1Char('/') + QString::number(source);
        };
    });

// Starts as "og" until container.set replaces it.
const StateProvider<QString> modeProvider("mode", [](Ref&) { return QStringLiteral("og"); });

const Provider<QString> titleProvider("title", [](Ref& ref) {
    return ref.watch(modeProvider) == QLatin1String("lf") ? QStringLiteral("WB Mitglieder")
                                                          : QStringLiteral("Mitglieder");
});

class ProviderContainerTest : public ::testing::Test {
protected:
    // The providers are global and outlive each test, so the counters and flags they read are
    // reset here. The container itself is new for each test.
    void SetUp() override
    {
        g_calls.source = 0;
        g_calls.doubled = 0;
        g_calls.described = 0;
        g_calls.family = 0;
        g_sourceValue = 1;
        g_failDescribe = false;
    }
    // Waits until the provider's async value has arrived, then returns it.
    template <typename P>
    auto arrived(const P& provider)
    {
        return tavrel::testing::waitForValue(container, provider);
    }
    ProviderContainer container;
};

} // namespace

// The second read is served from the cache, so neither computation runs again.
TEST_F(ProviderContainerTest, ComputesOnFirstReadAndCaches)
{
    EXPECT_EQ(container.read(doubledProvider), 2);
    EXPECT_EQ(container.read(doubledProvider), 2);
    EXPECT_EQ(g_calls.source, 1);
    EXPECT_EQ(g_calls.doubled, 1);
}

TEST_F(ProviderContainerTest, InvalidationCascadesThroughWatchersButNotReaders)
{
    // Built per test: ref.read gives 1 + 100 = 101 but records no dependency on sourceProvider.
    const Provider<int> readerOnly("readerOnly", [](Ref& ref) { return ref.read(sourceProvider) + 100; });
    EXPECT_EQ(arrived(describedProvider).value(), QStringLiteral("Wert 2"));
    EXPECT_EQ(container.read(readerOnly), 101);

    g_sourceValue = 5;
    // Without invalidation the first value stays.
    EXPECT_EQ(arrived(describedProvider).value(), QStringLiteral("Wert 2"));

    container.invalidate(sourceProvider);
    // Right after invalidation the async value is loading again rather than showing the old one.
    EXPECT_TRUE(container.read(describedProvider).isLoading());
    EXPECT_EQ(arrived(describedProvider).value(), QStringLiteral("Wert 10"));
    // Invalidating the source recomputed doubled (5 * 2 = 10) and described, once each.
    EXPECT_EQ(g_calls.doubled, 2);
    EXPECT_EQ(g_calls.described, 2);
    // read() records no dependency, so this one keeps its value.
    EXPECT_EQ(container.read(readerOnly), 101);
}

// Invalidation flows only downstream: the dependency chain below describedProvider keeps its
// cached values.
TEST_F(ProviderContainerTest, InvalidatingADependentLeavesItsSourceCached)
{
    arrived(describedProvider);
    container.invalidate(describedProvider);
    arrived(describedProvider);
    EXPECT_EQ(g_calls.described, 2);
    EXPECT_EQ(g_calls.doubled, 1);
    EXPECT_EQ(g_calls.source, 1);
}

TEST_F(ProviderContainerTest, FailingComputationGivesErrorStateWithMessageOnly)
{
    g_failDescribe = true;
    const AsyncValue<QString> value = arrived(describedProvider);
    EXPECT_TRUE(value.hasError());
    EXPECT_FALSE(value.hasValue());
    EXPECT_EQ(value.error(), QStringLiteral("CSV-Datei ist leer"));

    // The flag is read when the body runs, so it takes effect only once invalidation recomputes
    // the provider.
    g_failDescribe = false;
    container.invalidate(describedProvider);
    EXPECT_EQ(arrived(describedProvider).value(), QStringLiteral("Wert 2"));
}

TEST_F(ProviderContainerTest, FamilyMembersHaveSeparateValues)
{
    const auto og = arrived(keyedProvider({QStringLiteral("4711"), QStringLiteral("og")}));
    const auto lf = arrived(keyedProvider({QStringLiteral("4711"), QStringLiteral("lf")}));
    EXPECT_EQ(og.value(), QStringLiteral("4711/og/1"));
    EXPECT_EQ(lf.value(), QStringLiteral("4711/lf/1"));
    EXPECT_EQ(g_calls.family, 2);

    container.invalidate(keyedProvider({QStringLiteral("4711"), QStringLiteral("og")}));
    arrived(keyedProvider({QStringLiteral("4711"), QStringLiteral("og")}));
    arrived(keyedProvider({QStringLiteral("4711"), QStringLiteral("lf")}));
    EXPECT_EQ(g_calls.family, 3); // only the invalidated member recomputed

    // Drops every member, so both keys run again: 3 + 2 = 5.
    container.invalidateFamily(keyedProvider);
    arrived(keyedProvider({QStringLiteral("4711"), QStringLiteral("og")}));
    arrived(keyedProvider({QStringLiteral("4711"), QStringLiteral("lf")}));
    EXPECT_EQ(g_calls.family, 5);
}

// The listener hears the invalidation at once, hears the arrival of the recomputed value again,
// and hears nothing after it is cancelled.
TEST_F(ProviderContainerTest, ListenersHearInvalidationOfWhatTheyWatchTransitively)
{
    arrived(describedProvider);
    int heard = 0;
    Subscription sub = container.listen(describedProvider, [&] { ++heard; });
    container.invalidate(sourceProvider);
    EXPECT_EQ(heard, 1);
    arrived(describedProvider);
    EXPECT_EQ(heard, 2) << "the recomputed value's arrival is a change too";
    sub.cancel();
    arrived(describedProvider);
    container.invalidate(sourceProvider);
    EXPECT_EQ(heard, 2);
}

// set notifies the listeners of watchers synchronously: heard is 1 right after the call.
TEST_F(ProviderContainerTest, StateProviderSetRecomputesWatchers)
{
    EXPECT_EQ(container.read(titleProvider), QStringLiteral("Mitglieder"));
    int heard = 0;
    Subscription sub = container.listen(titleProvider, [&] { ++heard; });
    container.set(modeProvider, QStringLiteral("lf"));
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(container.read(modeProvider), QStringLiteral("lf"));
    EXPECT_EQ(container.read(titleProvider), QStringLiteral("WB Mitglieder"));
}

// service's body watches database, whose value is complete before service's is. Disposal runs
// service first even though service registered its callback first. The second dispose and the
// destructor add nothing, so the size stays 2.
TEST_F(ProviderContainerTest, DisposalRunsLatestCreatedFirstAndOnlyOnce)
{
    std::vector<QString> order;
    const Provider<std::shared_ptr<int>> database("database", [&](Ref& ref) {
        ref.onDispose([&] { order.push_back(QStringLiteral("database")); });
        return std::make_shared<int>(1);
    });
    const Provider<int> service("service", [&](Ref& ref) {
        ref.onDispose([&] { order.push_back(QStringLiteral("service")); });
        return *ref.watch(database) + 1;
    });
    {
        ProviderContainer scope;
        EXPECT_EQ(scope.read(service), 2);
        scope.dispose();
        scope.dispose();
    }
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], QStringLiteral("service"));
    EXPECT_EQ(order[1], QStringLiteral("database"));
}

TEST_F(ProviderContainerTest, InvalidationRunsTheDroppedValuesDisposal)
{
    int disposed = 0;
    const Provider<int> resource("resource", [&](Ref& ref) {
        ref.onDispose([&] { ++disposed; });
        return 1;
    });
    container.read(resource);
    // The invalidation alone runs the dropped value's onDispose; no new read is needed.
    container.invalidate(resource);
    EXPECT_EQ(disposed, 1);
}

TEST_F(ProviderContainerTest, SubscriptionOutlivingTheScopeIsHarmless)
{
    Subscription sub;
    {
        ProviderContainer scope;
        scope.read(sourceProvider);
        sub = scope.listen(sourceProvider, [] {});
    }
    sub.cancel(); // must not touch the ended scope
    SUCCEED();
}

TEST_F(ProviderContainerTest, CircularDependencyIsReportedNotOverflowed)
{
    // A pointer, because first must refer to the second provider before that provider is declared.
    const Provider<int>* second = nullptr;
    const Provider<int> first("first", [&](Ref& ref) { return ref.watch(*second); });
    const Provider<int> cycle("second", [&](Ref& ref) { return ref.watch(first); });
    second = &cycle;
    // first and second watch each other. The container detects the loop and throws logic_error
    // instead of recursing without end.
    EXPECT_THROW(container.read(cycle), std::logic_error);
}

TEST_F(ProviderContainerTest, WorkRunsOnAWorkerAndItsValueArrivesOnTheWindowsThread)
{
    std::atomic<QThread*> workedOn = nullptr;
    const AsyncProvider<int> answer("answer", [&](Ref&) {
        return [&workedOn] {
            workedOn = QThread::currentThread();
            return 42;
        };
    });
    QThread* heardOn = nullptr;
    std::optional<AsyncValue<int>> heardValue;
    // The listener reads the value itself, which records the thread it was delivered on.
    Subscription sub = container.listen(answer, [&] {
        heardOn = QThread::currentThread();
        heardValue = container.read(answer);
    });

    EXPECT_TRUE(container.read(answer).isLoading()) << "the reader does not wait for the work";
    // waitFor keeps processing the container's events until the listener has stored a value.
    ASSERT_TRUE(tavrel::testing::waitFor(container, [&] { return heardValue.has_value(); }));
    EXPECT_NE(workedOn.load(), QThread::currentThread());
    EXPECT_EQ(heardOn, QThread::currentThread());
    ASSERT_TRUE(heardValue->hasValue());
    EXPECT_EQ(heardValue->value(), 42);
}

TEST_F(ProviderContainerTest, AFailureOnEitherSideIsAnErrorWithItsMessage)
{
    const AsyncProvider<int> failsOnWorker("failsOnWorker", [](Ref&) -> Work<int> {
        return []() -> int { throw AppException(QStringLiteral("Datei fehlt")); };
    });
    const AsyncProvider<int> failsBeforeWork("failsBeforeWork", [](Ref&) -> Work<int> {
        // Thrown by the body before any work exists, so read returns the error at once without a
        // worker.
        throw std::runtime_error("kein Dienst");
    });
    // A thrown int carries no message, so the error becomes the generic "Unbekannter Fehler".
    const AsyncProvider<int> failsOddly("failsOddly", [](Ref&) -> Work<int> { return []() -> int { throw 7; }; });

    const AsyncValue<int> worker = arrived(failsOnWorker);
    EXPECT_TRUE(worker.hasError());
    EXPECT_FALSE(worker.hasValue());
    EXPECT_EQ(worker.error(), QStringLiteral("Datei fehlt"));
    const AsyncValue<int> before = container.read(failsBeforeWork);
    EXPECT_TRUE(before.hasError()) << "a failure before the work is an error at once";
    EXPECT_EQ(before.error(), QStringLiteral("kein Dienst"));
    EXPECT_EQ(arrived(failsOddly).error(), QStringLiteral("Unbekannter Fehler"));
}

TEST_F(ProviderContainerTest, ANewerComputationSupersedesAnOlderOneStillRunning)
{
    // A search whose text changes while the search for the old text still runs.
    const StateProvider<QString> query("query", [](Ref&) { return QStringLiteral("alt"); });
    // Keeps the old search blocked on the worker until the new result has arrived.
    std::binary_semaphore oldMayFinish(0);
    std::atomic<bool> oldStarted = false;
    const AsyncProvider<QString> search("search", [&](Ref& ref) {
        const QString text = ref.watch(query);
        return [&, text] {
            if (text == QLatin1String("alt")) {
                oldStarted = true;
                oldMayFinish.acquire();
            }
            return QStringLiteral("Treffer für ") + text;
        };
    });
    QStringList seen;
    Subscription sub = container.listen(search, [&] {
        const auto value = container.read(search);
        if (value.hasValue())
            seen << value.value();
    });

    EXPECT_TRUE(container.read(search).isLoading());
    // Waits until the old work is actually running, so the test covers superseding work in
    // progress rather than queued work.
    ASSERT_TRUE(QTest::qWaitFor([&] { return oldStarted.load(); }, tavrel::testing::kWaitLimitMs));
    container.set(query, QStringLiteral("neu"));
    EXPECT_TRUE(container.read(search).isLoading());
    // Not waitFor(): that also waits for the old search, which is still held.
    const bool newArrived = QTest::qWaitFor([&] { return !seen.isEmpty(); }, tavrel::testing::kWaitLimitMs);
    // Released before the ASSERT. If it returned early, the old work would stay blocked, and the
    // end of the container waits for running work, as a later test shows.
    oldMayFinish.release();
    ASSERT_TRUE(newArrived);
    // Lets the released old search finish and deliver anything it would, before seen is checked.
    tavrel::testing::settle(container);

    EXPECT_EQ(seen, QStringList{QStringLiteral("Treffer für neu")}) << "the old result never shows";
    EXPECT_EQ(container.read(search).value(), QStringLiteral("Treffer für neu"));
}

TEST_F(ProviderContainerTest, AValueFromAnotherAsyncProviderIsAwaitedAndItsFailurePassedOn)
{
    const StateProvider<bool> failUpstream("failUpstream", [](Ref&) { return false; });
    std::binary_semaphore upstreamMayFinish(0);
    const AsyncProvider<int> upstream("upstream", [&](Ref& ref) -> Work<int> {
        if (ref.watch(failUpstream))
            return []() -> int { throw AppException(QStringLiteral("Datenbank gesperrt")); };
        return [&] {
            upstreamMayFinish.acquire();
            return 20;
        };
    });
    std::atomic<int> downstreamRuns = 0;
    const AsyncProvider<int> downstream("downstream", [&](Ref& ref) {
        // watchValue leaves downstream loading while upstream loads, and its body returns no work
        // until upstream's value is there.
        const int base = ref.watchValue(upstream);
        return [&, base] {
            ++downstreamRuns;
            return base + 1;
        };
    });

    EXPECT_TRUE(container.read(downstream).isLoading());
    EXPECT_TRUE(container.read(downstream).isLoading());
    upstreamMayFinish.release();
    EXPECT_EQ(arrived(downstream).value(), 21);
    EXPECT_EQ(downstreamRuns, 1) << "no work ran while the upstream value was loading";

    // Recomputes upstream into work that throws; downstream gets the same message as its own
    // error.
    container.set(failUpstream, true);
    const AsyncValue<int> failed = arrived(downstream);
    EXPECT_TRUE(failed.hasError());
    EXPECT_EQ(failed.error(), QStringLiteral("Datenbank gesperrt"));
}

TEST_F(ProviderContainerTest, TheEndOfTheScopeWaitsForRunningWorkBeforeDisposingWhatItUses)
{
    std::mutex mutex;
    QStringList events;
    // The lock is needed because the worker and the test's thread both append to events.
    auto note = [&](const char* event) {
        std::lock_guard guard(mutex);
        events << QLatin1String(event);
    };
    std::binary_semaphore workMayFinish(0);
    std::atomic<bool> workStarted = false;
    const Provider<std::shared_ptr<int>> resource("resource", [&](Ref& ref) {
        ref.onDispose([&] { note("resource disposed"); });
        return std::make_shared<int>(1);
    });
    const AsyncProvider<int> user("user", [&](Ref& ref) {
        const auto held = ref.watch(resource);
        // held copies the shared_ptr into the work, so the work depends on the resource outliving
        // it until it finishes.
        return [&, held] {
            workStarted = true;
            workMayFinish.acquire();
            note("work done");
            return *held;
        };
    });
    {
        ProviderContainer scope;
        EXPECT_TRUE(scope.read(user).isLoading());
        ASSERT_TRUE(QTest::qWaitFor([&] { return workStarted.load(); }, tavrel::testing::kWaitLimitMs));
        workMayFinish.release();
        scope.dispose();
    }
    // The work finishes before the resource's onDispose runs, because dispose waits for the
    // running work first.
    EXPECT_EQ(events, (QStringList{QStringLiteral("work done"), QStringLiteral("resource disposed")}));
}

TEST_F(ProviderContainerTest, OverrideReplacesTheComputation)
{
    // The source computation never runs, and doubled sees 21 * 2 = 42.
    container.overrideWithValue(sourceProvider, 21);
    EXPECT_EQ(container.read(doubledProvider), 42);
    EXPECT_EQ(g_calls.source, 0);
}

TEST_F(ProviderContainerTest, WatcherCoalescesABurstIntoOneChange)
{
    ProviderWatcher watcher(container);
    // watch returns the current value and subscribes the watcher to the provider.
    EXPECT_EQ(watcher.watch(doubledProvider), 2);
    EXPECT_TRUE(watcher.watch(describedProvider).isLoading());
    tavrel::testing::settle(container);
    EXPECT_EQ(watcher.watch(describedProvider).value(), QStringLiteral("Wert 2"));
    QSignalSpy spy(&watcher, &ProviderWatcher::changed);
    // Two invalidations in a row, which the watcher turns into a single changed signal.
    container.invalidate(sourceProvider);
    container.invalidate(describedProvider);
    EXPECT_EQ(spy.count(), 0); // delivered after the current event
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 1);
}
