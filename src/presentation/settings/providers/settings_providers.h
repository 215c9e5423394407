#pragma once

#include "domain/providers/providers.h"
#include "domain/settings/settings_service.h"

namespace tavrel {

// The writes of the settings screens.
inline const DatabaseServiceProvider<SettingsService> settingsServiceProvider("settingsServiceProvider");

} // namespace tavrel
