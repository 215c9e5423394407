/*
 * Builds the phone list's join and the pure steps that derive rows from it. The constructor works
 * out each member's facts once, by position in the member load, so that every later step looks
 * facts up by that row number instead of by member number. The provider watches the members, the
 * entries and the call records, and hands back a function that builds the join when it is run.
 * phoneListOrder sorts every row of a join, phoneListRows keeps the rows of that order that pass
 * the search, filters and scope, and phoneListCounts tallies the facts of the rows it is given.
 */
#include "presentation/phone_list/phone_list_rows.h"

#include "data/database/tables/members_table.h"
#include "data/database/tables/phone_call_records_table.h"
#include "data/database/tables/phone_list_entries_table.h"
#include "domain/phone_list/phone_list_providers.h"
#include "presentation/communication/providers/communication_providers.h"

#include <algorithm>

namespace tavrel {

PhoneListJoin::PhoneListJoin(KeyedMembersPtr members, PhoneListEntries entries, CallRecordsByMember records)
    : m_members(std::move(members)), m_entries(std::move(entries)), m_records(std::move(records))
{
    // One facts entry per member, pushed in the order of members(), so m_facts[i] belongs to load
    // row i; a member with no entry or no records gets its facts from a null pointer in that
    // place.
    m_facts.reserve(static_cast<std::size_t>(m_members->size()));
    for (const MemberListRow& member : m_members->members()) {
        const auto entry = m_entries.constFind(member.memberId);
        const auto calls = m_records.constFind(member.memberId);
        m_facts.push_back(phoneListFactsOf(entry == m_entries.cend() ? nullptr : &entry.value(),
                                           calls == m_records.cend() ? nullptr : &calls.value()));
    }
}

QList<PhoneCallRecordData> PhoneListJoin::callRecords(int row) const
{
    // QHash::value gives an empty list when the member number has no records.
    return m_records.value(m_members->member(row).memberId);
}

const state::AsyncProvider<PhoneListJoinPtr> phoneListJoinProvider("phoneListJoinProvider", [](state::Ref& ref) {
    const KeyedMembersPtr members = ref.watchValue(keyedAllMembersProvider);
    const PhoneListEntries entries = ref.watchValue(phoneListEntriesProvider);
    const CallRecordsByMember records = ref.watchValue(phoneCallRecordsProvider);
    // The three values are captured by value, so the join is built from the values read at watch
    // time when the returned function runs.
    return [members, entries, records]() -> PhoneListJoinPtr {
        return std::make_shared<const PhoneListJoin>(members, entries, records);
    };
});

MemberRows phoneListOrder(const PhoneListJoin& join, const PhoneListSort& sort)
{
    const KeyedMembers& members = *join.members();
    MemberRows rows = members.allRows();
    const bool byStatus = sort.field == PhoneListSortField::status;
    const bool ascending = sort.order == PhoneListSortOrder::asc;
    // Integer keys made once, so that the sort compares no texts.
    std::vector<std::pair<int, int>> keys;
    keys.reserve(static_cast<std::size_t>(rows.size()));
    for (int row : rows)
        keys.emplace_back(byStatus ? static_cast<int>(join.facts(row).status) : 0, members.keys(row).byName);
    std::stable_sort(rows.begin(), rows.end(), [&keys, ascending](int a, int b) {
        const auto& ka = keys[static_cast<std::size_t>(a)];
        const auto& kb = keys[static_cast<std::size_t>(b)];
        // Descending swaps the operands, so ties on status are also by name in reverse;
        // stable_sort keeps load order only for fully equal keys.
        return ascending ? ka < kb : kb < ka;
    });
    return rows;
}

MemberRows phoneListRows(const PhoneListJoin& join, const MemberRows& ordered, const PhoneListFilter& filter,
                         const PhoneListScope& scope, DataMode mode)
{
    const KeyedMembers& members = *join.members();
    const QStringList words = searchWords(filter.search);
    const PhoneListMatcher matcher(filter, scope, mode);
    MemberRows shown;
    shown.reserve(ordered.size());
    for (int row : ordered) {
        // An empty search skips the word check, so every row goes on to the matcher.
        if (!words.isEmpty() && !matchesWordSearch(members.keys(row), words))
            continue;
        if (matcher.passes(members.member(row), join.facts(row)))
            shown.append(row);
    }
    return shown;
}

PhoneListCounts phoneListCounts(const PhoneListJoin& join, const MemberRows& rows)
{
    PhoneListCounts counts;
    // Only the rows passed in are counted, so members hidden by the filters add nothing to the
    // counter line.
    for (int row : rows)
        counts.add(join.facts(row));
    return counts;
}

} // namespace tavrel
