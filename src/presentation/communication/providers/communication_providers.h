#pragma once

// The members of the communication lists: the out-of-date and family-legal-protection
// lists with the number on the dashboard's tile, and every list's members with the
// texts they are searched and sorted by.
//
// Each watches the active mode, so a mode switch recomputes it, and the members table,
// so every commit that changes members (an import, deleting a mode's data, a mark)
// recomputes it as well.

#include "core/state/provider.h"
#include "data/database/tables/members_table.h"
#include "domain/communication/data_validation_service.h"
#include "domain/providers/providers.h"
#include "presentation/communication/member_filter.h"

#include <QList>

namespace tavrel {

extern const DatabaseServiceProvider<DataValidationService> dataValidationServiceProvider;

// Active members of the active mode with out-of-date data, oldest MTE date first (no
// contribution group left out: the screen does that with its switches).
extern const state::AsyncProvider<QList<MemberListRow>> allOutdatedMembersProvider;
// Active members of the active mode without family legal protection.
extern const state::AsyncProvider<QList<MemberListRow>> membersWithoutFamRsProvider;
// Their number, for the dashboard's tile "FamilienRS".
extern const state::AsyncProvider<int> membersWithoutFamRsCountProvider;

// The same lists, and the member list of the active mode, with their search and sort
// texts computed once per load.
extern const state::AsyncProvider<KeyedMembersPtr> keyedAllMembersProvider;
extern const state::AsyncProvider<KeyedMembersPtr> keyedOutdatedMembersProvider;
extern const state::AsyncProvider<KeyedMembersPtr> keyedMembersWithoutFamRsProvider;

} // namespace tavrel
