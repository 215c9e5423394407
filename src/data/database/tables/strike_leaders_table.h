#pragma once

// The declaration of one table; its columns are written down here and nowhere else (see
// data/database/table.h for what follows from them). X(field, "sql_name", kind,
// nullability, default, references)

#include "data/database/table.h"

namespace tavrel {

// strike_leaders: appointments of members as strike leaders of the local group.
#define TAVREL_STRIKE_LEADERS_COLUMNS(X)                                        \
    TAVREL_DB_ID_COLUMN(X) \
    X(memberId, "member_id", Text, Required, none, nullptr)                     \
    X(notes, "notes", Text, Nullable, none, nullptr)                            \
    X(endDate, "end_date", DateTime, Nullable, none, nullptr)                   \
    X(isActive, "is_active", Bool, NotNull, boolean(true), nullptr)             \
    X(sortOrder, "sort_order", Int, NotNull, integer(0), nullptr)               \
    TAVREL_DB_CREATED_AT_COLUMN(X) \
    TAVREL_DB_UPDATED_AT_COLUMN(X)
TAVREL_DB_TABLE(StrikeLeadersTable, StrikeLeaderData, StrikeLeaderChanges, "strike_leaders",
                TAVREL_STRIKE_LEADERS_COLUMNS)

} // namespace tavrel
