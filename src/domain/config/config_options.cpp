/*
 * Lists the thirteen configuration groups in enum order, sorts them into settings groups and
 * committees, and gives each its German check-box label. ConfigOptions keeps one export's or
 * import's choice as one flag per group. Its queries walk allConfigOptions, so their results come
 * in enum order.
 */
#include "domain/config/config_options.h"

namespace tavrel {

const QList<ConfigOption>& allConfigOptions()
{
    // Built once, on first call, and returned by reference. Its order is the enum's, which
    // chosen() passes on.
    static const QList<ConfigOption> options{
        ConfigOption::personalInfo,  ConfigOption::signature,      ConfigOption::jubileeSettings,
        ConfigOption::birthdayTemplate, ConfigOption::outdatedDataTemplate, ConfigOption::dataVerificationTemplate,
        ConfigOption::importConfig,  ConfigOption::modeSettings,   ConfigOption::boardMembers,
        ConfigOption::auditors,      ConfigOption::strikeLeaders,  ConfigOption::phoneList,
        ConfigOption::customFields,
    };
    return options;
}

bool isSettingsGroup(ConfigOption option)
{
    // Relies on the enum order: every option up to and including modeSettings is a settings group.
    // A new settings group must go before modeSettings, and a new list after it.
    return int(option) <= int(ConfigOption::modeSettings);
}

bool isCommittee(ConfigOption option)
{
    return option == ConfigOption::boardMembers || option == ConfigOption::auditors
           || option == ConfigOption::strikeLeaders;
}

QString configOptionLabel(ConfigOption option)
{
    switch (option) {
    case ConfigOption::personalInfo: return QStringLiteral("OG-Infos (Name, Amt, Kontakt)");
    case ConfigOption::signature: return QStringLiteral("Email-Signatur");
    case ConfigOption::jubileeSettings: return QStringLiteral("Jubilare-Einstellungen");
    case ConfigOption::birthdayTemplate: return QStringLiteral("WhatsApp Geburtstag");
    case ConfigOption::outdatedDataTemplate: return QStringLiteral("Email veraltete Daten");
    case ConfigOption::dataVerificationTemplate: return QStringLiteral("Datenabgleich");
    case ConfigOption::importConfig: return QStringLiteral("CSV/XLSX Spaltenzuordnung");
    case ConfigOption::modeSettings: return QStringLiteral("OG/WB-Modus & Kommunikation");
    case ConfigOption::boardMembers: return QStringLiteral("Vorstandsmitglieder");
    case ConfigOption::auditors: return QStringLiteral("Kassenprüfer");
    case ConfigOption::strikeLeaders: return QStringLiteral("Streikleiter");
    case ConfigOption::phoneList: return QStringLiteral("Telefonliste-Daten");
    case ConfigOption::customFields: return QStringLiteral("Felddefinitionen (Custom Fields)");
    }
    // Reached only by a value outside the enumerators, e.g. ConfigOption(13) cast from an integer,
    // which gets an empty label.
    return {};
}

ConfigOptions ConfigOptions::all()
{
    ConfigOptions options;
    // m_chosen starts all false through its value-initialization. So all() sets every flag, and a
    // default-constructed ConfigOptions chooses nothing.
    options.m_chosen.fill(true);
    return options;
}

bool ConfigOptions::any() const
{
    for (bool chosen : m_chosen)
        if (chosen)
            return true;
    return false;
}

bool ConfigOptions::anySettingsGroup() const
{
    // Walks the options rather than the first eight flags, so it follows isSettingsGroup if the
    // split moves.
    for (ConfigOption option : allConfigOptions())
        if (isSettingsGroup(option) && has(option))
            return true;
    return false;
}

bool ConfigOptions::anyCommittee() const
{
    return has(ConfigOption::boardMembers) || has(ConfigOption::auditors) || has(ConfigOption::strikeLeaders);
}

QList<ConfigOption> ConfigOptions::chosen() const
{
    QList<ConfigOption> list;
    // Example: options {auditors, personalInfo} give [personalInfo, auditors], the enum order and
    // not the order of construction.
    for (ConfigOption option : allConfigOptions())
        if (has(option))
            list << option;
    return list;
}

} // namespace tavrel
