#pragma once

#include "core/state/provider.h"
#include "data/database/tables/members_table.h"

class QWidget;

namespace tavrel {

// Pushes the member card of `member` on the navigator that shows `from`.
void openMemberCard(QWidget* from, state::ProviderContainer& container, const MemberData& member);

} // namespace tavrel
