/*
 * Compiles the shared row reading, writing, hashing and validation code for
 * CustomFieldDefinitionsTable.
 */
#include "data/database/tables/custom_field_definitions_table.h"

#include "data/database/table_definitions.h"

namespace tavrel {

TAVREL_DB_TABLE_DEFINITIONS(CustomFieldDefinitionsTable)

} // namespace tavrel
