/*
 * Emits the shared table definitions for PhoneCallRecordsTable through its macro.
 */
#include "data/database/tables/phone_call_records_table.h"

#include "data/database/table_definitions.h"

namespace tavrel {

TAVREL_DB_TABLE_DEFINITIONS(PhoneCallRecordsTable)

} // namespace tavrel
