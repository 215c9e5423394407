#pragma once

// The declaration of one table; its columns are written down here and nowhere else (see
// data/database/table.h for what follows from them). X(field, "sql_name", kind,
// nullability, default, references)

#include "data/database/table.h"

namespace tavrel {

// position_history: a hand-kept history of a member's offices.
#define TAVREL_POSITION_HISTORY_COLUMNS(X)                                      \
    TAVREL_DB_ID_COLUMN(X) \
    X(memberId, "member_id", Text, Required, none, nullptr)                     \
    X(type, "type", Text, Required, none, nullptr)                              \
    X(position, "position", Text, Required, none, nullptr)                      \
    X(startDate, "start_date", DateTime, Required, none, nullptr)               \
    X(endDate, "end_date", DateTime, Nullable, none, nullptr)                   \
    X(notes, "notes", Text, Nullable, none, nullptr)                            \
    TAVREL_DB_CREATED_AT_COLUMN(X)
TAVREL_DB_TABLE(PositionHistoryTable, PositionHistoryData, PositionHistoryChanges, "position_history",
                TAVREL_POSITION_HISTORY_COLUMNS)

} // namespace tavrel
