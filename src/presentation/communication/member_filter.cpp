#include "presentation/communication/member_filter.h"

#include "core/utils/name_collation.h"
#include "core/utils/text_order.h"
#include "core/window_thread.h"
#include "data/database/tables/members_table.h"
#include "domain/communication/data_validation_service.h"

#include <QHash>
#include <QRegularExpression>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <numeric>

namespace tavrel {

namespace {

// The work fields the member list searches (see KeyedMembers::searchFinds).
std::array<const OptionalText*, KeyedMembers::kSearchedFields> searchedFields(const MemberListRow& m)
{
    return {&m.company1, &m.location1, &m.preferredLocation, &m.workLocation, &m.contributionGroup, &m.activity};
}

// A text made once per distinct piece of a load: the texts that many members share
// (names, groups, company) are one copy each, so they are told apart by where their
// characters lie; a piece met again costs a lookup.
class PieceMemo {
public:
    explicit PieceMemo(QString (*make)(const QString&)) : m_make(make) {}
    const QString& of(const QString& piece)
    {
        auto found = m_made.find(piece.constData());
        if (found == m_made.end())
            found = m_made.insert(piece.constData(), m_make(piece));
        return *found;
    }

private:
    QString (*m_make)(const QString&);
    QHash<const QChar*, QString> m_made;
};

QString lowerCased(const QString& text)
{
    return text.toLower();
}

// Each member's place in the order of `field`; members with equal keys share one, so
// that a stable sort by places keeps their order in either direction. The keys are
// those of MemberSortBar::sortKeyOf.
std::vector<int> placesBy(const QList<MemberListRow>& members, MemberSortField field, PieceMemo& sortKeys)
{
    std::vector<MemberSortBar::SortKey> keys;
    keys.reserve(static_cast<std::size_t>(members.size()));
    static const QString none;
    for (const MemberListRow& m : members) {
        if (field == MemberSortField::name)
            keys.push_back({sortKeys.of(m.lastName), sortKeys.of(m.firstName)});
        else
            keys.push_back({sortKeys.of(m.ogName ? *m.ogName : none), sortKeys.of(m.lastName)});
    }
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&keys](int a, int b) {
        return MemberSortBar::sortsBefore(keys[std::size_t(a)], keys[std::size_t(b)], MemberSortOrder::asc);
    });
    std::vector<int> places(keys.size());
    int place = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i > 0
            && MemberSortBar::sortsBefore(keys[std::size_t(order[i - 1])], keys[std::size_t(order[i])],
                                          MemberSortOrder::asc))
            ++place;
        places[std::size_t(order[i])] = place;
    }
    return places;
}

} // namespace

KeyedMembers::KeyedMembers(QList<MemberListRow> members) : m_members(std::move(members))
{
    PieceMemo sortKeys(&nameSortKey);
    const std::vector<int> byName = placesBy(m_members, MemberSortField::name, sortKeys);
    const std::vector<int> byOgName = placesBy(m_members, MemberSortField::ogName, sortKeys);
    const auto count = static_cast<std::size_t>(m_members.size());
    m_keys.reserve(count);
    m_fieldsOf.reserve(count);
    qsizetype namesSize = 0;
    for (const MemberListRow& m : std::as_const(m_members))
        namesSize += m.firstName.size() + m.lastName.size() + 1;
    // A few letters grow when lower-cased (İ becomes i and a dot); lower-casing goes
    // letter by letter, so each piece is lower-cased once and the pieces are joined.
    m_nameTexts.reserve(namesSize + namesSize / 16);
    // The joined names and member numbers are pieces of the blocks, not texts of their
    // own; the pieces are pointed at once the blocks are complete and no longer move.
    std::vector<qsizetype>& nameStarts = m_nameStarts;
    std::vector<qsizetype> idStarts;
    nameStarts.reserve(count + 1);
    idStarts.reserve(count + 1);
    PieceMemo lower(&lowerCased);
    // The work fields that members share are one text each, told apart by where their
    // characters lie (see PieceMemo).
    QHash<const QChar*, int> fieldNumbers;
    for (const MemberListRow& m : std::as_const(m_members)) {
        nameStarts.push_back(m_nameTexts.size());
        m_nameTexts += lower.of(m.firstName);
        m_nameTexts += QLatin1Char(' ');
        m_nameTexts += lower.of(m.lastName);
        idStarts.push_back(m_idTexts.size());
        m_idTexts += m.memberId.toLower();
        std::array<int, kSearchedFields> fields{};
        const auto searched = searchedFields(m);
        for (std::size_t i = 0; i < searched.size(); ++i) {
            fields[i] = -1;
            if (const OptionalText& field = *searched[i]) {
                auto known = fieldNumbers.find(field->constData());
                if (known == fieldNumbers.end()) {
                    known = fieldNumbers.insert(field->constData(), int(m_fieldTexts.size()));
                    m_fieldTexts.append(lower.of(*field));
                }
                fields[i] = *known;
            }
        }
        m_fieldsOf.push_back(fields);
        Keys keys;
        if (m.contributionGroup)
            keys.group = lower.of(*m.contributionGroup);
        const auto at = m_keys.size();
        keys.byName = byName[at];
        keys.byOgName = byOgName[at];
        if (m.birthDate)
            keys.birthDate = m.birthDate->date();
        m_keys.push_back(std::move(keys));
    }
    nameStarts.push_back(m_nameTexts.size());
    idStarts.push_back(m_idTexts.size());
    m_nameTexts.squeeze();
    m_idTexts.squeeze();
    for (std::size_t at = 0; at < m_keys.size(); ++at) {
        m_keys[at].full = QStringView(m_nameTexts).sliced(nameStarts[at], nameStarts[at + 1] - nameStarts[at]);
        m_keys[at].id = QStringView(m_idTexts).sliced(idStarts[at], idStarts[at + 1] - idStarts[at]);
    }
}

std::vector<bool> KeyedMembers::fieldsContaining(QStringView lowerQuery) const
{
    std::vector<bool> found(static_cast<std::size_t>(m_fieldTexts.size()));
    for (qsizetype i = 0; i < m_fieldTexts.size(); ++i)
        found[static_cast<std::size_t>(i)] = m_fieldTexts[i].contains(lowerQuery);
    return found;
}

bool KeyedMembers::searchFinds(int row, QStringView lowerQuery, const std::vector<bool>& fieldsFound) const
{
    // Read from the blocks side by side rather than through each member's keys: a
    // search goes through every member, and its memory is what bounds it.
    const auto at = static_cast<std::size_t>(row);
    if (QStringView(m_nameTexts).sliced(m_nameStarts[at], m_nameStarts[at + 1] - m_nameStarts[at]).contains(lowerQuery))
        return true;
    for (const int field : m_fieldsOf[at])
        if (field >= 0 && fieldsFound[static_cast<std::size_t>(field)])
            return true;
    return false;
}

KeyedMembers::KeyedMembers(const QList<MemberData>& members)
    : KeyedMembers(QList<MemberListRow>(members.begin(), members.end()))
{
}

KeyedMembersPtr shareKeyedMembers(QList<MemberListRow> members)
{
    return KeyedMembersPtr(new KeyedMembers(std::move(members)), [](const KeyedMembers* keyed) {
        if (window_thread::isWindowThread())
            QThreadPool::globalInstance()->start([keyed] { delete keyed; });
        else
            delete keyed;
    });
}

MemberRows KeyedMembers::allRows() const
{
    MemberRows rows(m_members.size());
    std::iota(rows.begin(), rows.end(), 0);
    return rows;
}

QList<MemberListRow> KeyedMembers::membersAt(const MemberRows& rows) const
{
    QList<MemberListRow> result;
    result.reserve(rows.size());
    for (int row : rows)
        result.append(m_members.at(row));
    return result;
}

QList<qint64> KeyedMembers::idsAt(const MemberRows& rows) const
{
    QList<qint64> ids;
    ids.reserve(rows.size());
    for (int row : rows)
        ids.append(m_members.at(row).id);
    return ids;
}

OptionalText MemberListRow::*memberField(FilterField field)
{
    switch (field) {
    case FilterField::ogName: return &MemberListRow::ogName;
    case FilterField::activity: return &MemberListRow::activity;
    case FilterField::company: return &MemberListRow::company1;
    case FilterField::location: return &MemberListRow::location1;
    case FilterField::preferredLocation: return &MemberListRow::preferredLocation;
    case FilterField::contributionGroup: return &MemberListRow::contributionGroup;
    case FilterField::gender: return &MemberListRow::gender;
    }
    return &MemberListRow::ogName;
}

bool MemberFilter::hasActiveFilters() const
{
    return !activities.isEmpty() || !genders.isEmpty() || !contributionGroups.isEmpty() || ogName || company
        || location || preferredLocation || contributionGroup || !search.isEmpty() || !excluded.isEmpty()
        || onlyOutdated || onlyFamRsMissing || !letIn.isEmpty();
}

void MemberFilter::clear()
{
    *this = MemberFilter();
}

QStringList searchWords(const QString& text)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    return text.toLower().trimmed().split(whiteSpace, Qt::SkipEmptyParts);
}

bool matchesWordSearch(const KeyedMembers::Keys& keys, const QStringList& words)
{
    // A word holds no white space, so it is part of the first or the last name exactly
    // when it is part of the joined name.
    for (const QString& word : words) {
        if (!keys.full.contains(word) && !keys.id.contains(word))
            return false;
    }
    return true;
}

bool matchesMemberSearch(const KeyedMembers& members, int row, const QString& lowerQuery)
{
    return members.searchFinds(row, lowerQuery, members.fieldsContaining(lowerQuery));
}

MemberSearchResults::MemberSearchResults(KeyedMembersPtr members, MemberRows rows)
    : m_members(std::move(members)), m_rows(std::move(rows))
{
}

MemberRows MemberSearchResults::search(const QString& query)
{
    const QString text = query.toLower();
    if (text.isEmpty())
        return m_rows;
    if (const auto kept = m_kept.constFind(text); kept != m_kept.cend())
        return *kept;
    // Whatever contains this text contains every part of it: narrow the smallest kept
    // result of such a part.
    const MemberRows* from = &m_rows;
    for (auto it = m_kept.cbegin(); it != m_kept.cend(); ++it)
        if (it->size() < from->size() && text.contains(it.key()))
            from = &it.value();
    MemberRows found;
    const std::vector<bool> fieldsFound = m_members->fieldsContaining(text);
    for (int row : *from)
        if (m_members->searchFinds(row, text, fieldsFound))
            found.append(row);
    m_rowsCompared += from->size();
    if (m_keptOrder.size() >= kKept)
        m_kept.remove(m_keptOrder.takeFirst());
    m_kept.insert(text, found);
    m_keptOrder.append(text);
    return found;
}

namespace {

// A single choice: the field holds exactly the chosen text.
bool passesChoice(const std::optional<QString>& chosen, const OptionalText& value)
{
    return !chosen || (value && *value == *chosen);
}

// A set of choices: the field holds one of them.
bool passesChoices(const QSet<QString>& chosen, const OptionalText& value)
{
    return chosen.isEmpty() || (value && chosen.contains(*value));
}

QSet<QString> asSet(const QStringList& values)
{
    return QSet<QString>(values.begin(), values.end());
}

} // namespace

MemberRows applyFilters(const KeyedMembers& members, const MemberRows& base, const MemberFilter& filter,
                        const QDateTime& now, bool groupTest)
{
    const QStringList words = searchWords(filter.search);
    const QSet<QString> activities = asSet(filter.activities);
    const QSet<QString> genders = asSet(filter.genders);
    const QSet<QString> groups = asSet(filter.contributionGroups);
    const QStringList leftOut = groupTest ? wordsLeftOut(filter.letIn) : QStringList();
    // The group text is lower-cased once per load; the words are lower-case already.
    const auto staysOut = [&leftOut](const std::optional<QString>& group) {
        if (!group)
            return false;
        for (const QString& word : leftOut)
            if (group->contains(word))
                return true;
        return false;
    };
    MemberRows kept;
    kept.reserve(base.size());
    for (int row : base) {
        const MemberListRow& m = members.member(row);
        if (!words.isEmpty() && !matchesWordSearch(members.keys(row), words))
            continue;
        if (!filter.excluded.isEmpty() && filter.excluded.contains(m.memberId))
            continue;
        if (!passesChoice(filter.ogName, m.ogName) || !passesChoice(filter.company, m.company1)
            || !passesChoice(filter.location, m.location1)
            || !passesChoice(filter.preferredLocation, m.preferredLocation)
            || !passesChoice(filter.contributionGroup, m.contributionGroup))
            continue;
        if (!passesChoices(activities, m.activity) || !passesChoices(genders, m.gender)
            || !passesChoices(groups, m.contributionGroup))
            continue;
        if (filter.onlyOutdated && !DataValidationService::isOutdated(m.mteSince, now))
            continue;
        if (filter.onlyFamRsMissing && !DataValidationService::isFamRsMissing(m.famRs))
            continue;
        if (groupTest && staysOut(members.keys(row).group))
            continue;
        kept.append(row);
    }
    return kept;
}

QStringList filterOptions(const KeyedMembers& members, const MemberRows& base, FilterField field)
{
    const auto memberValue = memberField(field);
    QSet<QString> values;
    for (int row : base) {
        const OptionalText& value = members.member(row).*memberValue;
        if (value && !value->isEmpty())
            values.insert(*value);
    }
    return sortedPlain(QStringList(values.begin(), values.end()));
}

QString listSearchText(const QString& typed)
{
    return typed.toLower().trimmed();
}

MemberRows narrowToListSearch(const KeyedMembers& members, const MemberRows& rows, const QString& typed)
{
    const QString text = listSearchText(typed);
    if (text.isEmpty())
        return rows;
    MemberRows shown;
    for (int row : rows) {
        const KeyedMembers::Keys& keys = members.keys(row);
        if (keys.full.contains(text) || keys.id.contains(text))
            shown.append(row);
    }
    return shown;
}

MemberRows sortRows(const KeyedMembers& members, MemberRows rows, const MemberSortState& sort)
{
    const int KeyedMembers::Keys::*place =
        sort.field == MemberSortField::name ? &KeyedMembers::Keys::byName : &KeyedMembers::Keys::byOgName;
    const bool ascending = sort.order == MemberSortOrder::asc;
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        const int pa = members.keys(a).*place;
        const int pb = members.keys(b).*place;
        return ascending ? pa < pb : pa > pb;
    });
    return rows;
}

QStringList recipientAddresses(const KeyedMembers& members, const MemberRows& rows)
{
    QStringList addresses;
    for (int row : rows) {
        const std::optional<QString> address = recipientAddress(members.member(row));
        if (address && !address->isEmpty())
            addresses.append(*address);
    }
    return addresses;
}

QString activitySummary(const QStringList& chosen)
{
    if (chosen.isEmpty())
        return QStringLiteral("Alle Berufsgruppen");
    if (chosen.size() > 2)
        return QString::number(chosen.size()) + QStringLiteral(" ausgewählt");
    return chosen.join(QStringLiteral(", "));
}

} // namespace tavrel
