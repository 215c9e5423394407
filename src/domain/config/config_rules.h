#pragma once

// The values of a read configuration file held to the rules of the screens that edit
// them, before anything is written: delegate names as the delegates management takes
// them, custom field definitions as their dialog, board positions as the board's
// fields, the texts of the settings as the settings screen, the dashboard layout as the
// dashboard reads it, member numbers and notes as the texts the screens store (no NUL,
// a member number on one line), and sort orders that are not negative. The
// file's own format (syntax, kinds, types, dates, the ranges and shapes of its
// settings) is readConfigFile's.

#include "domain/config/config_file.h"

#include <QString>

namespace tavrel {

// Throws ConfigFileError naming the first value that breaks its rule.
void checkConfigValues(const ConfigFile& file);

// The file at `path` read and its values checked: what the import takes. Throws
// ConfigFileError, and what the checkpoint throws.
ConfigFile loadConfigFile(const QString& path, const ConfigReadCheckpoint& checkpoint = {});

} // namespace tavrel
