#pragma once

// The declaration of one table; its columns are written down here and nowhere else (see
// data/database/table.h for what follows from them). X(field, "sql_name", kind,
// nullability, default, references)

#include "data/database/table.h"

namespace tavrel {

// phone_list_entries: per member and data mode the documents mark and the delegate.
#define TAVREL_PHONE_LIST_ENTRIES_COLUMNS(X)                                    \
    TAVREL_DB_ID_COLUMN(X) \
    X(memberId, "member_id", Text, Required, none, nullptr)                     \
    X(dataMode, "data_mode", Text, NotNull, text("lf"), nullptr)                \
    X(hasDocuments, "has_documents", Bool, NotNull, boolean(false), nullptr)    \
    X(delegateId, "delegate_id", Int, Nullable, none, nullptr)                  \
    TAVREL_DB_CREATED_AT_COLUMN(X) \
    TAVREL_DB_UPDATED_AT_COLUMN(X)
TAVREL_DB_TABLE(PhoneListEntriesTable, PhoneListEntryData, PhoneListEntryChanges, "phone_list_entries",
                TAVREL_PHONE_LIST_ENTRIES_COLUMNS)

} // namespace tavrel
