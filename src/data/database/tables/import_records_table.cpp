/*
 * Compiles the shared row reading, writing, hashing and validation code for ImportRecordsTable.
 */
#include "data/database/tables/import_records_table.h"

#include "data/database/table_definitions.h"

namespace tavrel {

TAVREL_DB_TABLE_DEFINITIONS(ImportRecordsTable)

} // namespace tavrel
