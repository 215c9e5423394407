#include "presentation/communication/member_filter.h"

#include "core/utils/text_order.h"
#include "data/database/tables/members_table.h"
#include "domain/services/data_validation_service.h"

#include <QRegularExpression>

#include <algorithm>
#include <numeric>

namespace tavrel {

KeyedMembers::KeyedMembers(QList<MemberData> members) : m_members(std::move(members))
{
    m_keys.reserve(static_cast<std::size_t>(m_members.size()));
    for (const MemberData& m : std::as_const(m_members)) {
        Keys keys;
        keys.first = m.firstName.toLower();
        keys.last = m.lastName.toLower();
        keys.full = keys.first + QLatin1Char(' ') + keys.last;
        keys.id = m.memberId.toLower();
        if (m.contributionGroup)
            keys.group = m.contributionGroup->toLower();
        keys.byName = MemberSortBar::sortKeyOf(m, MemberSortField::name);
        keys.byOgName = MemberSortBar::sortKeyOf(m, MemberSortField::ogName);
        if (m.birthDate)
            keys.birthDate = m.birthDate->date();
        m_keys.push_back(std::move(keys));
    }
}

MemberRows KeyedMembers::allRows() const
{
    MemberRows rows(m_members.size());
    std::iota(rows.begin(), rows.end(), 0);
    return rows;
}

QList<MemberData> KeyedMembers::membersAt(const MemberRows& rows) const
{
    QList<MemberData> result;
    result.reserve(rows.size());
    for (int row : rows)
        result.append(m_members.at(row));
    return result;
}

const QList<ExcludedGroupDef>& excludedGroupDefs()
{
    static const QList<ExcludedGroupDef> defs = {
        {ExcludedGroup::seniors, QStringLiteral("Senioren / Pensionäre"),
         {QStringLiteral("pensionär"), QStringLiteral("rentner")}},
        {ExcludedGroup::widowed, QStringLiteral("Verwitwet"),
         {QStringLiteral("verwitwet"), QStringLiteral("witwe"), QStringLiteral("witwer"),
          QStringLiteral("hinterbliebene")}},
        {ExcludedGroup::parentalLeave, QStringLiteral("Elternzeit"), {QStringLiteral("elternzeit")}},
        {ExcludedGroup::minimumContribution, QStringLiteral("Mindestbeitrag"), {QStringLiteral("mindestbeitrag")}},
    };
    return defs;
}

QStringList wordsLeftOut(const QSet<ExcludedGroup>& letIn)
{
    QStringList words;
    for (const ExcludedGroupDef& def : excludedGroupDefs())
        if (!letIn.contains(def.group))
            words += def.words;
    return words;
}

bool passesGroupTest(const std::optional<QString>& contributionGroup, const QSet<ExcludedGroup>& letIn)
{
    return !DataValidationService::groupContainsAny(contributionGroup, wordsLeftOut(letIn));
}

std::optional<QString> MemberData::*memberField(FilterField field)
{
    switch (field) {
    case FilterField::ogName: return &MemberData::ogName;
    case FilterField::activity: return &MemberData::activity;
    case FilterField::company: return &MemberData::company1;
    case FilterField::location: return &MemberData::location1;
    case FilterField::preferredLocation: return &MemberData::preferredLocation;
    case FilterField::contributionGroup: return &MemberData::contributionGroup;
    case FilterField::gender: return &MemberData::gender;
    }
    return &MemberData::ogName;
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
    if (words.size() == 1) {
        const QString& word = words.first();
        return keys.first.contains(word) || keys.last.contains(word) || keys.id.contains(word);
    }
    for (const QString& word : words) {
        if (!keys.first.contains(word) && !keys.last.contains(word) && !keys.full.contains(word)
            && !keys.id.contains(word))
            return false;
    }
    return true;
}

namespace {

// A single choice: the field holds exactly the chosen text.
bool passesChoice(const std::optional<QString>& chosen, const std::optional<QString>& value)
{
    return !chosen || (value && *value == *chosen);
}

// A set of choices: the field holds one of them.
bool passesChoices(const QSet<QString>& chosen, const std::optional<QString>& value)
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
        const MemberData& m = members.member(row);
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
        const std::optional<QString>& value = members.member(row).*memberValue;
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
    const bool byName = sort.field == MemberSortField::name;
    std::sort(rows.begin(), rows.end(), [&](int a, int b) {
        const KeyedMembers::Keys& ka = members.keys(a);
        const KeyedMembers::Keys& kb = members.keys(b);
        return MemberSortBar::sortsBefore(byName ? ka.byName : ka.byOgName, byName ? kb.byName : kb.byOgName,
                                          sort.order);
    });
    return rows;
}

std::optional<QString> recipientAddress(const MemberData& member)
{
    return member.emailAih ? member.emailAih : member.emailPrivate;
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
