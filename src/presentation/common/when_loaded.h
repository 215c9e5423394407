#pragma once

// Acting on a value that a worker may still be computing, without the window waiting.

#include "core/state/provider.h"

#include <functional>
#include <memory>

namespace tavrel {

namespace when_loaded_detail {
// A provider is a long-lived object, known by its address; a family member is a small
// value made on the spot, kept as a copy.
template <typename P>
struct Held {
    const P* provider;
    explicit Held(const P& p) : provider(&p) {}
    const P& get() const { return *provider; }
};
template <typename F>
struct Held<state::FamilyMember<F>> {
    state::FamilyMember<F> provider;
    explicit Held(const state::FamilyMember<F>& p) : provider(p) {}
    const state::FamilyMember<F>& get() const { return provider; }
};
} // namespace when_loaded_detail

// Calls `done` once with the value of `provider` as soon as it no longer loads: at
// once when it is there (or failed), otherwise when it arrives. The call leaves the
// container's notification first, so that `done` may read and watch freely.
template <typename P>
void whenLoaded(state::ProviderContainer& container, const P& provider,
                std::function<void(const typename P::result_type&)> done)
{
    const typename P::result_type now = container.read(provider);
    if (!now.isLoading()) {
        done(now);
        return;
    }
    const when_loaded_detail::Held<P> held(provider);
    auto subscription = std::make_shared<state::Subscription>();
    auto finished = std::make_shared<bool>(false);
    *subscription = container.listen(provider, [&container, held, done, subscription, finished] {
        container.post([&container, held, done, subscription, finished] {
            if (*finished)
                return;
            const typename P::result_type value = container.read(held.get());
            if (value.isLoading())
                return;
            *finished = true;
            subscription->cancel();
            done(value);
        });
    });
}

} // namespace tavrel
