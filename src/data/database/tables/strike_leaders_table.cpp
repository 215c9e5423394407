/*
 * Emits the shared table definitions for StrikeLeadersTable through its macro.
 */
#include "data/database/tables/strike_leaders_table.h"

#include "data/database/table_definitions.h"

namespace tavrel {

TAVREL_DB_TABLE_DEFINITIONS(StrikeLeadersTable)

} // namespace tavrel
