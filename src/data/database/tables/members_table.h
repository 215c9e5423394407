/*
 * Declares the members table. TAVREL_DB_TABLE expands the TAVREL_MEMBERS_COLUMNS list into
 * MembersTable and its MemberData and MemberChanges types, and the committee code reads fields of
 * these types such as memberId, firstName and emailAih. Required columns (member_id, the two
 * names, imported_at) carry no default, while each of the three NotNull columns has one: data_mode
 * "og", is_active true and is_in_exit_process false. Most address, contact and date columns are
 * Nullable, and address_changed_at and email_changed_at are kept as Text rather than DateTime.
 * import_record_id is a nullable Int with no reference declared.
 */
#pragma once

// The declaration of one table; its columns are written down here and nowhere else (see
// data/database/table.h for what follows from them). X(field, "sql_name", kind,
// nullability, default, references)

#include "data/database/table.h"

namespace tavrel {

// members: one row per member number and data mode, as the last import delivered it.
#define TAVREL_MEMBERS_COLUMNS(X)                                               \
    TAVREL_DB_ID_COLUMN(X) \
    X(memberId, "member_id", Text, Required, none, nullptr)                     \
    X(lastName, "last_name", Text, Required, none, nullptr)                     \
    X(firstName, "first_name", Text, Required, none, nullptr)                   \
    X(street, "street", Text, Nullable, none, nullptr)                          \
    X(postalCode, "postal_code", Text, Nullable, none, nullptr)                 \
    X(city, "city", Text, Nullable, none, nullptr)                              \
    X(state, "state", Text, Nullable, none, nullptr)                            \
    X(birthDate, "birth_date", DateTime, Nullable, none, nullptr)               \
    X(gender, "gender", Text, Nullable, none, nullptr)                          \
    X(famRs, "fam_rs", Text, Nullable, none, nullptr)                           \
    X(sbv, "sbv", Text, Nullable, none, nullptr)                                \
    X(qlvAppId, "qlv_app_id", Text, Nullable, none, nullptr)                    \
    X(emailPrivate, "email_private", Text, Nullable, none, nullptr)             \
    X(emailAih, "email_aih", Text, Nullable, none, nullptr)                     \
    X(phonePrivate, "phone_private", Text, Nullable, none, nullptr)             \
    X(mobilePrivate, "mobile_private", Text, Nullable, none, nullptr)           \
    X(company1, "company1", Text, Nullable, none, nullptr)                      \
    X(location1, "location1", Text, Nullable, none, nullptr)                    \
    X(preferredLocation, "preferred_location", Text, Nullable, none, nullptr)   \
    X(workLocation, "work_location", Text, Nullable, none, nullptr)             \
    X(activity, "activity", Text, Nullable, none, nullptr)                      \
    X(entryDate, "entry_date", DateTime, Nullable, none, nullptr)               \
    X(exitDate, "exit_date", DateTime, Nullable, none, nullptr)                 \
    X(mteSince, "mte_since", DateTime, Nullable, none, nullptr)                 \
    X(recruiterLastName, "recruiter_last_name", Text, Nullable, none, nullptr)  \
    X(recruiterFirstName, "recruiter_first_name", Text, Nullable, none, nullptr) \
    X(contributionGroup, "contribution_group", Text, Nullable, none, nullptr)   \
    X(contributionGroupSince, "contribution_group_since", DateTime, Nullable, none, nullptr) \
    X(addressChangedAt, "address_changed_at", Text, Nullable, none, nullptr)    \
    X(emailChangedAt, "email_changed_at", Text, Nullable, none, nullptr)        \
    X(ogName, "og_name", Text, Nullable, none, nullptr)                         \
    X(salutation, "salutation", Text, Nullable, none, nullptr)                  \
    X(dataMode, "data_mode", Text, NotNull, text("og"), nullptr)                \
    X(isActive, "is_active", Bool, NotNull, boolean(true), nullptr)             \
    X(isInExitProcess, "is_in_exit_process", Bool, NotNull, boolean(false), nullptr) \
    X(importedAt, "imported_at", DateTime, Required, none, nullptr)             \
    X(importRecordId, "import_record_id", Int, Nullable, none, nullptr)         \
    TAVREL_DB_CREATED_AT_COLUMN(X) \
    TAVREL_DB_UPDATED_AT_COLUMN(X)
// Of the tables here, only this one passes names after the column list: member_id and data_mode.
// These are the two columns that membersByNumber filters and orders by.
TAVREL_DB_TABLE(MembersTable, MemberData, MemberChanges, "members", TAVREL_MEMBERS_COLUMNS, "member_id",
                "data_mode")

} // namespace tavrel
