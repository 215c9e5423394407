#pragma once

// The movement lists of the active data mode; each follows the commits to the
// movements table.

#include "core/state/provider.h"
#include "data/database/tables/movements_table.h"
#include "domain/committees/movement_service.h"
#include "domain/providers/providers.h"

#include <QList>

namespace tavrel {

extern const DatabaseServiceProvider<MovementService> movementServiceProvider;
// Entries since the first day of the current month, earliest first; the dashboard's
// tile counts the same rows.
extern const state::AsyncProvider<QList<MovementData>> entryMovementsProvider;
// Exits, latest first, undated ones last.
extern const state::AsyncProvider<QList<MovementData>> exitMovementsProvider;
// Changes of local group, most recently stored first.
extern const state::AsyncProvider<QList<MovementData>> ogChangeMovementsProvider;
// Every movement of the mode, most recently stored first.
extern const state::AsyncProvider<QList<MovementData>> allMovementsProvider;

} // namespace tavrel
