#pragma once

// The phone list of each data mode: one entry per member (documents handed in, the
// delegate who calls the member) and any number of call records. Members are matched
// by member number within a mode, never by a key, so entries and records outlive a
// re-import; rows whose member is gone are kept and simply not listed.
//
// Every operation touches only rows of the mode it is given. A write of several
// statements is one transaction: it happens whole or not at all, and inside a
// caller's transaction it becomes part of that one.

#include "core/clock.h"
#include "core/data_mode.h"
#include "data/database/tables/phone_call_records_table.h"
#include "data/database/tables/phone_list_entries_table.h"
#include "domain/common/database_service.h"
#include "domain/phone_list/phone_list_rules.h"

#include <QString>

#include <memory>
#include <optional>

namespace tavrel {

class PhoneListService : public DatabaseService {
public:
    explicit PhoneListService(std::shared_ptr<AppDatabase> database, const Clock& clock = defaultClock());

    // All entries of the mode by member number. An entry whose delegate id names no
    // delegate of the mode has no delegate here (see DelegateService::entryHasDelegate).
    PhoneListEntries getAllEntries(DataMode dataMode) const;
    // All call records of the mode by member number, each list newest call first (calls
    // of the same second: the later recorded first).
    CallRecordsByMember getAllCallRecordsGrouped(DataMode dataMode) const;

    // The member's entry; made (no documents, no delegate) when there is none. A member
    // number that checkMemberNumber refuses makes no entry and no call record: it is
    // thrown as an AppException.
    PhoneListEntryData getOrCreateEntry(const QString& memberId, DataMode dataMode) const;
    // Records a call now, making the member's entry first when there is none. Notes that
    // notesRule refuses are refused with an AppException.
    void addCallRecord(const QString& memberId, DataMode dataMode, const std::optional<QString>& notes,
                       bool reached) const;
    // Sets the documents mark (and the entry's change time), making the entry first.
    void setDocuments(const QString& memberId, DataMode dataMode, bool hasDocuments) const;
    // Deletes one call record, whatever its mode; entry, documents and delegate stay.
    void deleteCallRecord(qint64 recordId) const;
    // Deletes every call record of the member in the mode.
    void deleteCallRecordsForMember(const QString& memberId, DataMode dataMode) const;
    // Deletes all call records and then all entries of the mode (with them the
    // assignments to delegates); the delegates stay.
    void resetAll(DataMode dataMode) const;

private:
    const Clock& m_clock;
};

} // namespace tavrel
