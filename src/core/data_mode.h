#pragma once

// The two sets of member data the program keeps side by side: the local group's and
// the election unit's (shown as "WB"). Every row of a member, a movement, an import or
// an appointment belongs to one of them, and the user switches between them.
//
// In the database and the settings a mode is its stored text, "og" or "lf"; code
// passes DataMode and turns it into that text only where it reads or writes a row.

#include <QString>
#include <QStringView>

namespace tavrel {

class DataMode {
public:
    static const DataMode localGroup;   // stored as "og"; the mode of a new database
    static const DataMode electionUnit; // stored as "lf"

    constexpr DataMode() = default; // the local group's

    // The mode a stored text names: "lf" is the election unit's; any other text is the
    // local group's, which every data_mode column and the settings start with.
    static DataMode fromStored(QStringView text)
    {
        return text == QLatin1String("lf") ? electionUnit : localGroup;
    }
    // "og" or "lf", as the database and the settings keep it.
    QString storedText() const { return m_electionUnit ? QStringLiteral("lf") : QStringLiteral("og"); }

    bool isElectionUnit() const { return m_electionUnit; }

    bool operator==(const DataMode&) const = default;

private:
    constexpr explicit DataMode(bool electionUnit) : m_electionUnit(electionUnit) {}

    bool m_electionUnit = false;
};

inline constexpr DataMode DataMode::localGroup{false};
inline constexpr DataMode DataMode::electionUnit{true};

// The text that identifies the value of a provider family member keyed by a mode.
inline QString familyKeyText(DataMode mode)
{
    return mode.storedText();
}

} // namespace tavrel
