/*
 * Holds the member export screen's choices apart from any widget: a set of selected column keys
 * and, per filter, a list of chosen values. Every column starts selected, and last and first name
 * can never be removed. apply keeps the members whose fields match every active filter. options
 * lists a field's distinct values to choose from, and fileNameParts turns the chosen values into
 * file name pieces. The column groups are cut by position from MemberListExporter's key order, and
 * filters are walked in kFilterOrder.
 */
#include "domain/export/member_export_selection.h"

#include "domain/export/member_list_exporter.h"

#include <algorithm>

namespace tavrel {

namespace {

// Walked by apply and fileNameParts, so both visit the filters in this one fixed order, whatever
// order the screen shows or the user set them.
constexpr MemberExportFilter kFilterOrder[] = {
    MemberExportFilter::contributionGroup, MemberExportFilter::company1, MemberExportFilter::location1,
    MemberExportFilter::gender,            MemberExportFilter::activity, MemberExportFilter::ogName,
    MemberExportFilter::preferredLocation};

} // namespace

const QList<MemberExportGroup>& memberExportGroups()
{
    // The groups take the columns in their order: how many each holds.
    static const QList<MemberExportGroup> groups = [] {
        // The groups are built once and slice this key list by position: 13 + 4 + 5 + 7 = 29 keys.
        // "Kontakt" takes keys 13 to 16 (emailPrivate through mobilePrivate), and "Betrieb &
        // Beruf" takes 17 to 21 (company1 through activity). Any change to the column list needs
        // these counts changed to match.
        const QStringList keys = MemberListExporter::fieldKeys();
        const std::pair<QString, qsizetype> sizes[] = {{QStringLiteral("Persönliche Daten"), 13},
                                                       {QStringLiteral("Kontakt"), 4},
                                                       {QStringLiteral("Betrieb & Beruf"), 5},
                                                       {QStringLiteral("Mitgliedschaft"), 7}};
        QList<MemberExportGroup> list;
        qsizetype first = 0;
        for (const auto& [title, count] : sizes) {
            list.append({title, keys.mid(first, count)});
            first += count;
        }
        return list;
    }();
    return groups;
}

QList<MemberExportFilterField> memberExportFilterFields(DataMode mode)
{
    const MemberExportFilterField gender{MemberExportFilter::gender, QStringLiteral("Geschlecht")};
    const MemberExportFilterField activity{MemberExportFilter::activity, QStringLiteral("Berufsgruppe")};
    // Election-unit mode offers gender, activity, Ortsgruppe and Wahlbetrieb. Any other mode
    // offers contribution group, company, location, gender and activity.
    if (mode.isElectionUnit())
        return {gender, activity, {MemberExportFilter::ogName, QStringLiteral("Ortsgruppe")},
                {MemberExportFilter::preferredLocation, QStringLiteral("Wahlbetrieb")}};
    return {{MemberExportFilter::contributionGroup, QStringLiteral("Beitragsgruppe")},
            {MemberExportFilter::company1, QStringLiteral("Unternehmen")},
            {MemberExportFilter::location1, QStringLiteral("Betrieb")},
            gender,
            activity};
}

MemberExportSelection::MemberExportSelection()
{
    // A new selection exports every column.
    for (const QString& key : MemberListExporter::fieldKeys())
        m_selected.insert(key);
}

bool MemberExportSelection::isRequiredKey(const QString& key)
{
    return key == QLatin1String("lastName") || key == QLatin1String("firstName");
}

void MemberExportSelection::setSelected(const QString& key, bool selected)
{
    // Deselecting a required name key is ignored, so it stays in the set.
    if (selected)
        m_selected.insert(key);
    else if (!isRequiredKey(key))
        m_selected.remove(key);
}

QStringList MemberExportSelection::selectedKeys() const
{
    QStringList keys;
    // The order comes from the column list, not from the order of selection. Required keys are
    // listed whatever the set holds.
    for (const QString& key : MemberListExporter::fieldKeys())
        if (m_selected.contains(key) || isRequiredKey(key))
            keys << key;
    return keys;
}

void MemberExportSelection::setValues(MemberExportFilter filter, const QStringList& values)
{
    // An empty list removes the filter, so a filter with no values never excludes anyone.
    if (values.isEmpty())
        m_filters.remove(filter);
    else
        m_filters.insert(filter, values);
}

// Returns a reference into the given member, valid only while that member lives. The switch covers
// every enumerator, so the final return is reached only by a value outside them.
const std::optional<QString>& MemberExportSelection::fieldOf(const MemberData& member, MemberExportFilter filter)
{
    switch (filter) {
    case MemberExportFilter::contributionGroup:
        return member.contributionGroup;
    case MemberExportFilter::company1:
        return member.company1;
    case MemberExportFilter::location1:
        return member.location1;
    case MemberExportFilter::gender:
        return member.gender;
    case MemberExportFilter::activity:
        return member.activity;
    case MemberExportFilter::ogName:
        return member.ogName;
    case MemberExportFilter::preferredLocation:
        return member.preferredLocation;
    }
    return member.gender;
}

QList<MemberData> MemberExportSelection::apply(const QList<MemberData>& members) const
{
    // With no filter set, the list comes back unchanged.
    if (m_filters.isEmpty())
        return members;
    // Each value list becomes a hash set once, so every member check is a set lookup.
    QList<std::pair<MemberExportFilter, QSet<QString>>> active;
    for (MemberExportFilter filter : kFilterOrder)
        if (m_filters.contains(filter)) {
            const QStringList values = m_filters.value(filter);
            active.append({filter, QSet<QString>(values.begin(), values.end())});
        }
    QList<MemberData> kept;
    for (const MemberData& member : members) {
        const bool passes = std::all_of(active.cbegin(), active.cend(), [&](const auto& entry) {
            const std::optional<QString>& value = fieldOf(member, entry.first);
            // An unset field fails the filter, and an empty string passes only if "" was chosen.
            // For example, with gender {"w"} a member with gender "w" is kept and one with no
            // gender is dropped.
            return value && entry.second.contains(*value);
        });
        if (passes)
            kept.append(member);
    }
    return kept;
}

QStringList MemberExportSelection::fileNameParts(const QStringList& presetFilters) const
{
    // Presets come first, then each filter's values in kFilterOrder; a filter with no entry adds
    // nothing. For example, presets ["Aktiv"], company1 ["A", "B"] and gender ["m"] give ["Aktiv",
    // "A", "B", "m"].
    QStringList parts = presetFilters;
    for (MemberExportFilter filter : kFilterOrder)
        parts << m_filters.value(filter);
    return parts;
}

QStringList MemberExportSelection::options(const QList<MemberData>& members, MemberExportFilter filter)
{
    QSet<QString> seen;
    for (const MemberData& member : members) {
        const std::optional<QString>& value = fieldOf(member, filter);
        // Unset and empty values are skipped, and the set drops duplicates.
        if (value && !value->isEmpty())
            seen.insert(*value);
    }
    QStringList sorted(seen.begin(), seen.end());
    // QString comparison goes by UTF-16 code units, so upper case sorts before lower case, and
    // umlauts sort after "z".
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

} // namespace tavrel
