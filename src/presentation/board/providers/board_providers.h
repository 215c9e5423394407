#pragma once

// The board (or faction) of the active data mode for the board screens and exports.

#include "core/state/provider.h"
#include "domain/committees/board_service.h"
#include "domain/providers/providers.h"

#include <QList>
#include <QStringList>

namespace tavrel {

extern const DatabaseServiceProvider<BoardService> boardServiceProvider;
// The current holders of the active mode, each with its member.
extern const state::AsyncProvider<QList<BoardMemberWithDetails>> activeBoardMembersProvider;
// Their addresses; recomputed with every new value of the list.
extern const state::AsyncProvider<QStringList> boardEmailsProvider;


} // namespace tavrel
