#pragma once

// Which rows of the members table the member lists show, as one condition that every
// list, count and join of them shares, so that a count never differs from its list.

#include "core/data_mode.h"
#include "data/database/query.h"
#include "data/database/tables/members_table.h"

namespace tavrel {

// A member the lists show: active, not in the exit process, with a first or a last name
// that is not blank (blank as QString::trimmed judges it). Any data mode; the columns
// are qualified with the table's name, so the condition also serves a sub-select.
db::Expr listedMember(const MembersTable& members);
// The same within one data mode.
db::Expr listedMemberOf(const MembersTable& members, DataMode mode);

} // namespace tavrel
