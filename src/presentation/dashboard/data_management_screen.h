#pragma once

// "Datenverwaltung" of the active data mode: when and for which local group the member
// data were last imported and how many members there are, the import screens of the
// mode, and deleting all member data of the mode.

#include "core/data_mode.h"
#include "core/navigation/page.h"
#include "core/state/provider_watcher.h"
#include "presentation/dashboard/dashboard_navigation.h"

class QScrollArea;

namespace tavrel {

class DataManagementScreen : public Page {
    Q_OBJECT
public:
    explicit DataManagementScreen(state::ProviderContainer& container, QWidget* parent = nullptr);

    void refresh() override;

    // The texts of the status card, one per line ("Ortsgruppe: …", "Importiert am: …").
    QStringList statusLines() const;
    // The titles of the import cards, in order.
    QStringList importCardTitles() const;
    // What tapping an import card does.
    void openImport(Destination destination);
    // The confirmation dialog, and the deletion after a yes.
    void showDeleteDataDialog();
    // The dialog's text for a mode.
    static QString deleteDialogText(DataMode mode);

private:
    void rebuild();
    void deleteDataForMode(DataMode mode);

    state::ProviderContainer& m_container;
    state::ProviderWatcher* m_watcher;
    QScrollArea* m_scroll = nullptr;
};

} // namespace tavrel
