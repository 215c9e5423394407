/*
 * Declares the movements table; TAVREL_DB_TABLE expands TAVREL_MOVEMENTS_COLUMNS into
 * MovementsTable, MovementData and MovementChanges. Each row carries the member number as Text
 * alongside a nullable member_table_id Int, a copy of the member's name and contact fields, and a
 * required movement_type. The entry, exit and death dates, exit_reason and the from_og/to_og pair
 * are all optional. Here is_active is Nullable with no default, unlike the NotNull, default-true
 * column of the same name in members. data_mode defaults to "og".
 */
#pragma once

// The declaration of one table; its columns are written down here and nowhere else (see
// data/database/table.h for what follows from them). X(field, "sql_name", kind,
// nullability, default, references)

#include "data/database/table.h"

namespace tavrel {

// movements: entries, exits and changes of local group, per data mode.
#define TAVREL_MOVEMENTS_COLUMNS(X)                                             \
    TAVREL_DB_ID_COLUMN(X) \
    X(memberId, "member_id", Text, Required, none, nullptr)                     \
    X(memberTableId, "member_table_id", Int, Nullable, none, nullptr)           \
    X(lastName, "last_name", Text, Required, none, nullptr)                     \
    X(firstName, "first_name", Text, Required, none, nullptr)                   \
    X(street, "street", Text, Nullable, none, nullptr)                          \
    X(postalCode, "postal_code", Text, Nullable, none, nullptr)                 \
    X(city, "city", Text, Nullable, none, nullptr)                              \
    X(birthDate, "birth_date", DateTime, Nullable, none, nullptr)               \
    X(emailPrivate, "email_private", Text, Nullable, none, nullptr)             \
    X(phonePrivate, "phone_private", Text, Nullable, none, nullptr)             \
    X(mobilePrivate, "mobile_private", Text, Nullable, none, nullptr)           \
    X(movementType, "movement_type", Text, Required, none, nullptr)             \
    X(entryDate, "entry_date", DateTime, Nullable, none, nullptr)               \
    X(exitDate, "exit_date", DateTime, Nullable, none, nullptr)                 \
    X(deathDate, "death_date", DateTime, Nullable, none, nullptr)               \
    X(exitReason, "exit_reason", Text, Nullable, none, nullptr)                 \
    X(isActive, "is_active", Bool, Nullable, none, nullptr)                     \
    X(fromOg, "from_og", Text, Nullable, none, nullptr)                         \
    X(toOg, "to_og", Text, Nullable, none, nullptr)                             \
    X(company1, "company1", Text, Nullable, none, nullptr)                      \
    X(location1, "location1", Text, Nullable, none, nullptr)                    \
    X(recruiterLastName, "recruiter_last_name", Text, Nullable, none, nullptr)  \
    X(recruiterFirstName, "recruiter_first_name", Text, Nullable, none, nullptr) \
    X(qlvAppRegistrationNr, "qlv_app_registration_nr", Text, Nullable, none, nullptr) \
    X(dataMode, "data_mode", Text, NotNull, text("og"), nullptr)                \
    X(importRecordId, "import_record_id", Int, Nullable, none, nullptr)         \
    TAVREL_DB_CREATED_AT_COLUMN(X) \
    TAVREL_DB_UPDATED_AT_COLUMN(X)
// No names follow the column list, unlike MembersTable with its member_id and data_mode.
TAVREL_DB_TABLE(MovementsTable, MovementData, MovementChanges, "movements", TAVREL_MOVEMENTS_COLUMNS)

} // namespace tavrel
