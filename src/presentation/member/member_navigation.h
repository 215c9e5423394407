#pragma once

#include "core/state/provider.h"
#include "data/database/member_list_row.h"
#include "data/database/tables/members_table.h"

#include <QString>

#include <functional>

class QWidget;

namespace tavrel {

// Pushes the member card of `member` on the navigator that shows `from`.
void openMemberCard(QWidget* from, state::ProviderContainer& container, const MemberData& member);
// The same for a list row: its whole record is read first (on a worker); a failure
// ends in a notice on `from`.
void openMemberCard(QWidget* from, state::ProviderContainer& container, const MemberListRow& row);

// Runs `action` with the whole record of the list row `row` once it has been read. A
// failed read, or a failure of `action`, ends in the error notice `failurePrefix` +
// reason on `context` while its screen is open.
void withMemberRecord(state::ProviderContainer& container, QWidget* context, const MemberListRow& row,
                      const QString& failurePrefix, std::function<void(const MemberData&)> action);

} // namespace tavrel
