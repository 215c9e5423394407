#include "domain/config/config_rules.h"

#include "core/utils/german_text.h"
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
    if constexpr (std::is_same_v<Column, StoredText>)
        columns.insert(QString::fromUtf8(key), column);
}

// The settings columns of the file that hold texts, by key.
const QHash<QString, StoredText>& textColumns()
{
    static const QHash<QString, StoredText> columns = [] {
        QHash<QString, StoredText> out;
#define TAVREL_CONFIG_TEXT_COLUMN(key, group, kind, check, preview) addTextColumn(out, #key, &SettingsData::key);
        TAVREL_CONFIG_SETTINGS_KEYS(TAVREL_CONFIG_TEXT_COLUMN)
#undef TAVREL_CONFIG_TEXT_COLUMN
        return out;
    }();
    return columns;
}

void checkSettings(const ConfigFile& file)
{
    for (const auto& [key, value] : file.settings) {
        const QString* text = std::get_if<QString>(&value);
        if (!text)
            continue;
        if (const FormTextField* field = formTextFieldOf(textColumns().value(key)))
            if (const std::optional<QString> problem = formTextProblem(*field, *text))
                refuseConfigValue(germanQuoted(key), *text, *problem);
        if (key == QLatin1String("dashboardLayout") && !DashboardLayout::readsWhole(*text))
            refuseConfigValue(germanQuoted(key), *text,
                              QStringLiteral("ist kein Layout, das die Startseite lesen kann (jede Ansicht „og“ "
                                             "oder „lf“ mit Listen von Texten unter „blocks“, „tiles“ und „hidden“)."));
    }
}

void checkBoardMembers(const ConfigFile& file)
{
    for (qsizetype i = 0; i < file.boardMembers.size(); ++i) {
        const std::optional<QString>& position = file.boardMembers.at(i).position;
        if (!position)
            continue;
        if (const std::optional<QString> problem = positionProblem(*position))
            refuseConfigValue(configRecordPlace("boardMembers", i, "position"), *position, *problem);
    }
}

void checkDelegates(const ConfigFile& file)
{
    if (!file.delegates)
        return;
    for (qsizetype i = 0; i < file.delegates->size(); ++i) {
        const std::optional<QString>& name = file.delegates->at(i).name;
        if (!name)
            continue; // skipped by the import
        if (const std::optional<QString> refusal = DelegateService::nameRefusal(name->trimmed()))
            refuseConfigValue(configRecordPlace("delegates", i, "name"), *name, *refusal);
    }
}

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
            refuseConfigValue(configRecordPlace("customFields", i, "fieldName"), *field.fieldName, *problem);
        if (!isCustomFieldType(field.fieldType))
            refuseConfigValue(configRecordPlace("customFields", i, "fieldType"), field.fieldType,
                              QStringLiteral("ist kein Datentyp ") + allowed(customFieldTypes()));
        if (!isCustomFieldMode(field.mode))
            refuseConfigValue(configRecordPlace("customFields", i, "mode"), field.mode,
                              QStringLiteral("ist keine Ansicht ") + allowed(customFieldModes()));
        if (field.importColumnName)
            if (const std::optional<QString> problem = importColumnNameProblem(field.importColumnName->trimmed()))
                refuseConfigValue(configRecordPlace("customFields", i, "importColumnName"), *field.importColumnName,
                                  *problem);
    }
}

} // namespace

void checkConfigValues(const ConfigFile& file)
{
    checkSettings(file);
    checkBoardMembers(file);
    checkDelegates(file);
    checkCustomFields(file);
}

ConfigFile loadConfigFile(const QString& path, const ConfigReadCheckpoint& checkpoint)
{
    ConfigFile file = readConfigFileAt(path, checkpoint);
    checkConfigValues(file);
    return file;
}

} // namespace tavrel
