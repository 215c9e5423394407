#pragma once

// The members of the active data mode, as every member list takes them.

#include "core/state/provider.h"
#include "data/database/tables.h"

#include <QList>
#include <QString>

namespace tavrel {

// Active members of the active mode (not in the exit process) ordered by last name as
// SQLite orders texts; rows whose first and last name are both blank are left out.
extern const state::AsyncProvider<QList<MemberData>> allMembersProvider;
// The same list narrowed by a search text (untrimmed; empty keeps everyone).
extern const state::AsyncProviderFamily<QString, QList<MemberData>> filteredMembersProvider;
// The members marked as SBV (mark exactly "1").
extern const state::AsyncProvider<QList<MemberData>> sbvMembersProvider;
extern const state::AsyncProvider<int> sbvCountProvider;

// The list of a member provider's value, for providers that build on it: its failure
// is passed on unchanged.
QList<MemberData> membersOf(const state::AsyncValue<QList<MemberData>>& value);

// The search rule of the member lists: the lower-cased query is part of the joined
// name or of company, establishment, election unit, place of work, contribution group
// or occupation.
bool memberMatchesQuery(const MemberData& member, const QString& lowerQuery);

// Invalidations after the SBV mark of a member changed.
void invalidateAfterSbvMark(state::ProviderContainer& container, const QString& listQuery);
void invalidateAfterSbvUnmark(state::ProviderContainer& container);

} // namespace tavrel
