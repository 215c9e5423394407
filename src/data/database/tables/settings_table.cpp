/*
 * Emits the shared table definitions for SettingsTable through its macro.
 */
#include "data/database/tables/settings_table.h"

#include "data/database/table_definitions.h"

namespace tavrel {

TAVREL_DB_TABLE_DEFINITIONS(SettingsTable)

} // namespace tavrel
