/*
 * Pins each table schema's column count at compile time, so adding or dropping a column in any
 * column list stops the build here until the count is updated.
 */
#include "data/database/tables.h"

namespace tavrel {

// The column counts of the fourteen tables; a change of a column list shows up here.
static_assert(MembersTableSchema::columns.size() == 40);
static_assert(MovementsTableSchema::columns.size() == 29);
static_assert(BoardMembersTableSchema::columns.size() == 10);
static_assert(AuditorsTableSchema::columns.size() == 8);
static_assert(AuditRecordsTableSchema::columns.size() == 5);
static_assert(StrikeLeadersTableSchema::columns.size() == 8);
static_assert(PositionHistoryTableSchema::columns.size() == 8);
static_assert(ImportRecordsTableSchema::columns.size() == 10);
// The widest list, 52 columns, still fits the 64-bit mask that presentValues builds.
static_assert(SettingsTableSchema::columns.size() == 52);
static_assert(PhoneListEntriesTableSchema::columns.size() == 7);
static_assert(PhoneCallRecordsTableSchema::columns.size() == 7);
static_assert(DelegatesTableSchema::columns.size() == 7);
static_assert(CustomFieldDefinitionsTableSchema::columns.size() == 9);
static_assert(CustomFieldValuesTableSchema::columns.size() == 7);

} // namespace tavrel
