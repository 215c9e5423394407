#include "support/screen_test.h"

#include "domain/providers/providers.h"

#include <QApplication>
#include <QCoreApplication>

namespace tavrel::testing {

namespace {

void handlePostedEvents()
{
    // Twice: what the first round delivers may post more (a watcher's deferred change).
    for (int round = 0; round < 2; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // The widgets a rebuild replaced, so that no test finds them any more.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

void showTheme(std::optional<Brightness> brightness)
{
    AppTheme::forceBrightness(brightness);
    AppTheme::apply(*qApp);
}

bool settle(state::ProviderContainer& container)
{
    // Settled after two rounds of events in a row in which no computation was in
    // flight, none started and so none came back: nothing handled in them is still
    // waiting for a rebuild.
    int quietRounds = 0;
    const bool settled = QTest::qWaitFor(
        [&] {
            const bool idleBefore = !container.hasWorkInFlight();
            const std::uint64_t startedBefore = container.workStarted();
            handlePostedEvents();
            const bool quiet = idleBefore && !container.hasWorkInFlight() && container.workStarted() == startedBefore;
            quietRounds = quiet ? quietRounds + 1 : 0;
            return quietRounds == 2;
        },
        kWaitLimitMs);
    if (!settled)
        ADD_FAILURE() << "the providers' workers did not finish in time";
    return settled;
}

bool waitFor(state::ProviderContainer& container, const std::function<bool()>& condition)
{
    const bool met = QTest::qWaitFor(condition, kWaitLimitMs);
    settle(container);
    return met;
}

ScreenTest::ScreenTest()
{
    container.overrideWithValue(databaseProvider, db.database());
    navigator.resize(800, 900);
    navigator.show();
}

} // namespace tavrel::testing
