#include "presentation/communication/member_filter.h"

#include "core/utils/name_collation.h"
#include "core/utils/text_order.h"
#include "core/window_thread.h"
#include "data/database/compact_text.h"
#include "data/database/tables/members_table.h"
#include "domain/communication/data_validation_service.h"

#include <QHash>
#include <QRegularExpression>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>

namespace tavrel {

namespace {

// The work fields the member list searches (see KeyedMembers::searchFinds), then the
// other fields the choice filters work on; KeyedMembers::textOf knows this order.
std::array<const OptionalText*, KeyedMembers::kTextFields> textFields(const MemberListRow& m)
{
    return {&m.company1,          &m.location1, &m.preferredLocation, &m.workLocation,
            &m.contributionGroup, &m.activity,  &m.ogName,            &m.gender};
}

// The distinct texts of a load, numbered in the order they are met. The texts that
// many members share (names, groups, company) are one copy each, so they are told apart
// by where their characters lie: a text met again costs one probe of a flat table, not
// a hash of its characters. Equal texts that do not share their characters get numbers
// of their own, which every use of the numbers allows for.
class LoadPieces {
public:
    // Sized for the few thousand distinct texts of a load that shares them; a load that
    // does not grows the table as it goes.
    LoadPieces() : m_slots(4096) {}

    // The number of `text`. The pieces keep a share of each text they number, so that
    // a text handed out for the moment (as a row's optional texts are) stays put.
    int numberOf(const QString& text)
    {
        const QChar* data = text.constData();
        const qsizetype size = text.size();
        std::size_t at = slotOf(data, size);
        while (m_slots[at].number >= 0) {
            if (m_slots[at].data == data && m_slots[at].size == size)
                return m_slots[at].number;
            at = (at + 1) & (m_slots.size() - 1);
        }
        const int number = static_cast<int>(m_texts.size());
        m_slots[at] = {data, size, number};
        m_texts.push_back(text);
        if (m_texts.size() * 2 > m_slots.size())
            grow();
        return number;
    }
    int count() const { return static_cast<int>(m_texts.size()); }
    const QString& text(int number) const { return m_texts[static_cast<std::size_t>(number)]; }

private:
    struct Slot {
        const QChar* data = nullptr;
        qsizetype size = 0;
        int number = -1;
    };
    std::size_t slotOf(const QChar* data, qsizetype size) const
    {
        const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(data))
            ^ (static_cast<std::uint64_t>(size) << 48);
        return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ULL) >> 20) & (m_slots.size() - 1);
    }
    void grow()
    {
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);
        for (const Slot& slot : old) {
            if (slot.number < 0)
                continue;
            std::size_t at = slotOf(slot.data, slot.size);
            while (m_slots[at].number >= 0)
                at = (at + 1) & (m_slots.size() - 1);
            m_slots[at] = slot;
        }
    }

    std::vector<Slot> m_slots;
    std::vector<QString> m_texts;
};

// The place of each of the `pieces` marked in `ranked` in the German name order (see
// nameSortKey); equal keys share a place.
std::vector<int> namePlaces(const LoadPieces& pieces, const std::vector<bool>& ranked)
{
    std::vector<std::pair<QString, int>> keys;
    for (int piece = 0; piece < pieces.count(); ++piece)
        if (ranked[static_cast<std::size_t>(piece)])
            keys.emplace_back(nameSortKey(pieces.text(piece)), piece);
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
        return QStringView(a.first).compare(QStringView(b.first), Qt::CaseSensitive) < 0;
    });
    std::vector<int> places(static_cast<std::size_t>(pieces.count()), 0);
    int place = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i > 0 && keys[i - 1].first != keys[i].first)
            ++place;
        places[static_cast<std::size_t>(keys[i].second)] = place;
    }
    return places;
}

// Each member's place in the order of its pair of places (`primary`, then `secondary`,
// both below `placeCount`): members with equal pairs share one, so that a stable sort
// by places keeps their order in either direction. Two stable counting passes rather
// than a sort that compares.
std::vector<int> pairPlaces(const std::vector<int>& primary, const std::vector<int>& secondary, int placeCount)
{
    const std::size_t count = primary.size();
    std::vector<int> starts(static_cast<std::size_t>(placeCount) + 1);
    const auto byKey = [&starts](const std::vector<int>& key, const std::vector<int>& from) {
        std::fill(starts.begin(), starts.end(), 0);
        for (const int row : from)
            ++starts[static_cast<std::size_t>(key[static_cast<std::size_t>(row)]) + 1];
        std::partial_sum(starts.begin(), starts.end(), starts.begin());
        std::vector<int> into(from.size());
        for (const int row : from)
            into[static_cast<std::size_t>(starts[static_cast<std::size_t>(key[static_cast<std::size_t>(row)])]++)] = row;
        return into;
    };
    std::vector<int> rows(count);
    std::iota(rows.begin(), rows.end(), 0);
    const std::vector<int> order = byKey(primary, byKey(secondary, rows));
    std::vector<int> places(count);
    int place = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto row = static_cast<std::size_t>(order[i]);
        if (i > 0) {
            const auto before = static_cast<std::size_t>(order[i - 1]);
            if (primary[before] != primary[row] || secondary[before] != secondary[row])
                ++place;
        }
        places[row] = place;
    }
    return places;
}

} // namespace

KeyedMembers::KeyedMembers(QList<MemberListRow> members) : m_members(std::move(members))
{
    const auto count = static_cast<std::size_t>(m_members.size());
    // Each distinct text once: numbered, then lower-cased and placed in name order once.
    LoadPieces pieces;
    enum NamePart { lastPart, firstPart, ogPart };
    std::vector<std::array<int, 3>> nameParts;
    nameParts.reserve(count);
    m_textsOf.reserve(count);
    static const QString noOg;
    qsizetype namesSize = 0;
    qsizetype idsSize = 0;
    for (const MemberListRow& m : std::as_const(m_members)) {
        idsSize += m.memberId.size();
        nameParts.push_back({pieces.numberOf(m.lastName), pieces.numberOf(m.firstName),
                             pieces.numberOf(m.ogName ? *m.ogName : noOg)});
        namesSize += m.firstName.size() + m.lastName.size() + 1;
        const auto fields = textFields(m);
        std::array<int, kTextFields> texts{};
        for (std::size_t i = 0; i < fields.size(); ++i)
            texts[i] = *fields[i] ? pieces.numberOf(**fields[i]) : -1;
        m_textsOf.push_back(texts);
    }
    const auto pieceCount = static_cast<std::size_t>(pieces.count());

    // The sort places (the keys of MemberSortBar::sortKeyOf): of each name once, then of
    // each member by its pair of names.
    std::vector<bool> ranked(pieceCount, false);
    for (const auto& parts : nameParts)
        for (const int piece : parts)
            ranked[static_cast<std::size_t>(piece)] = true;
    const std::vector<int> placeOf = namePlaces(pieces, ranked);
    const int placeCount = pieceCount == 0 ? 0 : *std::max_element(placeOf.begin(), placeOf.end()) + 1;
    const auto partPlaces = [&](NamePart part) {
        std::vector<int> places(count);
        for (std::size_t at = 0; at < count; ++at)
            places[at] = placeOf[static_cast<std::size_t>(nameParts[at][part])];
        return places;
    };
    const std::vector<int> lastPlaces = partPlaces(lastPart);
    const std::vector<int> byName = pairPlaces(lastPlaces, partPlaces(firstPart), placeCount);
    const std::vector<int> byOgName = pairPlaces(partPlaces(ogPart), lastPlaces, placeCount);

    // The texts, and the work fields among them lower-cased once each.
    m_texts.reserve(pieces.count());
    for (int piece = 0; piece < pieces.count(); ++piece)
        m_texts.append(pieces.text(piece));
    m_lowerTexts.resize(pieceCount);
    std::vector<bool> isWork(pieceCount, false);
    // The lower-cased work fields lie one after the other in the order a search reads
    // them, not wherever the allocator finds room for each (after a large read, small
    // holes all over the heap): a search compares every one of them.
    TextBlockWriter lowerBlocks;
    for (const auto& texts : m_textsOf) {
        for (int i = 0; i < kSearchedFields; ++i) {
            const int piece = texts[static_cast<std::size_t>(i)];
            if (piece >= 0 && !isWork[static_cast<std::size_t>(piece)]) {
                isWork[static_cast<std::size_t>(piece)] = true;
                m_workTexts.push_back(piece);
                m_lowerTexts[static_cast<std::size_t>(piece)] = *lowerBlocks.add(QStringView(pieces.text(piece).toLower()));
            }
        }
    }
    // The names are lower-cased once per piece, when first met.
    std::vector<QString> lowerNames(pieceCount);
    std::vector<bool> isLowered(pieceCount, false);
    const auto lowerName = [&](int piece) -> const QString& {
        const auto at = static_cast<std::size_t>(piece);
        if (!isLowered[at]) {
            lowerNames[at] = pieces.text(piece).toLower();
            isLowered[at] = true;
        }
        return lowerNames[at];
    };

    m_keys.reserve(count);
    // A few letters grow when lower-cased (İ becomes i and a dot); lower-casing goes
    // letter by letter, so each piece is lower-cased once and the pieces are joined.
    m_nameTexts.reserve(namesSize + namesSize / 16);
    m_idTexts.reserve(idsSize);
    // The joined names and member numbers are pieces of the blocks, not texts of their
    // own; the pieces are pointed at once the blocks are complete and no longer move.
    std::vector<qsizetype>& nameStarts = m_nameStarts;
    std::vector<qsizetype> idStarts;
    nameStarts.reserve(count + 1);
    idStarts.reserve(count + 1);
    for (std::size_t at = 0; at < count; ++at) {
        const MemberListRow& m = m_members.at(static_cast<qsizetype>(at));
        nameStarts.push_back(m_nameTexts.size());
        m_nameTexts += lowerName(nameParts[at][firstPart]);
        m_nameTexts += QLatin1Char(' ');
        m_nameTexts += lowerName(nameParts[at][lastPart]);
        idStarts.push_back(m_idTexts.size());
        m_idTexts += m.memberId;
        Keys keys;
        keys.byName = byName[at];
        keys.byOgName = byOgName[at];
        if (m.birthDate)
            keys.birthDate = m.birthDate->date();
        m_keys.push_back(keys);
    }
    nameStarts.push_back(m_nameTexts.size());
    idStarts.push_back(m_idTexts.size());
    // Member numbers are mostly digits: lower-cased as one block when every letter keeps
    // its length (Latin-1 does), else number by number, as a letter that grows would move
    // the numbers after it.
    if (std::all_of(m_idTexts.cbegin(), m_idTexts.cend(), [](QChar c) { return c.unicode() < 0x100; })) {
        m_idTexts = std::move(m_idTexts).toLower();
    } else {
        m_idTexts.clear();
        for (std::size_t at = 0; at < count; ++at) {
            idStarts[at] = m_idTexts.size();
            m_idTexts += m_members.at(static_cast<qsizetype>(at)).memberId.toLower();
        }
        idStarts[count] = m_idTexts.size();
    }
    m_nameTexts.squeeze();
    m_idTexts.squeeze();
    for (std::size_t at = 0; at < m_keys.size(); ++at) {
        m_keys[at].full = QStringView(m_nameTexts).sliced(nameStarts[at], nameStarts[at + 1] - nameStarts[at]);
        m_keys[at].id = QStringView(m_idTexts).sliced(idStarts[at], idStarts[at + 1] - idStarts[at]);
    }
}

int KeyedMembers::textOf(int row, FilterField field) const
{
    const std::array<int, kTextFields>& texts = m_textsOf[static_cast<std::size_t>(row)];
    switch (field) {
    case FilterField::company: return texts[0];
    case FilterField::location: return texts[1];
    case FilterField::preferredLocation: return texts[2];
    case FilterField::contributionGroup: return texts[4];
    case FilterField::activity: return texts[5];
    case FilterField::ogName: return texts[6];
    case FilterField::gender: return texts[7];
    }
    return -1;
}

std::vector<bool> KeyedMembers::fieldsContaining(QStringView lowerQuery) const
{
    std::vector<bool> found(m_lowerTexts.size(), false);
    for (const int text : m_workTexts)
        found[static_cast<std::size_t>(text)] = m_lowerTexts[static_cast<std::size_t>(text)].contains(lowerQuery);
    return found;
}

bool KeyedMembers::searchFinds(int row, QStringView lowerQuery, const std::vector<bool>& fieldsFound) const
{
    // Read from the blocks side by side rather than through each member's keys: a
    // search goes through every member, and its memory is what bounds it.
    const auto at = static_cast<std::size_t>(row);
    if (QStringView(m_nameTexts).sliced(m_nameStarts[at], m_nameStarts[at + 1] - m_nameStarts[at]).contains(lowerQuery))
        return true;
    const std::array<int, kTextFields>& texts = m_textsOf[at];
    for (int i = 0; i < kSearchedFields; ++i) {
        const int field = texts[static_cast<std::size_t>(i)];
        if (field >= 0 && fieldsFound[static_cast<std::size_t>(field)])
            return true;
    }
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
    // Decided once per distinct group (lower-cased once per load; the words are
    // lower-case already): 0 not yet, 1 stays in, 2 stays out.
    std::vector<char> groupVerdicts(groupTest ? static_cast<std::size_t>(members.textCount()) : 0, 0);
    const auto staysOut = [&](int row) {
        const int group = members.textOf(row, FilterField::contributionGroup);
        if (group < 0)
            return false;
        char& verdict = groupVerdicts[static_cast<std::size_t>(group)];
        if (verdict == 0) {
            const QString& text = members.lowerText(group);
            verdict = std::any_of(leftOut.cbegin(), leftOut.cend(),
                                  [&text](const QString& word) { return text.contains(word); })
                ? 2
                : 1;
        }
        return verdict == 2;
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
        if (groupTest && staysOut(row))
            continue;
        kept.append(row);
    }
    return kept;
}

QStringList filterOptions(const KeyedMembers& members, const MemberRows& base, FilterField field)
{
    // By the numbers of the texts first: many members share each value.
    std::vector<bool> seen(static_cast<std::size_t>(members.textCount()), false);
    for (int row : base)
        if (const int text = members.textOf(row, field); text >= 0)
            seen[static_cast<std::size_t>(text)] = true;
    QSet<QString> values;
    for (int text = 0; text < members.textCount(); ++text)
        if (seen[static_cast<std::size_t>(text)] && !members.text(text).isEmpty())
            values.insert(members.text(text));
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
    if (rows.size() * 8 < members.size()) {
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
            const int pa = members.keys(a).*place;
            const int pb = members.keys(b).*place;
            return ascending ? pa < pb : pa > pb;
        });
        return rows;
    }
    // Places lie below the size of the load: a stable counting sort, without comparing.
    const auto slot = [&](int row) {
        const int at = members.keys(row).*place;
        return static_cast<std::size_t>(ascending ? at : members.size() - 1 - at);
    };
    std::vector<qsizetype> starts(static_cast<std::size_t>(members.size()) + 1, 0);
    for (const int row : std::as_const(rows))
        ++starts[slot(row) + 1];
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    MemberRows sorted(rows.size());
    for (const int row : std::as_const(rows))
        sorted[starts[slot(row)]++] = row;
    return sorted;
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
