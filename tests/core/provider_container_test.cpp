#include "core/state/provider.h"
#include "core/state/provider_watcher.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace tavrel;
using namespace tavrel::state;

namespace {

// A small graph used by several tests: a counter source, a plain provider that
// watches it, an async provider over that, and a family keyed by text.
struct Counters {
    int source = 0;
    int doubled = 0;
    int described = 0;
    int family = 0;
};

Counters g_calls;
int g_sourceValue = 1;
bool g_failDescribe = false;

const Provider<int> sourceProvider("source", [](Ref&) {
    ++g_calls.source;
    return g_sourceValue;
});

const Provider<int> doubledProvider("doubled", [](Ref& ref) {
    ++g_calls.doubled;
    return ref.watch(sourceProvider) * 2;
});

const AsyncProvider<QString> describedProvider("described", [](Ref& ref) {
    ++g_calls.described;
    if (g_failDescribe)
        throw ImportException(QStringLiteral("CSV-Datei ist leer"));
    return QStringLiteral("Wert %1").arg(ref.watch(doubledProvider));
});

const AsyncProviderFamily<std::pair<QString, QString>, QString> keyedProvider(
    "keyed", [](Ref& ref, const std::pair<QString, QString>& key) {
        ++g_calls.family;
        return key.first + QLatin1Char('/') + key.second + QLatin1Char('/')
            + QString::number(ref.watch(sourceProvider));
    });

const StateProvider<QString> modeProvider("mode", [](Ref&) { return QStringLiteral("og"); });

const Provider<QString> titleProvider("title", [](Ref& ref) {
    return ref.watch(modeProvider) == QLatin1String("lf") ? QStringLiteral("WB Mitglieder")
                                                          : QStringLiteral("Mitglieder");
});

class ProviderContainerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_calls = {};
        g_sourceValue = 1;
        g_failDescribe = false;
    }
    ProviderContainer container;
};

} // namespace

TEST_F(ProviderContainerTest, ComputesOnFirstReadAndCaches)
{
    EXPECT_EQ(container.read(doubledProvider), 2);
    EXPECT_EQ(container.read(doubledProvider), 2);
    EXPECT_EQ(g_calls.source, 1);
    EXPECT_EQ(g_calls.doubled, 1);
}

TEST_F(ProviderContainerTest, InvalidationCascadesThroughWatchersButNotReaders)
{
    const Provider<int> readerOnly("readerOnly", [](Ref& ref) { return ref.read(sourceProvider) + 100; });
    EXPECT_EQ(container.read(describedProvider).value(), QStringLiteral("Wert 2"));
    EXPECT_EQ(container.read(readerOnly), 101);

    g_sourceValue = 5;
    // Without invalidation the first value stays.
    EXPECT_EQ(container.read(describedProvider).value(), QStringLiteral("Wert 2"));

    container.invalidate(sourceProvider);
    EXPECT_EQ(container.read(describedProvider).value(), QStringLiteral("Wert 10"));
    EXPECT_EQ(g_calls.doubled, 2);
    EXPECT_EQ(g_calls.described, 2);
    // read() records no dependency, so this one keeps its value.
    EXPECT_EQ(container.read(readerOnly), 101);
}

TEST_F(ProviderContainerTest, InvalidatingADependentLeavesItsSourceCached)
{
    container.read(describedProvider);
    container.invalidate(describedProvider);
    container.read(describedProvider);
    EXPECT_EQ(g_calls.described, 2);
    EXPECT_EQ(g_calls.doubled, 1);
    EXPECT_EQ(g_calls.source, 1);
}

TEST_F(ProviderContainerTest, FailingComputationGivesErrorStateWithMessageOnly)
{
    g_failDescribe = true;
    const AsyncValue<QString> value = container.read(describedProvider);
    EXPECT_TRUE(value.hasError());
    EXPECT_FALSE(value.hasValue());
    EXPECT_EQ(value.error(), QStringLiteral("CSV-Datei ist leer"));

    g_failDescribe = false;
    container.invalidate(describedProvider);
    EXPECT_EQ(container.read(describedProvider).value(), QStringLiteral("Wert 2"));
}

TEST_F(ProviderContainerTest, FamilyMembersHaveSeparateValues)
{
    const auto og = container.read(keyedProvider({QStringLiteral("4711"), QStringLiteral("og")}));
    const auto lf = container.read(keyedProvider({QStringLiteral("4711"), QStringLiteral("lf")}));
    EXPECT_EQ(og.value(), QStringLiteral("4711/og/1"));
    EXPECT_EQ(lf.value(), QStringLiteral("4711/lf/1"));
    EXPECT_EQ(g_calls.family, 2);

    container.invalidate(keyedProvider({QStringLiteral("4711"), QStringLiteral("og")}));
    container.read(keyedProvider({QStringLiteral("4711"), QStringLiteral("og")}));
    container.read(keyedProvider({QStringLiteral("4711"), QStringLiteral("lf")}));
    EXPECT_EQ(g_calls.family, 3); // only the invalidated member recomputed

    container.invalidateFamily(keyedProvider);
    container.read(keyedProvider({QStringLiteral("4711"), QStringLiteral("og")}));
    container.read(keyedProvider({QStringLiteral("4711"), QStringLiteral("lf")}));
    EXPECT_EQ(g_calls.family, 5);
}

TEST_F(ProviderContainerTest, ListenersHearInvalidationOfWhatTheyWatchTransitively)
{
    container.read(describedProvider);
    int heard = 0;
    Subscription sub = container.listen(describedProvider, [&] { ++heard; });
    container.invalidate(sourceProvider);
    EXPECT_EQ(heard, 1);
    sub.cancel();
    container.read(describedProvider);
    container.invalidate(sourceProvider);
    EXPECT_EQ(heard, 1);
}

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
    const Provider<int>* second = nullptr;
    const Provider<int> first("first", [&](Ref& ref) { return ref.watch(*second); });
    const Provider<int> cycle("second", [&](Ref& ref) { return ref.watch(first); });
    second = &cycle;
    EXPECT_THROW(container.read(cycle), std::logic_error);
}

TEST_F(ProviderContainerTest, HoldShowsLoadingAndReleaseRecomputesAndNotifies)
{
    container.holdRecomputation();
    EXPECT_TRUE(container.read(describedProvider).isLoading());
    EXPECT_EQ(g_calls.described, 0);
    int heard = 0;
    Subscription sub = container.listen(describedProvider, [&] { ++heard; });
    container.releaseRecomputation();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(container.read(describedProvider).value(), QStringLiteral("Wert 2"));
}

TEST_F(ProviderContainerTest, OverrideReplacesTheComputation)
{
    container.overrideWithValue(sourceProvider, 21);
    EXPECT_EQ(container.read(doubledProvider), 42);
    EXPECT_EQ(g_calls.source, 0);
}

TEST_F(ProviderContainerTest, WatcherCoalescesABurstIntoOneChange)
{
    ProviderWatcher watcher(container);
    EXPECT_EQ(watcher.watch(doubledProvider), 2);
    EXPECT_EQ(watcher.watch(describedProvider).value(), QStringLiteral("Wert 2"));
    QSignalSpy spy(&watcher, &ProviderWatcher::changed);
    container.invalidate(sourceProvider);
    container.invalidate(describedProvider);
    EXPECT_EQ(spy.count(), 0); // delivered after the current event
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 1);
}
