#pragma once

// The filter panel that the communication lists share, without its widgets: one load of
// members with the texts they are searched and sorted by, the choices of one open
// screen, and the rules that turn both into the rows a list shows and mails.
//
// A load is never changed after it is built, so lists refer to its members by position
// (row numbers) instead of copying them; each filter step makes a new list of row
// numbers in the order of the load.

#include "data/database/member_list_row.h"
#include "data/database/tables/members_table.h"
#include "domain/communication/excluded_groups.h"
#include "presentation/common/member_sort_bar.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace tavrel {

// Positions of members in one load, in the order a list keeps them.
using MemberRows = QList<int>;

// The member fields the choice filters work on.
enum class FilterField { ogName, activity, company, location, preferredLocation, contributionGroup, gender };
OptionalText MemberListRow::*memberField(FilterField field);

// One load of members with the lower-cased texts that searching compares and the
// places that sorting compares, made once when the members are read (on a worker).
class KeyedMembers {
public:
    struct Keys {
        // Both lie in the load's blocks of search texts, which live as long as the load.
        QStringView full; // lower-case first name, a blank, lower-case last name
        QStringView id;   // lower-case member number
        // Places in the German name order of the whole load: by last then first name,
        // and by OG name then last name. Equal names share a place.
        int byName = 0;
        int byOgName = 0;
        QDate birthDate; // invalid when none is stored
    };
    // The work fields the member list searches besides the joined name: company,
    // establishment, election unit, place of work, contribution group and occupation.
    static constexpr int kSearchedFields = 6;
    // Those and the other fields the choice filters work on: OG name and gender.
    static constexpr int kTextFields = kSearchedFields + 2;

    explicit KeyedMembers(QList<MemberListRow> members);
    // The same of whole records (lists made of them, tests).
    explicit KeyedMembers(const QList<MemberData>& members);

    int size() const { return static_cast<int>(m_members.size()); }
    const QList<MemberListRow>& members() const { return m_members; }
    const MemberListRow& member(int row) const { return m_members.at(row); }
    const Keys& keys(int row) const { return m_keys[static_cast<std::size_t>(row)]; }
    // The texts of the load's members, each distinct one numbered once (as many
    // members share them): the number of the text in `field` of the member at `row`,
    // -1 when none is stored. Equal texts may have more than one number.
    int textOf(int row, FilterField field) const;
    int textCount() const { return static_cast<int>(m_texts.size()); }
    const QString& text(int number) const { return m_texts.at(number); }
    // The text lower-cased, for the numbers of the work fields (empty for others).
    const QString& lowerText(int number) const { return m_lowerTexts[static_cast<std::size_t>(number)]; }
    // Which of the load's texts are work fields that contain `lowerQuery`, by their
    // number: found once per search, as many members share each of them.
    std::vector<bool> fieldsContaining(QStringView lowerQuery) const;
    // Whether the joined name of the member at `row`, or one of its work fields among
    // `fieldsFound` (from fieldsContaining), contains `lowerQuery`.
    bool searchFinds(int row, QStringView lowerQuery, const std::vector<bool>& fieldsFound) const;
    // Every position, in the order of the load.
    MemberRows allRows() const;
    // The members at `rows`, in that order.
    QList<MemberListRow> membersAt(const MemberRows& rows) const;
    // Their row ids (MemberListRow::id), in that order: how the whole records are asked for.
    QList<qint64> idsAt(const MemberRows& rows) const;

private:
    QList<MemberListRow> m_members;
    std::vector<Keys> m_keys;
    QString m_nameTexts; // the lower-case joined names side by side
    std::vector<qsizetype> m_nameStarts; // one more than members: the end
    QString m_idTexts;   // the lower-case member numbers side by side
    QStringList m_texts; // each distinct text once
    std::vector<QString> m_lowerTexts; // the work fields among them lower-cased
    std::vector<int> m_workTexts;      // their numbers
    // The searched work fields of each member, then OG name and gender, as numbers in
    // m_texts, -1 where none is stored.
    std::vector<std::array<int, kTextFields>> m_textsOf;
};
using KeyedMembersPtr = std::shared_ptr<const KeyedMembers>;

// A load to share among screens. Whoever lets go of it last, a worker frees it: freeing
// the members of a large group takes the window's thread too long.
KeyedMembersPtr shareKeyedMembers(QList<MemberListRow> members);

// The choices of one open screen; nothing of it is stored.
struct MemberFilter {
    QStringList activities; // "Berufsgruppe", in the order chosen
    std::optional<QString> ogName;
    std::optional<QString> company;
    std::optional<QString> location;
    std::optional<QString> preferredLocation;
    std::optional<QString> contributionGroup; // one value (drop-down)
    QStringList genders;                      // several values
    QStringList contributionGroups;           // several values
    QString search;                           // "Mitglied suchen", as typed
    QSet<QString> excluded;                   // member numbers removed by hand
    bool onlyOutdated = false;
    bool onlyFamRsMissing = false;
    QSet<ExcludedGroup> letIn;

    // Whether "Filter zurücksetzen" has anything to clear.
    bool hasActiveFilters() const;
    // Everything above back to its first value. What defines a screen's base list (the
    // reference date, the age limit, the divers switch), the in-list search and the sort
    // are not part of it.
    void clear();
};

// The members of `base` that pass every active filter, in the order of `base`. `now`
// is the moment of the out-of-date test; `groupTest` applies the excluded contribution
// groups (out-of-date and family-legal-protection lists).
MemberRows applyFilters(const KeyedMembers& members, const MemberRows& base, const MemberFilter& filter,
                        const QDateTime& now, bool groupTest = false);

// The search by words of "Mitglied suchen": the text lower-cased, trimmed and split at
// white space. One word is looked for in the first name, last name or member number;
// several must each be found in one of those or in the joined name.
bool matchesWordSearch(const KeyedMembers::Keys& keys, const QStringList& words);
QStringList searchWords(const QString& text);

// The options of a choice filter: the field's present, non-empty values among `base`,
// each once, by plain text order (UTF-16 code units: capitals first, umlauts last).
QStringList filterOptions(const KeyedMembers& members, const MemberRows& base, FilterField field);

// The text "In Liste suchen..." compares: lower-cased and trimmed.
QString listSearchText(const QString& typed);
// The rows whose joined name or member number contains the list search text.
MemberRows narrowToListSearch(const KeyedMembers& members, const MemberRows& rows, const QString& typed);
// The rows in the order of the sort bar; rows with equal names keep their order.
MemberRows sortRows(const KeyedMembers& members, MemberRows rows, const MemberSortState& sort);

// The search of the member list: the lower-cased text is part of the joined name or of
// a work field (see memberMatchesQuery).
bool matchesMemberSearch(const KeyedMembers& members, int row, const QString& lowerQuery);

// The member list's search over fixed rows of one load, in their order. The results of
// the texts searched lately are kept: going back to one of them (deleting what was
// typed after it) costs no search, and a text that contains a kept one searches only
// that one's result.
class MemberSearchResults {
public:
    static constexpr int kKept = 32;
    MemberSearchResults(KeyedMembersPtr members, MemberRows rows);

    const KeyedMembersPtr& members() const { return m_members; }
    const MemberRows& rows() const { return m_rows; }
    // The rows that match `query` (as typed; empty matches every row).
    MemberRows search(const QString& query);
    // How many rows the searches so far have compared.
    qint64 rowsCompared() const { return m_rowsCompared; }

private:
    KeyedMembersPtr m_members;
    MemberRows m_rows;
    QHash<QString, MemberRows> m_kept; // by lower-cased text
    QStringList m_keptOrder;           // oldest first
    qint64 m_rowsCompared = 0;
};

// The address the communication lists write to: `emailAih` when present (also when
// empty), else `emailPrivate`.
template <typename Member>
std::optional<QString> recipientAddress(const Member& member)
{
    return member.emailAih ? member.emailAih : member.emailPrivate;
}
// The addresses of the rows in their order; absent and empty ones dropped, duplicates
// kept.
QStringList recipientAddresses(const KeyedMembers& members, const MemberRows& rows);

// The text of the "Berufsgruppe" field: "Alle Berufsgruppen", the one or two values in
// the order chosen, or their number and " ausgewählt".
QString activitySummary(const QStringList& chosen);

} // namespace tavrel
