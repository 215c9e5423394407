#pragma once

// The declaration of one table; its columns are written down here and nowhere else (see
// data/database/table.h for what follows from them). X(field, "sql_name", kind,
// nullability, default, references)

#include "data/database/table.h"

namespace tavrel {

// import_records: one row per import of member data.
#define TAVREL_IMPORT_RECORDS_COLUMNS(X)                                        \
    TAVREL_DB_ID_COLUMN(X) \
    X(importType, "import_type", Text, Required, none, nullptr)                 \
    X(fileName, "file_name", Text, Required, none, nullptr)                     \
    X(ogName, "og_name", Text, Nullable, none, nullptr)                         \
    X(importDate, "import_date", DateTime, Required, none, nullptr)             \
    X(recordCount, "record_count", Int, Required, none, nullptr)                \
    X(status, "status", Text, Required, none, nullptr)                          \
    X(errorMessage, "error_message", Text, Nullable, none, nullptr)             \
    X(dataMode, "data_mode", Text, NotNull, text("og"), nullptr)                \
    TAVREL_DB_CREATED_AT_COLUMN(X)
TAVREL_DB_TABLE(ImportRecordsTable, ImportRecordData, ImportRecordChanges, "import_records",
                TAVREL_IMPORT_RECORDS_COLUMNS)

} // namespace tavrel
