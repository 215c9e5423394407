#pragma once

// The local group's strike leaders for the strike-leader screens and exports.

#include "core/state/provider.h"
#include "domain/providers/providers.h"
#include "domain/services/strike_leader_service.h"

#include <QList>
#include <QStringList>

namespace tavrel {

extern const DatabaseServiceProvider<StrikeLeaderService> strikeLeaderServiceProvider;
// The current strike leaders with their members.
extern const state::AsyncProvider<QList<StrikeLeaderWithDetails>> activeStrikeLeadersProvider;
// Their addresses; recomputed with every recomputation of the list.
extern const state::AsyncProvider<QStringList> strikeLeaderEmailsProvider;

// After a strike leader was added or removed: the list and the dashboard's count.
void invalidateStrikeLeaderMembership(state::ProviderContainer& container);

} // namespace tavrel
