#pragma once

// The declaration of one table; its columns are written down here and nowhere else (see
// data/database/table.h for what follows from them). X(field, "sql_name", kind,
// nullability, default, references)

#include "data/database/table.h"

namespace tavrel {

// audit_records: the dates on which an auditor (by row id) audited the accounts.
#define TAVREL_AUDIT_RECORDS_COLUMNS(X)                                         \
    TAVREL_DB_ID_COLUMN(X) \
    X(auditorId, "auditor_id", Int, Required, none, nullptr)                    \
    X(auditDate, "audit_date", DateTime, Required, none, nullptr)               \
    X(notes, "notes", Text, Nullable, none, nullptr)                            \
    TAVREL_DB_CREATED_AT_COLUMN(X)
TAVREL_DB_TABLE(AuditRecordsTable, AuditRecordData, AuditRecordChanges, "audit_records",
                TAVREL_AUDIT_RECORDS_COLUMNS)

} // namespace tavrel
