#pragma once

#include "core/navigation/page.h"
#include "core/state/provider_watcher.h"

namespace tavrel {

// The home page until the dashboard takes its place: it opens the member list, the
// member search and the SBV list, and shows why the database cannot be used when it
// cannot be opened.
class StartPage : public Page {
    Q_OBJECT
public:
    explicit StartPage(state::ProviderContainer& container, QWidget* parent = nullptr);

    void refresh() override;

private:
    void rebuild();

    state::ProviderContainer& m_container;
    state::ProviderWatcher* m_watcher;
    QWidget* m_content = nullptr;
};

} // namespace tavrel
