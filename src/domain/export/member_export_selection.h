#pragma once

// What the member export screen lets the user choose, without its widgets: the columns
// in their four groups and the data filters of the mode, the members that pass them and
// the filter parts of the file name.

#include "core/data_mode.h"
#include "data/database/tables/members_table.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrel {

struct MemberExportGroup {
    QString title;
    QStringList keys;
};

// "Persönliche Daten", "Kontakt", "Betrieb & Beruf", "Mitgliedschaft" with their keys;
// together they are the 29 columns in column order.
const QList<MemberExportGroup>& memberExportGroups();

// The member fields a list can be filtered by, in the order the filters apply.
enum class MemberExportFilter { contributionGroup, company1, location1, gender, activity, ogName, preferredLocation };

struct MemberExportFilterField {
    MemberExportFilter filter;
    QString label;
};

// The filter fields the screen offers in the mode, in the order it shows them.
QList<MemberExportFilterField> memberExportFilterFields(DataMode mode);

class MemberExportSelection {
public:
    MemberExportSelection();

    // --- Columns ---
    // The names cannot be left out.
    static bool isRequiredKey(const QString& key);
    bool isSelected(const QString& key) const { return m_selected.contains(key); }
    void setSelected(const QString& key, bool selected);
    // The selected keys in column order; the names always among them.
    QStringList selectedKeys() const;

    // --- Data filters ---
    // The chosen values of a filter, in the order they were chosen; empty: no filter.
    QStringList values(MemberExportFilter filter) const { return m_filters.value(filter); }
    void setValues(MemberExportFilter filter, const QStringList& values);
    // The members that pass every filter that holds values (a member's field must be
    // set and equal one of the values exactly), in the order given.
    QList<MemberData> apply(const QList<MemberData>& members) const;
    // The file name's filter parts: the preset labels, then the chosen values of each
    // filter in filter order.
    QStringList fileNameParts(const QStringList& presetFilters) const;

    // The distinct set, non-empty values of the field among the members, in plain text
    // order.
    static QStringList options(const QList<MemberData>& members, MemberExportFilter filter);
    static const std::optional<QString>& fieldOf(const MemberData& member, MemberExportFilter filter);

private:
    QSet<QString> m_selected;
    QMap<MemberExportFilter, QStringList> m_filters;
};

} // namespace tavrel
