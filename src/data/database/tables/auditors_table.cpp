/*
 * Compiles the shared row reading, writing, hashing and validation code for AuditorsTable.
 */
#include "data/database/tables/auditors_table.h"

#include "data/database/table_definitions.h"

namespace tavrel {

TAVREL_DB_TABLE_DEFINITIONS(AuditorsTable)

} // namespace tavrel
