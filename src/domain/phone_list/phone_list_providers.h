#pragma once

// The phone list of the active data mode as the screens take it. Each value watches
// the active mode and the tables it reads, so any commit that changes them (a call
// recorded, an assignment, a delegate deleted, a reset, a transfer of results) brings
// a new value, whoever wrote it.

#include "core/state/provider.h"
#include "data/database/tables/delegates_table.h"
#include "domain/phone_list/delegate_service.h"
#include "domain/phone_list/phone_list_rules.h"
#include "domain/phone_list/phone_list_service.h"
#include "domain/providers/providers.h"

#include <QList>

namespace tavrel {

extern const DatabaseServiceProvider<PhoneListService> phoneListServiceProvider;

// The entries of the active mode by member number.
extern const state::AsyncProvider<PhoneListEntries> phoneListEntriesProvider;
// The call records of the active mode by member number, newest first.
extern const state::AsyncProvider<CallRecordsByMember> phoneCallRecordsProvider;
// The delegates of the active mode by name.
extern const state::AsyncProvider<QList<DelegateData>> delegatesProvider;
// How many entries of the active mode each delegate has.
extern const state::AsyncProvider<DelegateMemberCounts> delegateMemberCountsProvider;

} // namespace tavrel
