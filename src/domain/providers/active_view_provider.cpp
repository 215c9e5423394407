#include "domain/providers/active_view_provider.h"

#include "data/database/tables/settings_table.h"
#include "domain/providers/providers.h"

namespace tavrel {

const state::StateProvider<DataMode> activeViewProvider("activeViewProvider", [](state::Ref& ref) {
    // Reading is synchronous here, so the stored mode is the first value watchers see.
    try {
        return DataMode::fromStored(ref.read(databaseProvider)->getSettings().activeView);
    } catch (const std::exception&) {
        return DataMode::localGroup;
    }
});

void ActiveViewNotifier::setActiveView(DataMode mode)
{
    m_container.set(activeViewProvider, mode);
    SettingsChanges changes;
    changes.activeView = mode.storedText();
    m_container.read(databaseProvider)->updateSettings(changes);
}

} // namespace tavrel
