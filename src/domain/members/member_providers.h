#pragma once

// The members of the active data mode, as every member list takes them.

#include "core/state/provider.h"
#include "data/database/member_list_row.h"
#include "data/database/tables/members_table.h"

#include <QList>
#include <QString>

namespace tavrel {

// The members of the active mode that the lists show (listedMemberOf: active, not in
// the exit process, with a first or last name that is not blank) ordered by last name
// in German order.
// Read again after every commit that changed the members table.
// Whole records, for exports and pickers that need every field.
extern const state::AsyncProvider<QList<MemberData>> allMembersProvider;
// The same members as list rows, in the same order: what the member, communication and
// phone lists show, filter, sort and search on.
extern const state::AsyncProvider<QList<MemberListRow>> memberListRowsProvider;
// The whole record of one row of the members table (MemberData::id), for a member's
// card and the e-mail from a template; fails when the row is gone.
extern const state::AsyncProviderFamily<qint64, MemberData> memberRecordProvider;
// The members marked as SBV (mark exactly "1").
extern const state::AsyncProvider<QList<MemberData>> sbvMembersProvider;
extern const state::AsyncProvider<int> sbvCountProvider;

// The search rule of the member list (which compares its keyed form,
// matchesMemberSearch): the lower-cased query is part of the joined name or of company,
// establishment, election unit, place of work, contribution group or occupation.
bool memberMatchesQuery(const MemberListRow& member, const QString& lowerQuery);

} // namespace tavrel
