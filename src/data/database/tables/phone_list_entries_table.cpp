/*
 * Emits the shared table definitions for PhoneListEntriesTable through its macro.
 */
#include "data/database/tables/phone_list_entries_table.h"

#include "data/database/table_definitions.h"

namespace tavrel {

TAVREL_DB_TABLE_DEFINITIONS(PhoneListEntriesTable)

} // namespace tavrel
