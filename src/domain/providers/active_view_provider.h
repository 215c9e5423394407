#pragma once

// The active data mode (the local group's by default). Nearly every list watches it;
// the settings column `active_view` keeps it between runs.

#include "core/data_mode.h"
#include "core/state/provider.h"
#include "data/database/app_database.h"

#include <QColor>
#include <QString>

#include <functional>
#include <memory>

namespace tavrel {

// The value starts as the stored mode; when the settings cannot be read it is the
// local group's.
extern const state::StateProvider<DataMode> activeViewProvider;

// Changes the active data mode.
class ActiveViewNotifier {
public:
    explicit ActiveViewNotifier(state::ProviderContainer& container) : m_container(container) {}
    // Sets the value at once (watchers recompute) and stores it off the window's thread.
    // A failing write leaves the new value in effect for this run; `onFailure` gets its
    // German text on the window's thread.
    void setActiveView(DataMode mode, std::function<void(const QString&)> onFailure = {});

private:
    state::ProviderContainer& m_container;
};

inline bool isWbMode(DataMode mode)
{
    return mode.isElectionUnit();
}

// "WB " before a title in the election-unit mode.
inline QString modeTitle(DataMode mode, const QString& title)
{
    return isWbMode(mode) ? QStringLiteral("WB ") + title : title;
}

} // namespace tavrel
