#pragma once

// The declaration of one table; its columns are written down here and nowhere else (see
// data/database/table.h for what follows from them). X(field, "sql_name", kind,
// nullability, default, references)

#include "data/database/table.h"

namespace tavrel {

// custom_field_values: one value of one custom field for one member of one data mode.
#define TAVREL_CUSTOM_FIELD_VALUES_COLUMNS(X)                                   \
    TAVREL_DB_ID_COLUMN(X) \
    X(memberId, "member_id", Text, Required, none, nullptr)                     \
    X(dataMode, "data_mode", Text, NotNull, text("og"), nullptr)                \
    X(fieldDefinitionId, "field_definition_id", Int, Required, none, "custom_field_definitions") \
    X(value, "value", Text, Nullable, none, nullptr)                            \
    TAVREL_DB_CREATED_AT_COLUMN(X) \
    TAVREL_DB_UPDATED_AT_COLUMN(X)
TAVREL_DB_TABLE(CustomFieldValuesTable, CustomFieldValueData, CustomFieldValueChanges,
                "custom_field_values", TAVREL_CUSTOM_FIELD_VALUES_COLUMNS)

} // namespace tavrel
