/*
 * Declares the settings table; TAVREL_DB_TABLE expands TAVREL_SETTINGS_COLUMNS into SettingsTable,
 * SettingsData and SettingsChanges. No column in the list is Required: each one either accepts
 * null or is NotNull with a default, so any column declared here can be left out on insert. The
 * defaults are: outdated_data_threshold_days 365, auto_sync_config false, import_mode "csv",
 * active_view "og", birthday_filter and jubilee_group_filter "alle", enabled_modes "both",
 * csv_auto_detect_filename true, default_messenger "whatsapp" and default_email_app "default".
 * Both birthday_notifications_enabled flags default to false, and both notification times to
 * "08:00". The notification times are Text, and xlsx_data_date is the only DateTime column in the
 * list. Templates, mappings, stored header lists and delegation_import_state are Nullable Text,
 * and nothing here constrains their content.
 */
#pragma once

// The declaration of one table; its columns are written down here and nowhere else (see
// data/database/table.h for what follows from them). X(field, "sql_name", kind,
// nullability, default, references)

#include "data/database/table.h"

namespace tavrel {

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
// The list ends with the updated-at column, and unlike the other tables here it has no created-at
// column; no names follow the column list. Every Bool column in this table is NotNull with a
// default, so none of them is declared nullable.
TAVREL_DB_TABLE(SettingsTable, SettingsData, SettingsChanges, "settings", TAVREL_SETTINGS_COLUMNS)

} // namespace tavrel
