/*
 * Phone-list rules that touch no database: toggling the sort, deriving a call status from call
 * records, gathering an entry's facts for a row, matching rows against the filter and the delegate
 * scope, counting rows for the counter line, and splitting phone fields into numbers.
 * phoneListFactsOf feeds both PhoneListMatcher::passes and PhoneListCounts::add.
 */
#include "domain/phone_list/phone_list_rules.h"

#include "core/utils/german_text.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/phone_call_records_table.h"
#include "data/database/tables/phone_list_entries_table.h"

#include <QRegularExpression>

namespace tavrel {

void PhoneListSort::choose(PhoneListSortField chosen)
{
    // The same field flips the order (name asc, then desc, then asc again); another field always
    // starts ascending.
    if (chosen == field) {
        order = order == PhoneListSortOrder::asc ? PhoneListSortOrder::desc : PhoneListSortOrder::asc;
    } else {
        field = chosen;
        order = PhoneListSortOrder::asc;
    }
}

CallStatus callStatusOf(const QList<PhoneCallRecordData>& records)
{
    if (records.isEmpty())
        return CallStatus::open;
    // A single reached call anywhere in the list makes the member reached, whatever its position;
    // calls without one make missed.
    for (const PhoneCallRecordData& record : records)
        if (record.reached)
            return CallStatus::reached;
    return CallStatus::missed;
}

PhoneListFacts phoneListFactsOf(const PhoneListEntryData* entry, const QList<PhoneCallRecordData>* records)
{
    PhoneListFacts facts;
    if (entry) {
        facts.hasDocuments = entry->hasDocuments;
        facts.delegateId = entry->delegateId;
    }
    if (records && !records->isEmpty()) {
        facts.status = callStatusOf(*records);
        facts.callCount = static_cast<int>(records->size());
        // The first record is taken as the latest, which requires the list to be ordered newest
        // first.
        facts.latestCall = records->first().callDate;
        facts.latestReached = records->first().reached;
    }
    return facts;
}

bool PhoneListFilter::hasActiveFilters() const
{
    return !search.isEmpty() || !groups.isEmpty() || !activities.isEmpty() || reached || documents
        || !delegates.isEmpty() || showUnassigned;
}

bool PhoneListFilter::keepOnlyDelegates(const QSet<qint64>& existing)
{
    const qsizetype before = delegates.size();
    // Drops ids of delegates that no longer exist; {1, 2, 5} against {1, 2} leaves {1, 2} and
    // returns true.
    delegates.intersect(existing);
    return delegates.size() != before;
}

OptionalText MemberListRow::*phoneListGroupField(DataMode mode)
{
    // The group field and the label below choose by the same test, so the filter's column and its
    // heading always match.
    return mode.isElectionUnit() ? &MemberListRow::ogName : &MemberListRow::company1;
}

QString phoneListGroupLabel(DataMode mode)
{
    return mode.isElectionUnit() ? QStringLiteral("Ortsgruppe") : QStringLiteral("Unternehmen");
}

PhoneListMatcher::PhoneListMatcher(const PhoneListFilter& filter, const PhoneListScope& scope, DataMode mode)
    : m_groups(filter.groups.begin(), filter.groups.end()),
      m_activities(filter.activities.begin(), filter.activities.end()),
      m_groupField(phoneListGroupField(mode)),
      m_reached(filter.reached),
      m_documents(filter.documents),
      m_delegates(filter.delegates),
      m_showUnassigned(filter.showUnassigned),
      m_scope(scope)
{
}

bool PhoneListMatcher::passes(const MemberListRow& member, const PhoneListFacts& facts) const
{
    if (!m_groups.isEmpty()) {
        // Once groups are chosen, a member without a value in the group field is left out.
        const std::optional<QString>& group = member.*m_groupField;
        if (!group || !m_groups.contains(*group))
            return false;
    }
    if (!m_activities.isEmpty() && (!member.activity || !m_activities.contains(*member.activity)))
        return false;
    // True keeps only reached members; false keeps open and missed ones alike.
    if (m_reached && (facts.status == CallStatus::reached) != *m_reached)
        return false;
    if (m_documents && facts.hasDocuments != *m_documents)
        return false;
    return passesDelegate(facts);
}

bool PhoneListMatcher::passesDelegate(const PhoneListFacts& facts) const
{
    // One rule, the first that applies: assign mode lists the unassigned, a delegate of
    // the bar lists its members, then the filter field and "Nicht zugewiesen".
    if (m_scope.assignMode)
        return !facts.delegateId;
    if (m_scope.selectedDelegate)
        return facts.delegateId == m_scope.selectedDelegate;
    // With neither delegates nor "Nicht zugewiesen" chosen, every member passes.
    if (!m_showUnassigned && m_delegates.isEmpty())
        return true;
    // An unassigned member passes only through "Nicht zugewiesen"; an assigned one only when its
    // delegate is chosen.
    if (!facts.delegateId)
        return m_showUnassigned;
    return m_delegates.contains(*facts.delegateId);
}

void PhoneListCounts::add(const PhoneListFacts& facts)
{
    ++members;
    // An open member counts among the members but neither as reached nor as not reached.
    if (facts.status == CallStatus::reached)
        ++reached;
    else if (facts.status == CallStatus::missed)
        ++notReached;
    if (facts.hasDocuments)
        ++documents;
}

QString phoneListCounterText(const PhoneListCounts& counts)
{
    return germanMemberCount(counts.members)
        + QStringLiteral(" | ") + germanCount(counts.reached) + QStringLiteral(" erreicht | ")
        + germanCount(counts.notReached) + QStringLiteral(" nicht erreicht | ") + germanCount(counts.documents)
        + QStringLiteral(" Unterlagen");
}

QStringList splitPhoneNumbers(const std::optional<QString>& text)
{
    // A run of slashes, bars, semicolons, commas or newlines, or two or more blanks, separates
    // numbers; a single space stays inside one, so "0171 123 / 030 45  089" gives "0171 123", "030
    // 45" and "089".
    static const QRegularExpression separators(QStringLiteral("[/|;,\\n]+|\\s{2,}"));
    QStringList numbers;
    if (!text)
        return numbers;
    for (const QString& part : text->split(separators)) {
        const QString number = part.trimmed();
        // Empty parts from leading, trailing or surrounding separators are dropped.
        if (!number.isEmpty())
            numbers.append(number);
    }
    return numbers;
}

QStringList phoneListNumbers(const MemberListRow& member)
{
    // A mobile field without a number (empty, or only separators) leaves the call to the
    // landline, so that the row never shows one number and dials another.
    QStringList numbers = splitPhoneNumbers(member.mobilePrivate);
    if (numbers.isEmpty())
        numbers = splitPhoneNumbers(member.phonePrivate);
    return numbers;
}

std::optional<QString> phoneListCallNumber(const MemberListRow& member)
{
    const QStringList numbers = phoneListNumbers(member);
    if (numbers.isEmpty())
        return std::nullopt;
    // The number dialled is the first one the row shows.
    return numbers.first();
}

} // namespace tavrel
