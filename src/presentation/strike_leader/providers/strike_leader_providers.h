#pragma once

// The local group's strike leaders for the strike-leader screens and exports.

#include "core/state/provider.h"
#include "domain/committees/strike_leader_service.h"
#include "domain/providers/providers.h"

#include <QList>
#include <QStringList>

namespace tavrel {

extern const DatabaseServiceProvider<StrikeLeaderService> strikeLeaderServiceProvider;
// The current strike leaders with their members.
extern const state::AsyncProvider<QList<StrikeLeaderWithDetails>> activeStrikeLeadersProvider;
// Their addresses; recomputed with every new value of the list.
extern const state::AsyncProvider<QStringList> strikeLeaderEmailsProvider;


} // namespace tavrel
