/*
 * Holds a read configuration file to the rules of the screens that store its values, and refuses
 * the first value that breaks one with a ConfigFileError. checkConfigValues runs the checks group
 * by group in a fixed order, settings first and custom fields last, so that order decides which
 * refusal a file with several faults reports. Each refusal names its place in the file through
 * configRecordPlace or configNestedRecordPlace, with the row's index. loadConfigFile joins reading
 * and checking for the import.
 */
#include "domain/config/config_rules.h"

#include "core/utils/german_text.h"
#include "domain/common/text_rules.h"
#include "domain/committees/committee_rules.h"
#include "domain/config/config_settings_keys.h"
#include "domain/dashboard/dashboard_layout.h"
#include "domain/members/custom_field_rules.h"
#include "domain/phone_list/delegate_service.h"
#include "domain/settings/settings_form.h"

#include <QHash>
#include <QStringList>

#include <type_traits>

namespace tavrel {

namespace {

template <typename Column>
void addTextColumn(QHash<QString, StoredText>& columns, const char* key, Column column)
{
    // The settings keys macro passes every column, whatever its member type. Only columns of type
    // StoredText enter the map; the others compile to nothing, so non-text columns are never
    // looked up as form fields.
    if constexpr (std::is_same_v<Column, StoredText>)
        columns.insert(QString::fromUtf8(key), column);
}

// The settings columns of the file that hold texts, by key.
const QHash<QString, StoredText>& textColumns()
{
    // Filled once by an immediately invoked lambda that expands the settings keys macro, one
    // addTextColumn call per key, named by its stringized key.
    static const QHash<QString, StoredText> columns = [] {
        QHash<QString, StoredText> out;
#define TAVREL_CONFIG_TEXT_COLUMN(key, group, kind, check, preview) addTextColumn(out, #key, &SettingsData::key);
        TAVREL_CONFIG_SETTINGS_KEYS(TAVREL_CONFIG_TEXT_COLUMN)
#undef TAVREL_CONFIG_TEXT_COLUMN
        return out;
    }();
    return columns;
}

// The settings texts outside the settings screen's form that are one line: names of the
// election unit and of the local group, as the workbook import stores them.
bool isOneLineSetting(const QString& key)
{
    return key == QLatin1String("lfWahlbetrieb") || key == QLatin1String("xlsxOgName");
}

void checkSettings(const ConfigFile& file)
{
    for (const auto& [key, value] : file.settings) {
        // Numbers and flags get no text rule here; their ranges belong to reading the file.
        const QString* text = std::get_if<QString>(&value);
        if (!text)
            continue;
        // When formTextFieldOf finds a form field for the key's column, that field's rule applies.
        // Otherwise only the character check runs, on one line for the two keys isOneLineSetting
        // names and on several lines for any other.
        const FormTextField* field = formTextFieldOf(textColumns().value(key));
        const std::optional<QString> problem =
            field ? formTextProblem(*field, *text)
                  : textCharacterProblem(*text, QStringLiteral("Der Text"),
                                         isOneLineSetting(key) ? TextLines::one : TextLines::several);
        if (problem)
            refuseConfigValueByRule(germanQuoted(key), *text, *problem);
        // The layout check comes in addition to the text rule, so a layout text must pass both.
        if (key == QLatin1String("dashboardLayout") && !DashboardLayout::readsWhole(*text))
            refuseConfigValue(germanQuoted(key), *text,
                              QStringLiteral("ist kein Layout, das die Startseite lesen kann (jede Ansicht „og“ "
                                             "oder „lf“ mit Listen von Texten unter „blocks“, „tiles“ und „hidden“)."));
    }
}

void checkRecordText(const QString& place, const std::optional<QString>& text, const TextRule& rule)
{
    // An absent value passes: the rules apply only to text that is there.
    if (!text)
        return;
    if (const std::optional<QString> problem = textRuleProblem(*text, rule))
        refuseConfigValueByRule(place, *text, *problem);
}

// The committees and the custom fields are numbered by the screens from 0 or 1 up, each
// new row after the highest, so that a list kept long enough, its rows ended or deleted
// in turn, reaches any number a 64-bit integer holds; at the largest the next row shares
// it (sortOrderAfter) and still comes last. Only a negative number is none that the
// program writes. The numbers are taken as they are, so that a backup imports into the
// same order it was made from.
void checkSortOrder(const char* list, qsizetype index, qint64 sortOrder)
{
    if (sortOrder < 0)
        refuseConfigValue(configRecordPlace(list, index, "sortOrder"), QString::number(sortOrder),
                          QStringLiteral("ist kleiner als 0."));
}

void checkBoardMembers(const ConfigFile& file)
{
    for (qsizetype i = 0; i < file.boardMembers.size(); ++i) {
        const ConfigBoardMember& row = file.boardMembers.at(i);
        // Member numbers go by memberNumberRule in every committee and in the phone list, so a
        // number the screens would refuse cannot enter through a file.
        checkRecordText(configRecordPlace("boardMembers", i, "memberId"), row.memberId, memberNumberRule());
        // position is checked only when present; the import skips a row without it.
        if (row.position)
            if (const std::optional<QString> problem = positionProblem(*row.position))
                refuseConfigValueByRule(configRecordPlace("boardMembers", i, "position"), *row.position, *problem);
        checkSortOrder("boardMembers", i, row.sortOrder);
    }
}

void checkAuditors(const ConfigFile& file)
{
    for (qsizetype i = 0; i < file.auditors.size(); ++i) {
        const ConfigAuditor& row = file.auditors.at(i);
        checkRecordText(configRecordPlace("auditors", i, "memberId"), row.memberId, memberNumberRule());
        checkSortOrder("auditors", i, row.sortOrder);
        // A nested record gets a place with both indexes, so the refusal points at the exact audit
        // record.
        for (qsizetype j = 0; j < row.auditRecords.size(); ++j)
            checkRecordText(configNestedRecordPlace("auditors", i, "auditRecords", j, "notes"),
                            row.auditRecords.at(j).notes, notesRule());
    }
}

void checkStrikeLeaders(const ConfigFile& file)
{
    for (qsizetype i = 0; i < file.strikeLeaders.size(); ++i) {
        const ConfigStrikeLeader& row = file.strikeLeaders.at(i);
        checkRecordText(configRecordPlace("strikeLeaders", i, "memberId"), row.memberId, memberNumberRule());
        checkRecordText(configRecordPlace("strikeLeaders", i, "notes"), row.notes, notesRule());
        checkSortOrder("strikeLeaders", i, row.sortOrder);
    }
}

void checkPhoneList(const ConfigFile& file)
{
    // A file without a phone list has nothing to check here, and an empty list passes the loop the
    // same way.
    if (!file.phoneList)
        return;
    for (qsizetype i = 0; i < file.phoneList->size(); ++i) {
        const ConfigPhoneEntry& entry = file.phoneList->at(i);
        checkRecordText(configRecordPlace("phoneList", i, "memberId"), entry.memberId, memberNumberRule());
        for (qsizetype j = 0; j < entry.callRecords.size(); ++j)
            checkRecordText(configNestedRecordPlace("phoneList", i, "callRecords", j, "notes"),
                            entry.callRecords.at(j).notes, notesRule());
    }
}

void checkDelegates(const ConfigFile& file)
{
    if (!file.delegates)
        return;
    for (qsizetype i = 0; i < file.delegates->size(); ++i) {
        const ConfigDelegate& delegate = file.delegates->at(i);
        if (!delegate.name)
            continue; // skipped by the import
        // Stored without surrounding blanks, as the delegates management stores a name.
        if (const std::optional<QString> refusal = DelegateService::nameRefusal(delegate.name->trimmed()))
            refuseConfigValueByRule(configRecordPlace("delegates", i, "name"), *delegate.name, *refusal);
        checkRecordText(configRecordPlace("delegates", i, "notes"), delegate.notes, notesRule());
    }
}

// Joins the stored values of the choices into the tail of a refusal; two choices stored as a and b
// give (erlaubt: a, b).
QString allowed(const QList<CustomFieldChoice>& choices)
{
    QStringList values;
    for (const CustomFieldChoice& choice : choices)
        values << choice.stored;
    return QStringLiteral("(erlaubt: ") + values.join(QStringLiteral(", ")) + QStringLiteral(").");
}

void checkCustomFields(const ConfigFile& file)
{
    for (qsizetype i = 0; i < file.customFields.size(); ++i) {
        const ConfigCustomField& field = file.customFields.at(i);
        if (!field.fieldName)
            continue; // skipped by the import
        if (const std::optional<QString> problem = customFieldNameProblem(field.fieldName->trimmed()))
            refuseConfigValueByRule(configRecordPlace("customFields", i, "fieldName"), *field.fieldName, *problem);
        // Type and mode are compared untrimmed, as given, against the choices the custom field
        // rules list.
        if (!isCustomFieldType(field.fieldType))
            refuseConfigValue(configRecordPlace("customFields", i, "fieldType"), field.fieldType,
                              QStringLiteral("ist kein Datentyp ") + allowed(customFieldTypes()));
        if (!isCustomFieldMode(field.mode))
            refuseConfigValue(configRecordPlace("customFields", i, "mode"), field.mode,
                              QStringLiteral("ist keine Ansicht ") + allowed(customFieldModes()));
        checkSortOrder("customFields", i, field.sortOrder);
        // An import column name is optional; it is checked only when present, and trimmed as the
        // import stores it.
        if (field.importColumnName)
            if (const std::optional<QString> problem = importColumnNameProblem(field.importColumnName->trimmed()))
                refuseConfigValueByRule(configRecordPlace("customFields", i, "importColumnName"),
                                        *field.importColumnName, *problem);
    }
}

} // namespace

void checkConfigValues(const ConfigFile& file)
{
    // No check depends on another's result; the order only decides which refusal is thrown first.
    checkSettings(file);
    checkBoardMembers(file);
    checkAuditors(file);
    checkStrikeLeaders(file);
    checkPhoneList(file);
    checkDelegates(file);
    checkCustomFields(file);
}

ConfigFile loadConfigFile(const QString& path, const ConfigReadCheckpoint& checkpoint)
{
    // Read errors and checkpoint exceptions leave before any value check runs; the checks then see
    // the whole file.
    ConfigFile file = readConfigFileAt(path, checkpoint);
    checkConfigValues(file);
    return file;
}

} // namespace tavrel
