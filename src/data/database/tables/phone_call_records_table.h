#pragma once

// The declaration of one table; its columns are written down here and nowhere else (see
// data/database/table.h for what follows from them). X(field, "sql_name", kind,
// nullability, default, references)

#include "data/database/table.h"

namespace tavrel {

// phone_call_records: one row per call attempt.
#define TAVREL_PHONE_CALL_RECORDS_COLUMNS(X)                                    \
    TAVREL_DB_ID_COLUMN(X) \
    X(memberId, "member_id", Text, Required, none, nullptr)                     \
    X(dataMode, "data_mode", Text, NotNull, text("lf"), nullptr)                \
    X(callDate, "call_date", DateTime, Required, none, nullptr)                 \
    X(reached, "reached", Bool, NotNull, boolean(true), nullptr)                \
    X(notes, "notes", Text, Nullable, none, nullptr)                            \
    TAVREL_DB_CREATED_AT_COLUMN(X)
TAVREL_DB_TABLE(PhoneCallRecordsTable, PhoneCallRecordData, PhoneCallRecordChanges, "phone_call_records",
                TAVREL_PHONE_CALL_RECORDS_COLUMNS)

} // namespace tavrel
