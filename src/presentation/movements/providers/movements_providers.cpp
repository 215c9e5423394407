#include "presentation/movements/providers/movements_providers.h"

#include "domain/providers/active_view_provider.h"

namespace tavrel {

namespace {

using MovementList = QList<MovementData> (MovementService::*)(const QString&) const;

template <MovementList list>
QList<MovementData> ofActiveMode(state::Ref& ref)
{
    const auto service = ref.watch(movementServiceProvider);
    return (*service.*list)(ref.watch(activeViewProvider));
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

void invalidateMovementLists(state::ProviderContainer& container)
{
    container.invalidate(entryMovementsProvider);
    container.invalidate(exitMovementsProvider);
    container.invalidate(ogChangeMovementsProvider);
    container.invalidate(allMovementsProvider);
}

} // namespace tavrel
