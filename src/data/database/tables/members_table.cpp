/*
 * Emits the shared table definitions for MembersTable through its macro.
 */
#include "data/database/tables/members_table.h"

#include "data/database/table_definitions.h"

namespace tavrel {

TAVREL_DB_TABLE_DEFINITIONS(MembersTable)

} // namespace tavrel
