#pragma once

// The declaration of one table; its columns are written down here and nowhere else (see
// data/database/table.h for what follows from them). X(field, "sql_name", kind,
// nullability, default, references)

#include "data/database/table.h"

namespace tavrel {

// custom_field_definitions: the officer's own fields of the member card.
#define TAVREL_CUSTOM_FIELD_DEFINITIONS_COLUMNS(X)                              \
    TAVREL_DB_ID_COLUMN(X) \
    X(fieldName, "field_name", Text, Required, none, nullptr)                   \
    X(fieldType, "field_type", Text, NotNull, text("text"), nullptr)            \
    X(mode, "mode", Text, NotNull, text("both"), nullptr)                      \
    X(sortOrder, "sort_order", Int, NotNull, integer(0), nullptr)               \
    X(isVisible, "is_visible", Bool, NotNull, boolean(true), nullptr)           \
    X(importColumnName, "import_column_name", Text, Nullable, none, nullptr)    \
    TAVREL_DB_CREATED_AT_COLUMN(X) \
    TAVREL_DB_UPDATED_AT_COLUMN(X)
TAVREL_DB_TABLE(CustomFieldDefinitionsTable, CustomFieldDefinitionData, CustomFieldDefinitionChanges,
                "custom_field_definitions", TAVREL_CUSTOM_FIELD_DEFINITIONS_COLUMNS)

} // namespace tavrel
