/*
 * Defines the movement service provider and four asynchronous list providers, all built by one
 * template that receives the MovementService member to call. Each provider watches the service,
 * the active data mode and the movements table. It then returns work that runs that member's query
 * for the mode. Because all three are watched, a change to any of them makes the list be worked
 * out again.
 */
#include "presentation/movements/providers/movements_providers.h"

#include "core/data_mode.h"
#include "data/database/tables/movements_table.h"
#include "domain/providers/active_view_provider.h"

namespace tavrel {

namespace {

using MovementList = QList<MovementData> (MovementService::*)(DataMode) const;

// The member function pointer is a template argument, so each provider gets its own instantiation
// with its query fixed at compile time.
template <MovementList list>
state::Work<QList<MovementData>> ofActiveMode(state::Ref& ref)
{
    const auto service = ref.watch(movementServiceProvider);
    const DataMode mode = ref.watch(activeViewProvider);
    watchTables(ref, service->database().movements);
    // The work captures copies of the service handle and the mode rather than ref; the query
    // itself runs only when the work is called.
    return [service, mode] { return (*service.*list)(mode); };
}

} // namespace

const DatabaseServiceProvider<MovementService> movementServiceProvider("movementServiceProvider");

const state::AsyncProvider<QList<MovementData>> entryMovementsProvider("entryMovementsProvider",
                                                                       ofActiveMode<&MovementService::newEntries>);
const state::AsyncProvider<QList<MovementData>> exitMovementsProvider("exitMovementsProvider",
                                                                      ofActiveMode<&MovementService::exits>);
const state::AsyncProvider<QList<MovementData>> ogChangeMovementsProvider("ogChangeMovementsProvider",
                                                                          ofActiveMode<&MovementService::ogChanges>);
const state::AsyncProvider<QList<MovementData>> allMovementsProvider("allMovementsProvider",
                                                                     ofActiveMode<&MovementService::allMovements>);

} // namespace tavrel
