#pragma once

// The declaration of one table; its columns are written down here and nowhere else (see
// data/database/table.h for what follows from them). X(field, "sql_name", kind,
// nullability, default, references)

#include "data/database/table.h"

namespace tavrel {

// delegates: volunteers to whom members are handed for calling.
#define TAVREL_DELEGATES_COLUMNS(X)                                             \
    TAVREL_DB_ID_COLUMN(X) \
    X(name, "name", Text, Required, none, nullptr)                              \
    X(notes, "notes", Text, Nullable, none, nullptr)                            \
    X(dataMode, "data_mode", Text, NotNull, text("lf"), nullptr)                \
    X(color, "color", Int, Nullable, none, nullptr)                             \
    TAVREL_DB_CREATED_AT_COLUMN(X) \
    TAVREL_DB_UPDATED_AT_COLUMN(X)
TAVREL_DB_TABLE(DelegatesTable, DelegateData, DelegateChanges, "delegates", TAVREL_DELEGATES_COLUMNS)

} // namespace tavrel
