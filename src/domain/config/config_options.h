#pragma once

// What a configuration file carries, in thirteen groups the officer picks from before an
// export or an import: eight groups of settings and five lists of records.

#include <QList>
#include <QString>

#include <array>
#include <initializer_list>

namespace tavrel {

enum class ConfigOption {
    personalInfo,
    signature,
    jubileeSettings,
    birthdayTemplate,
    outdatedDataTemplate,
    dataVerificationTemplate,
    importConfig,
    modeSettings,
    boardMembers,
    auditors,
    strikeLeaders,
    phoneList,
    customFields,
};

inline constexpr int kConfigOptionCount = 13;

// Every option in the order above.
const QList<ConfigOption>& allConfigOptions();
// The eight groups of settings columns (the first eight options).
bool isSettingsGroup(ConfigOption option);
bool isCommittee(ConfigOption option);
// The check-box label, e.g. "Vorstandsmitglieder".
QString configOptionLabel(ConfigOption option);

// The chosen groups of one export or import.
class ConfigOptions {
public:
    ConfigOptions() = default;
    ConfigOptions(std::initializer_list<ConfigOption> chosen)
    {
        for (ConfigOption option : chosen)
            set(option);
    }
    static ConfigOptions all();

    bool has(ConfigOption option) const { return m_chosen[std::size_t(option)]; }
    void set(ConfigOption option, bool chosen = true) { m_chosen[std::size_t(option)] = chosen; }
    bool any() const;
    bool anySettingsGroup() const;
    bool anyCommittee() const;
    QList<ConfigOption> chosen() const;
    bool operator==(const ConfigOptions&) const = default;

private:
    std::array<bool, kConfigOptionCount> m_chosen{};
};

using ConfigExportOptions = ConfigOptions;
using ConfigImportOptions = ConfigOptions;

} // namespace tavrel
