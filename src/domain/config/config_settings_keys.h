#pragma once

// The settings columns a configuration file carries, group by group and in the file's
// order: X(key, group, kind, check, inPreview). The key is also the name of the field of
// the settings row and of its change set. `kind` says what the file holds (a text that
// may be null, a text, an integer that may be null, an integer, a yes/no, a date-time
// that may be null); `check` the range of values that may be stored; `inPreview` whether
// a value under the key counts as the group being present in the file.

#define TAVREL_CONFIG_SETTINGS_KEYS(X)                                                      \
    X(ogName, personalInfo, nullableText, none, true)                                       \
    X(ogPersonName, personalInfo, nullableText, none, false)                                \
    X(ogPosition, personalInfo, nullableText, none, true)                                   \
    X(ogMobile, personalInfo, nullableText, none, true)                                     \
    X(ogWebsite, personalInfo, nullableText, none, false)                                   \
    X(replyEmail, personalInfo, nullableText, none, true)                                   \
    X(outdatedDataThresholdDays, personalInfo, integer, dayCount, false)                    \
    X(emailSignature, signature, nullableText, none, true)                                  \
    X(jubileeCustomYear, jubileeSettings, nullableInteger, customYear, true)                \
    X(jubileeShowAllFromYear, jubileeSettings, nullableInteger, allFromYear, true)          \
    X(jubileeMessageTemplate, jubileeSettings, nullableText, none, true)                    \
    X(whatsappBirthdayTemplate, birthdayTemplate, nullableText, none, true)                 \
    X(whatsappBirthdayTemplateWb, birthdayTemplate, nullableText, none, false)              \
    X(birthdayNotificationsEnabled, birthdayTemplate, boolean, none, false)                 \
    X(birthdayNotificationTime, birthdayTemplate, text, timeOfDay, false)                   \
    X(birthdayNotificationsEnabledWb, birthdayTemplate, boolean, none, false)               \
    X(birthdayNotificationTimeWb, birthdayTemplate, text, timeOfDay, false)                 \
    X(birthdayFilter, birthdayTemplate, text, notEmpty, false)                              \
    X(jubileeGroupFilter, birthdayTemplate, text, notEmpty, false)                          \
    X(outdatedDataEmailTemplate, outdatedDataTemplate, nullableText, none, true)            \
    X(familienrechtsschutzTemplate, outdatedDataTemplate, nullableText, none, false)        \
    X(jugendEmailTemplate, outdatedDataTemplate, nullableText, none, false)                 \
    X(seniorenEmailTemplate, outdatedDataTemplate, nullableText, none, false)               \
    X(beamteEmailTemplate, outdatedDataTemplate, nullableText, none, false)                 \
    X(frauenvertretungEmailTemplate, outdatedDataTemplate, nullableText, none, false)       \
    X(dataVerificationTemplate, dataVerificationTemplate, nullableText, none, true)         \
    X(csvStammdatenMapping, importConfig, nullableText, columnMapping, true)                \
    X(csvBewegungenMapping, importConfig, nullableText, columnMapping, true)                \
    X(xlsxMapping, importConfig, nullableText, columnMapping, true)                         \
    X(xlsxLfMapping, importConfig, nullableText, columnMapping, true)                       \
    X(csvFilenamePattern, importConfig, nullableText, filenamePattern, true)                \
    X(csvAutoDetectFilename, importConfig, boolean, none, false)                            \
    X(activeView, modeSettings, text, dataMode, true)                                       \
    X(enabledModes, modeSettings, text, enabledModes, true)                                 \
    X(lfWahlbetrieb, modeSettings, nullableText, none, true)                                \
    X(xlsxOgName, modeSettings, nullableText, none, false)                                  \
    X(xlsxDataDate, modeSettings, nullableDate, none, false)                                \
    X(defaultMessenger, modeSettings, text, notEmpty, true)                                 \
    X(defaultEmailApp, modeSettings, text, notEmpty, true)                                  \
    X(importMode, modeSettings, text, importMode, false)                                    \
    X(memberCardFieldsOg, modeSettings, nullableText, textList, false)                      \
    X(memberCardFieldsLf, modeSettings, nullableText, textList, false)                      \
    X(dashboardLayout, modeSettings, nullableText, jsonObject, false)
