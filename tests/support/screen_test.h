#pragma once

// What screen and provider tests share: giving the window's thread time until the
// providers' workers, the news of commits and the rebuilds they cause are through;
// waiting for a condition or for the value of an asynchronous provider; and the fixture
// of a shown navigator over a database of the test's own.

#include "core/navigation/navigator.h"
#include "core/state/provider.h"
#include "core/theme/app_theme.h"
#include "support/fake_platform.h"
#include "support/notices.h"
#include "support/temp_database.h"

#include <QString>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace tavrel::testing {

// How long a test waits for a condition before it fails.
constexpr int kWaitLimitMs = 15000;

// Puts the light or the dark theme on the whole application (none: the one the system
// asks for), as a switch of the system does.
void showTheme(std::optional<Brightness> brightness);

// Handles the events waiting on the window's thread (values from the providers'
// workers, the news of commits, deferred rebuilds) until none of the container's
// computations is in flight. A test failure when that does not happen in time.
bool settle(state::ProviderContainer& container);

// Waits until `condition` holds while the event loop runs, then settles the container.
// False (no test failure by itself) when the time runs out.
bool waitFor(state::ProviderContainer& container, const std::function<bool()>& condition);

// The value (or failure) of an asynchronous provider once it has arrived; commits made
// before the call are taken into account.
template <typename P>
typename P::result_type waitForValue(state::ProviderContainer& container, const P& provider)
{
    settle(container);
    typename P::result_type value = container.read(provider);
    const bool arrived = QTest::qWaitFor(
        [&] {
            value = container.read(provider);
            return !value.isLoading();
        },
        kWaitLimitMs);
    if (!arrived)
        ADD_FAILURE() << provider.name() << " did not arrive in time";
    return value;
}

// The value of an asynchronous provider; a test failure when it failed or never came.
template <typename P>
typename P::result_type::value_type valueOf(state::ProviderContainer& container, const P& provider)
{
    const typename P::result_type value = waitForValue(container, provider);
    if (!value.hasValue()) {
        ADD_FAILURE() << provider.name() << ": " << value.error().toStdString();
        return {};
    }
    return value.value();
}

// A shown navigator over a database of its own, the platform fakes and a provider
// scope whose database is that one.
class ScreenTest : public ::testing::Test {
protected:
    ScreenTest();

    void settle() { testing::settle(container); }
    bool waitFor(const std::function<bool()>& condition) { return testing::waitFor(container, condition); }
    template <typename P>
    typename P::result_type::value_type valueOf(const P& provider)
    {
        return testing::valueOf(container, provider);
    }
    // The service of `provider` used by the test itself: `testService(p)->call()` is
    // test code (filling or checking the database while the window is shown).
    template <typename P>
    ServiceTestUse<typename P::result_type::element_type> testService(const P& provider)
    {
        return asTestCode(container.read(provider));
    }
    // Likewise a service of its own over the test's database: `testService<S>()->call()`.
    template <typename Service>
    ServiceTestUse<Service> testService()
    {
        return asTestCode(std::make_shared<Service>(db.database()));
    }
    QStringList notices() const { return noticesOf(&navigator); }
    QString currentNotice() const { return testing::currentNotice(&navigator); }

    FakePlatform fakes;
    TempDatabase db;
    state::ProviderContainer container;
    Navigator navigator;
};

} // namespace tavrel::testing
