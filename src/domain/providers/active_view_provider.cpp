#include "domain/providers/active_view_provider.h"

#include "data/database/tables/settings_table.h"
#include "domain/providers/ordered_writes.h"
#include "domain/providers/providers.h"

namespace tavrel {

const state::StateProvider<DataMode> activeViewProvider("activeViewProvider", [](state::Ref& ref) {
    // The window waits for the stored settings before it shows a list, so watchers see
    // the stored mode first; the local group's is what a missing or unreadable row means.
    const std::optional<SettingsData> settings = startSettings(ref);
    return settings ? DataMode::fromStored(settings->activeView) : DataMode::localGroup;
});

void ActiveViewNotifier::setActiveView(DataMode mode, std::function<void(const QString&)> onFailure)
{
    m_container.set(activeViewProvider, mode);
    writeInOrder(
        m_container, nullptr,
        [mode](AppDatabase& database) {
            SettingsChanges changes;
            changes.activeView = mode.storedText();
            database.updateSettings(changes);
        },
        {}, std::move(onFailure));
}

} // namespace tavrel
