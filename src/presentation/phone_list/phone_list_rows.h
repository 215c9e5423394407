#pragma once

// The phone list's rows: the member list's keyed load of the active mode joined with
// the phone-list entries and call records (by member number, once per change of any of
// them, on a worker), and the pure steps from that join to the rows a screen shows:
// sorting, the filters with the member lists' word search, and the counter line.

#include "core/data_mode.h"
#include "core/state/provider.h"
#include "data/database/tables/phone_call_records_table.h"
#include "domain/phone_list/phone_list_rules.h"
#include "presentation/communication/member_filter.h"

#include <QList>

#include <memory>
#include <vector>

namespace tavrel {

// One load of members with what the phone list knows of each, by position in the load.
// Entries and records of member numbers that the load does not hold are kept (they
// are history), but no row shows or counts them.
class PhoneListJoin {
public:
    PhoneListJoin(KeyedMembersPtr members, PhoneListEntries entries, CallRecordsByMember records);

    const KeyedMembersPtr& members() const { return m_members; }
    int size() const { return static_cast<int>(m_facts.size()); }
    const PhoneListFacts& facts(int row) const { return m_facts[static_cast<std::size_t>(row)]; }
    // The member's call records, newest first; empty when there are none.
    QList<PhoneCallRecordData> callRecords(int row) const;

private:
    KeyedMembersPtr m_members;
    PhoneListEntries m_entries;
    CallRecordsByMember m_records;
    std::vector<PhoneListFacts> m_facts;
};
using PhoneListJoinPtr = std::shared_ptr<const PhoneListJoin>;

// The join of the active mode; computed again when the members, the entries or the call
// records are.
extern const state::AsyncProvider<PhoneListJoinPtr> phoneListJoinProvider;

// Every row of the join in the order of `sort`: by name (last, then first name, in the
// German order of the member list), or by call status and then name. Descending
// reverses the whole order.
MemberRows phoneListOrder(const PhoneListJoin& join, const PhoneListSort& sort);
// The rows of `ordered` (in that order) that pass the search, the filters and the scope.
MemberRows phoneListRows(const PhoneListJoin& join, const MemberRows& ordered, const PhoneListFilter& filter,
                         const PhoneListScope& scope, DataMode mode);
// The counter line over `rows`.
PhoneListCounts phoneListCounts(const PhoneListJoin& join, const MemberRows& rows);

} // namespace tavrel
