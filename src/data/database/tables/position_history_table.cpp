/*
 * Emits the shared table definitions for PositionHistoryTable through its macro.
 */
#include "data/database/tables/position_history_table.h"

#include "data/database/table_definitions.h"

namespace tavrel {

TAVREL_DB_TABLE_DEFINITIONS(PositionHistoryTable)

} // namespace tavrel
