#pragma once

// The fourteen tables of the database, one declaration each: the column list below is
// the only place where a table's columns are written down. Records, change sets,
// descriptors and the table declarations of a new database all follow from it (see
// table.h). Times are whole seconds since 1970; the current-time default is evaluated
// by SQLite at insert.
//
// X(field, "sql_name", kind, nullability, default, references)

#include "data/database/table.h"

namespace tavrel {

// Every table's key, and the insertion and change times that SQLite fills in.
#define TAVREL_DB_ID_COLUMN(X) X(id, "id", Key, NotNull, none, nullptr)
#define TAVREL_DB_CREATED_AT_COLUMN(X) X(createdAt, "created_at", DateTime, NotNull, now, nullptr)
#define TAVREL_DB_UPDATED_AT_COLUMN(X) X(updatedAt, "updated_at", DateTime, NotNull, now, nullptr)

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
TAVREL_DB_TABLE(MembersTable, MemberData, MemberChanges, "members", TAVREL_MEMBERS_COLUMNS, "member_id",
                "data_mode")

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
TAVREL_DB_TABLE(MovementsTable, MovementData, MovementChanges, "movements", TAVREL_MOVEMENTS_COLUMNS)

// board_members: appointments to the board (og) or the faction (lf); ended rows stay.
#define TAVREL_BOARD_MEMBERS_COLUMNS(X)                                         \
    TAVREL_DB_ID_COLUMN(X) \
    X(memberId, "member_id", Text, Required, none, nullptr)                     \
    X(position, "position", Text, Required, none, nullptr)                      \
    X(startDate, "start_date", DateTime, Required, none, nullptr)               \
    X(endDate, "end_date", DateTime, Nullable, none, nullptr)                   \
    X(isActive, "is_active", Bool, NotNull, boolean(true), nullptr)             \
    X(dataMode, "data_mode", Text, NotNull, text("og"), nullptr)                \
    X(sortOrder, "sort_order", Int, NotNull, integer(0), nullptr)               \
    TAVREL_DB_CREATED_AT_COLUMN(X) \
    TAVREL_DB_UPDATED_AT_COLUMN(X)
TAVREL_DB_TABLE(BoardMembersTable, BoardMemberData, BoardMemberChanges, "board_members",
                TAVREL_BOARD_MEMBERS_COLUMNS)

// auditors: elections of members as auditors of the local group.
#define TAVREL_AUDITORS_COLUMNS(X)                                              \
    TAVREL_DB_ID_COLUMN(X) \
    X(memberId, "member_id", Text, Required, none, nullptr)                     \
    X(electedDate, "elected_date", DateTime, Required, none, nullptr)           \
    X(endDate, "end_date", DateTime, Nullable, none, nullptr)                   \
    X(isActive, "is_active", Bool, NotNull, boolean(true), nullptr)             \
    X(sortOrder, "sort_order", Int, NotNull, integer(0), nullptr)               \
    TAVREL_DB_CREATED_AT_COLUMN(X) \
    TAVREL_DB_UPDATED_AT_COLUMN(X)
TAVREL_DB_TABLE(AuditorsTable, AuditorData, AuditorChanges, "auditors", TAVREL_AUDITORS_COLUMNS)

// audit_records: the dates on which an auditor (by row id) audited the accounts.
#define TAVREL_AUDIT_RECORDS_COLUMNS(X)                                         \
    TAVREL_DB_ID_COLUMN(X) \
    X(auditorId, "auditor_id", Int, Required, none, nullptr)                    \
    X(auditDate, "audit_date", DateTime, Required, none, nullptr)               \
    X(notes, "notes", Text, Nullable, none, nullptr)                            \
    TAVREL_DB_CREATED_AT_COLUMN(X)
TAVREL_DB_TABLE(AuditRecordsTable, AuditRecordData, AuditRecordChanges, "audit_records",
                TAVREL_AUDIT_RECORDS_COLUMNS)

// strike_leaders: appointments of members as strike leaders of the local group.
#define TAVREL_STRIKE_LEADERS_COLUMNS(X)                                        \
    TAVREL_DB_ID_COLUMN(X) \
    X(memberId, "member_id", Text, Required, none, nullptr)                     \
    X(notes, "notes", Text, Nullable, none, nullptr)                            \
    X(endDate, "end_date", DateTime, Nullable, none, nullptr)                   \
    X(isActive, "is_active", Bool, NotNull, boolean(true), nullptr)             \
    X(sortOrder, "sort_order", Int, NotNull, integer(0), nullptr)               \
    TAVREL_DB_CREATED_AT_COLUMN(X) \
    TAVREL_DB_UPDATED_AT_COLUMN(X)
TAVREL_DB_TABLE(StrikeLeadersTable, StrikeLeaderData, StrikeLeaderChanges, "strike_leaders",
                TAVREL_STRIKE_LEADERS_COLUMNS)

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

// settings: the whole configuration in one row.
#define TAVREL_SETTINGS_COLUMNS(X)                                                          \
    TAVREL_DB_ID_COLUMN(X) \
    X(ogName, "og_name", Text, Nullable, none, nullptr)                                     \
    X(ogPersonName, "og_person_name", Text, Nullable, none, nullptr)                        \
    X(ogPosition, "og_position", Text, Nullable, none, nullptr)                             \
    X(ogMobile, "og_mobile", Text, Nullable, none, nullptr)                                 \
    X(ogWebsite, "og_website", Text, Nullable, none, nullptr)                               \
    X(replyEmail, "reply_email", Text, Nullable, none, nullptr)                             \
    X(whatsappBirthdayTemplate, "whatsapp_birthday_template", Text, Nullable, none, nullptr) \
    X(outdatedDataEmailTemplate, "outdated_data_email_template", Text, Nullable, none, nullptr) \
    X(dataVerificationTemplate, "data_verification_template", Text, Nullable, none, nullptr) \
    X(familienrechtsschutzTemplate, "familienrechtsschutz_template", Text, Nullable, none, nullptr) \
    X(jugendEmailTemplate, "jugend_email_template", Text, Nullable, none, nullptr)          \
    X(seniorenEmailTemplate, "senioren_email_template", Text, Nullable, none, nullptr)      \
    X(beamteEmailTemplate, "beamte_email_template", Text, Nullable, none, nullptr)          \
    X(frauenvertretungEmailTemplate, "frauenvertretung_email_template", Text, Nullable, none, nullptr) \
    X(emailSignature, "email_signature", Text, Nullable, none, nullptr)                     \
    X(outdatedDataThresholdDays, "outdated_data_threshold_days", Int, NotNull, integer(365), nullptr) \
    X(jubileeCustomYear, "jubilee_custom_year", Int, Nullable, none, nullptr)               \
    X(jubileeShowAllFromYear, "jubilee_show_all_from_year", Int, Nullable, none, nullptr)   \
    X(jubileeMessageTemplate, "jubilee_message_template", Text, Nullable, none, nullptr)    \
    X(configFilePath, "config_file_path", Text, Nullable, none, nullptr)                    \
    X(autoSyncConfig, "auto_sync_config", Bool, NotNull, boolean(false), nullptr)           \
    X(importMode, "import_mode", Text, NotNull, text("csv"), nullptr)                       \
    X(xlsxOgName, "xlsx_og_name", Text, Nullable, none, nullptr)                            \
    X(xlsxDataDate, "xlsx_data_date", DateTime, Nullable, none, nullptr)                    \
    X(activeView, "active_view", Text, NotNull, text("og"), nullptr)                        \
    X(birthdayFilter, "birthday_filter", Text, NotNull, text("alle"), nullptr)              \
    X(jubileeGroupFilter, "jubilee_group_filter", Text, NotNull, text("alle"), nullptr)     \
    X(dashboardLayout, "dashboard_layout", Text, Nullable, none, nullptr)                   \
    X(lfWahlbetrieb, "lf_wahlbetrieb", Text, Nullable, none, nullptr)                       \
    X(enabledModes, "enabled_modes", Text, NotNull, text("both"), nullptr)                  \
    X(csvStammdatenMapping, "csv_stammdaten_mapping", Text, Nullable, none, nullptr)        \
    X(csvBewegungenMapping, "csv_bewegungen_mapping", Text, Nullable, none, nullptr)        \
    X(xlsxMapping, "xlsx_mapping", Text, Nullable, none, nullptr)                           \
    X(csvFilenamePattern, "csv_filename_pattern", Text, Nullable, none, nullptr)            \
    X(csvAutoDetectFilename, "csv_auto_detect_filename", Bool, NotNull, boolean(true), nullptr) \
    X(defaultMessenger, "default_messenger", Text, NotNull, text("whatsapp"), nullptr)      \
    X(defaultEmailApp, "default_email_app", Text, NotNull, text("default"), nullptr)        \
    X(birthdayNotificationsEnabled, "birthday_notifications_enabled", Bool, NotNull, boolean(false), nullptr) \
    X(birthdayNotificationTime, "birthday_notification_time", Text, NotNull, text("08:00"), nullptr) \
    X(birthdayNotificationsEnabledWb, "birthday_notifications_enabled_wb", Bool, NotNull, boolean(false), nullptr) \
    X(birthdayNotificationTimeWb, "birthday_notification_time_wb", Text, NotNull, text("08:00"), nullptr) \
    X(whatsappBirthdayTemplateWb, "whatsapp_birthday_template_wb", Text, Nullable, none, nullptr) \
    X(memberCardFieldsOg, "member_card_fields_og", Text, Nullable, none, nullptr)           \
    X(memberCardFieldsLf, "member_card_fields_lf", Text, Nullable, none, nullptr)           \
    X(lastStammdatenHeaders, "last_stammdaten_headers", Text, Nullable, none, nullptr)      \
    X(lastBewegungenHeaders, "last_bewegungen_headers", Text, Nullable, none, nullptr)      \
    X(lastXlsxHeaders, "last_xlsx_headers", Text, Nullable, none, nullptr)                  \
    X(lastLfHeaders, "last_lf_headers", Text, Nullable, none, nullptr)                      \
    X(xlsxLfMapping, "xlsx_lf_mapping", Text, Nullable, none, nullptr)                      \
    X(delegationImportState, "delegation_import_state", Text, Nullable, none, nullptr)      \
    TAVREL_DB_UPDATED_AT_COLUMN(X)
TAVREL_DB_TABLE(SettingsTable, SettingsData, SettingsChanges, "settings", TAVREL_SETTINGS_COLUMNS)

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
