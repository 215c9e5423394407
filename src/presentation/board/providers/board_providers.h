#pragma once

// The board (or faction) of the active data mode for the board screens and exports.

#include "core/state/provider.h"
#include "domain/providers/providers.h"
#include "domain/services/board_service.h"

#include <QList>
#include <QStringList>

namespace tavrel {

extern const DatabaseServiceProvider<BoardService> boardServiceProvider;
// The current holders of the active mode, each with its member.
extern const state::AsyncProvider<QList<BoardMemberWithDetails>> activeBoardMembersProvider;
// Their addresses; recomputed with every recomputation of the list.
extern const state::AsyncProvider<QStringList> boardEmailsProvider;

// After a holder was added or removed: the list and the dashboard's count.
void invalidateBoardMembership(state::ProviderContainer& container);

} // namespace tavrel
