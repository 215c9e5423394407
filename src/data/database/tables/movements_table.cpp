/*
 * Emits the shared table definitions for MovementsTable through its macro.
 */
#include "data/database/tables/movements_table.h"

#include "data/database/table_definitions.h"

namespace tavrel {

TAVREL_DB_TABLE_DEFINITIONS(MovementsTable)

} // namespace tavrel
