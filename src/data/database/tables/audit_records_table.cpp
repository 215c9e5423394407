/*
 * Compiles the shared row reading, writing, hashing and validation code for AuditRecordsTable.
 */
#include "data/database/tables/audit_records_table.h"

#include "data/database/table_definitions.h"

namespace tavrel {

TAVREL_DB_TABLE_DEFINITIONS(AuditRecordsTable)

} // namespace tavrel
