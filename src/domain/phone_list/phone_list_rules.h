#pragma once

// The rules of the phone list that need neither the database nor widgets: a member's
// call status, what the list knows of a member beyond the member row, the filters and
// counters of the phone list screen, and how stored phone numbers are split.

#include "core/data_mode.h"
#include "data/database/member_list_row.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/phone_call_records_table.h"
#include "data/database/tables/phone_list_entries_table.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrel {

// The phone-list entries of one data mode by member number.
using PhoneListEntries = QHash<QString, PhoneListEntryData>;
// The call records of one data mode by member number, each list newest call first; a
// member without records has no key.
using CallRecordsByMember = QHash<QString, QList<PhoneCallRecordData>>;
// Delegate id -> number of entries assigned to it; a delegate without any has no key.
using DelegateMemberCounts = QHash<qint64, int>;

enum class PhoneListSortField { name, status };
enum class PhoneListSortOrder { asc, desc };

struct PhoneListSort {
    PhoneListSortField field = PhoneListSortField::name;
    PhoneListSortOrder order = PhoneListSortOrder::asc;
    // Choosing the current field reverses the order; another field starts ascending.
    void choose(PhoneListSortField chosen);
    bool operator==(const PhoneListSort&) const = default;
};

// A member's call status, in the order of the status sort: never called, called but
// never reached, reached at least once. One reached call anywhere in the history makes
// a member reached; the filters, the counters and the row colours all follow this.
enum class CallStatus { open, missed, reached };
CallStatus callStatusOf(const QList<PhoneCallRecordData>& records);

// What the phone list knows of one member beyond the member row.
struct PhoneListFacts {
    CallStatus status = CallStatus::open;
    bool hasDocuments = false;
    std::optional<qint64> delegateId;
    int callCount = 0;
    // The newest call, when there is one, and whether it reached the member.
    std::optional<QDateTime> latestCall;
    bool latestReached = false;

    bool operator==(const PhoneListFacts&) const = default;
};
// A member without entry has no documents and no delegate; `records` newest first.
PhoneListFacts phoneListFactsOf(const PhoneListEntryData* entry, const QList<PhoneCallRecordData>* records);

// The filters of the phone list screen; nothing of it is stored.
struct PhoneListFilter {
    QString search;                 // "Name suchen...", as typed
    QStringList groups;             // "Unternehmen" (og) or "Ortsgruppe" (lf)
    QStringList activities;         // "Berufsgruppe"
    // "Erreicht" (true): reached at least once; "Nicht erreicht" (false): every other
    // member, never called or called without being reached. The two are complements, so
    // the members still to call are under "Nicht erreicht".
    std::optional<bool> reached;
    std::optional<bool> documents;  // "Unterlagen" / "Keine Unterlagen"
    QSet<qint64> delegates;         // "Delegierter"
    bool showUnassigned = false;    // "Nicht zugewiesen"

    // Whether "Filter zurücksetzen" has anything to clear.
    bool hasActiveFilters() const;
    void reset() { *this = PhoneListFilter(); }
    // Drops delegates that are no longer there; true when it dropped one.
    bool keepOnlyDelegates(const QSet<qint64>& existing);
};

// Which members the list holds before the filters: in assign mode only those without a
// delegate; otherwise, while a delegate is chosen in the delegate bar, only its members.
struct PhoneListScope {
    bool assignMode = false;
    std::optional<qint64> selectedDelegate;
};

// The member field of the group filter: the company in the local group, the OG name in
// the election unit; and the label of its field.
OptionalText MemberListRow::*phoneListGroupField(DataMode mode);
QString phoneListGroupLabel(DataMode mode);

// Every rule of the filters and the scope but the search (which compares the load's
// lower-cased names, see the screen's rows).
class PhoneListMatcher {
public:
    PhoneListMatcher(const PhoneListFilter& filter, const PhoneListScope& scope, DataMode mode);
    bool passes(const MemberListRow& member, const PhoneListFacts& facts) const;

private:
    bool passesDelegate(const PhoneListFacts& facts) const;

    QSet<QString> m_groups;
    QSet<QString> m_activities;
    OptionalText MemberListRow::*m_groupField;
    std::optional<bool> m_reached;
    std::optional<bool> m_documents;
    QSet<qint64> m_delegates;
    bool m_showUnassigned;
    PhoneListScope m_scope;
};

// The counter line: members listed, reached, called but not reached, with documents.
struct PhoneListCounts {
    int members = 0;
    int reached = 0;
    int notReached = 0;
    int documents = 0;
    void add(const PhoneListFacts& facts);
    bool operator==(const PhoneListCounts&) const = default;
};
// The counter line as the screen shows it: "1 Mitglied | 1 erreicht | 0 nicht erreicht |
// 1 Unterlagen". Members never called count as neither reached nor not reached.
QString phoneListCounterText(const PhoneListCounts& counts);

// A stored phone field as its numbers: split at runs of "/", "|", ";", "," and line
// breaks and at two or more blanks in a row, each part trimmed, empty parts dropped.
// Single blanks inside a number do not split it.
QStringList splitPhoneNumbers(const std::optional<QString>& text);
// The numbers a member row shows and dials: the mobile numbers, or when there are none
// the landline numbers.
QStringList phoneListNumbers(const MemberListRow& member);
// The number the phone button dials: the first of those; none without any.
std::optional<QString> phoneListCallNumber(const MemberListRow& member);

} // namespace tavrel
