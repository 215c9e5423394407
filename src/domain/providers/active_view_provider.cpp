#include "domain/providers/active_view_provider.h"

#include "domain/providers/providers.h"

namespace tavrel {

const state::StateProvider<QString> activeViewProvider("activeViewProvider", [](state::Ref& ref) {
    // Reading is synchronous here, so the stored mode is the first value watchers see.
    try {
        return ref.read(databaseProvider)->getSettings().activeView;
    } catch (const std::exception&) {
        return QStringLiteral("og");
    }
});

void ActiveViewNotifier::setActiveView(const QString& mode)
{
    m_container.set(activeViewProvider, mode);
    SettingsChanges changes;
    changes.activeView = mode;
    m_container.read(databaseProvider)->updateSettings(changes);
}

} // namespace tavrel
