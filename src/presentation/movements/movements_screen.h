#pragma once

#include "core/navigation/page.h"
#include "core/state/provider.h"

class QTabWidget;

namespace tavrel {

class MovementList;

// The movements of the last imports: in the local group three tabs (new entries,
// changes of local group, exits) opened on `initialTab`; in the election unit the exits
// alone.
class MovementsScreen : public Page {
    Q_OBJECT
public:
    MovementsScreen(state::ProviderContainer& container, int initialTab, QWidget* parent = nullptr);

    // The tabs; none in the election unit.
    QTabWidget* tabs() const { return m_tabs; }
    // The list on screen.
    MovementList* currentList() const;
    void refresh() override;

private:
    QTabWidget* m_tabs = nullptr;
    MovementList* m_single = nullptr;
};

} // namespace tavrel
