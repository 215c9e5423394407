/*
 * Compiles the shared row reading, writing, hashing and validation code for BoardMembersTable.
 */
#include "data/database/tables/board_members_table.h"

#include "data/database/table_definitions.h"

namespace tavrel {

TAVREL_DB_TABLE_DEFINITIONS(BoardMembersTable)

} // namespace tavrel
