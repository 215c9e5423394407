#pragma once

// The declaration of one table; its columns are written down here and nowhere else (see
// data/database/table.h for what follows from them). X(field, "sql_name", kind,
// nullability, default, references)

#include "data/database/table.h"

namespace tavrel {

// board_members: appointments to the board (og) or the faction (lf); ended rows stay.
#define TAVREL_BOARD_MEMBERS_COLUMNS(X)                                         \
    TAVREL_DB_ID_COLUMN(X) \
    X(memberId, "member_id", Text, Required, none, nullptr)                     \
    X(position, "position", Text, Required, none, nullptr)                      \
    X(startDate, "start_date", DateTime, Required, none, nullptr)               \
    X(endDate, "end_date", DateTime, Nullable, none, nullptr)                   \
    X(isActive, "is_active", Bool, NotNull, boolean(true), nullptr)             \
    X(dataMode, "data_mode", Text, NotNull, text("og"), nullptr)                \
    X(sortOrder, "sort_order", Int, NotNull, integer(0), nullptr)               \
    TAVREL_DB_CREATED_AT_COLUMN(X) \
    TAVREL_DB_UPDATED_AT_COLUMN(X)
TAVREL_DB_TABLE(BoardMembersTable, BoardMemberData, BoardMemberChanges, "board_members",
                TAVREL_BOARD_MEMBERS_COLUMNS)

} // namespace tavrel
