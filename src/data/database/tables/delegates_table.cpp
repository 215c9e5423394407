/*
 * Compiles the shared row reading, writing, hashing and validation code for DelegatesTable.
 */
#include "data/database/tables/delegates_table.h"

#include "data/database/table_definitions.h"

namespace tavrel {

TAVREL_DB_TABLE_DEFINITIONS(DelegatesTable)

} // namespace tavrel
