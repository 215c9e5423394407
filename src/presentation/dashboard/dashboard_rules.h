#pragma once

// What the dashboard shows for a mode and its settings: the title, which blocks and
// tiles exist, the section titles and the texts of the menu. Pure rules, so that the
// screen and its tests read them the same way.

#include "core/data_mode.h"
#include "core/import_mode.h"
#include "data/database/tables/settings_table.h"
#include "domain/dashboard/dashboard_layout.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tavrel {

// The app bar: "Ortsgruppe " + name, or "Tavrel" without a name (mode "og");
// "Pellix: " + establishment, or "Pellix" without one (mode "lf"). Without settings
// (still loading or failed) the plain product name.
QString dashboardTitle(DataMode mode, const std::optional<SettingsData>& settings);
// "Pellix" in mode "lf", "Tavrel" otherwise.
QString productName(DataMode mode);

// Where the member data came from last; the text export while the settings are not there.
ImportMode importModeOf(const std::optional<SettingsData>& settings);

// Whether a tile exists in the mode and import mode (regardless of hiding).
bool isTileVisible(const QString& tile, DataMode mode, ImportMode importMode);
// The section's tiles of the layout that exist in the mode; hidden ones only when asked.
QStringList sectionTiles(const DashboardLayout& layout, const QString& section, DataMode mode,
                         ImportMode importMode, bool includeHidden);
// Normal view: a card unless hidden; a section while it has a shown tile.
bool isBlockShown(const DashboardLayout& layout, const QString& block, DataMode mode,
                  ImportMode importMode);
// Customisation: every card, and a section while one of its tiles exists in the mode.
bool isBlockAvailable(const DashboardLayout& layout, const QString& block, DataMode mode,
                      ImportMode importMode);
QStringList shownBlocks(const DashboardLayout& layout, DataMode mode, ImportMode importMode);
QStringList availableBlocks(const DashboardLayout& layout, DataMode mode, ImportMode importMode);

QString sectionTitle(const QString& section, DataMode mode);
// The member section lists its tiles without numbers.
bool sectionCarriesCounts(const QString& section);

// The label of a choice of `enabledModes`: "Nur Ortsgruppe", "Nur Wahlbetrieb" or
// "OG und WB".
QString enabledModesLabel(const QString& enabledModes);

// The local group's name in the menu header: a zero-width space after every "/" lets
// a long name break after a slash.
QString breakableGroupName(const QString& name);
// "Stand: " + month/two-digit year of the import.
QString dataStatusDate(const QDateTime& importDate);

} // namespace tavrel
