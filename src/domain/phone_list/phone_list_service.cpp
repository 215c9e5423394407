/*
 * Reads and writes the phone list's entries and call records, each statement filtered by the
 * mode's stored text. The reads build the hashes that the phone-list rules work on.
 * getOrCreateEntry is the shared first step of addCallRecord and setDocuments; they call it inside
 * their own transaction, so the entry and the write that needs it commit together.
 */
#include "domain/phone_list/phone_list_service.h"

#include "data/database/tables/phone_call_records_table.h"
#include "data/database/tables/phone_list_entries_table.h"
#include "domain/common/text_rules.h"
#include "domain/phone_list/delegate_service.h"

namespace tavrel {

PhoneListService::PhoneListService(std::shared_ptr<AppDatabase> database, const Clock& clock)
    : DatabaseService(std::move(database)), m_clock(clock)
{
}

PhoneListEntries PhoneListService::getAllEntries(DataMode dataMode) const
{
    AppDatabase& db = database();
    const auto& e = db.phoneListEntries;
    const db::Expr ofMode = e.dataMode.equals(dataMode.storedText());
    // One transaction makes both selects see the same rows, so every stale member number is
    // already a key below; operator[] would otherwise add an empty entry.
    return db.transaction([&] {
        PhoneListEntries entries;
        for (PhoneListEntryData& entry : db.select(e).where(ofMode).get()) {
            // The key is copied out first, so it does not come from an entry the move may already
            // have emptied.
            const QString memberId = entry.memberId;
            // A second row of the same member and mode would replace the first in the hash.
            entries.insert(memberId, std::move(entry));
        }
        // A delegate id that names no delegate of the mode is no assignment: such an
        // entry reads as unassigned, while the stored id stays.
        for (const PhoneListEntryData& stale :
             db.select(e).where(ofMode && e.delegateId.isNotNull() && !DelegateService::entryHasDelegate(db)).get())
            entries[stale.memberId].delegateId.reset();
        return entries;
    });
}

CallRecordsByMember PhoneListService::getAllCallRecordsGrouped(DataMode dataMode) const
{
    AppDatabase& db = database();
    const auto& r = db.phoneCallRecords;
    CallRecordsByMember grouped;
    const QList<PhoneCallRecordData> records =
        db.select(r).where(r.dataMode.equals(dataMode.storedText())).orderBy({r.callDate.desc(), r.id.desc()}).get();
    for (const PhoneCallRecordData& record : records)
        grouped[record.memberId].append(record);
    return grouped;
}

PhoneListEntryData PhoneListService::getOrCreateEntry(const QString& memberId, DataMode dataMode) const
{
    AppDatabase& db = database();
    const auto& e = db.phoneListEntries;
    return db.transaction([&] {
        if (std::optional<PhoneListEntryData> entry =
                db.select(e).where(e.memberId.equals(memberId) && e.dataMode.equals(dataMode.storedText()))
                    .getSingleOrNull())
            return *entry;
        // Only a new entry is checked; an entry that already exists is returned as it is.
        checkMemberNumber(memberId);
        PhoneListEntryChanges row = PhoneListEntryChanges::insert(memberId);
        row.dataMode = dataMode.storedText();
        // The stored row comes back, so callers such as setDocuments have its id.
        return db.insertReturning(e, row);
    });
}

void PhoneListService::addCallRecord(const QString& memberId, DataMode dataMode, const std::optional<QString>& notes,
                                     bool reached) const
{
    // Both checks run before the transaction, so a refused note or number writes nothing, even
    // when the member already has an entry.
    requireTextRule(notes, notesRule());
    checkMemberNumber(memberId);
    AppDatabase& db = database();
    db.transaction([&] {
        getOrCreateEntry(memberId, dataMode);
        // The call time comes from the injected clock, not from the database.
        PhoneCallRecordChanges record = PhoneCallRecordChanges::insert(memberId, m_clock.now());
        record.dataMode = dataMode.storedText();
        record.reached = reached;
        record.notes = notes;
        db.insert(db.phoneCallRecords, record);
    });
}

void PhoneListService::setDocuments(const QString& memberId, DataMode dataMode, bool hasDocuments) const
{
    AppDatabase& db = database();
    db.transaction([&] {
        // The update goes by this id, which exists whether the entry was found or just made.
        const PhoneListEntryData entry = getOrCreateEntry(memberId, dataMode);
        PhoneListEntryChanges changes;
        changes.hasDocuments = hasDocuments;
        changes.updatedAt = m_clock.now();
        db.update(db.phoneListEntries).where(db.phoneListEntries.id.equals(entry.id)).write(changes);
    });
}

void PhoneListService::deleteCallRecord(qint64 recordId) const
{
    AppDatabase& db = database();
    // A single statement by id, with no mode condition and no transaction.
    db.deleteFrom(db.phoneCallRecords).where(db.phoneCallRecords.id.equals(recordId)).go();
}

void PhoneListService::deleteCallRecordsForMember(const QString& memberId, DataMode dataMode) const
{
    AppDatabase& db = database();
    const auto& r = db.phoneCallRecords;
    db.deleteFrom(r).where(r.memberId.equals(memberId) && r.dataMode.equals(dataMode.storedText())).go();
}

void PhoneListService::resetAll(DataMode dataMode) const
{
    AppDatabase& db = database();
    // Both deletes share one transaction, so a failure leaves the mode's list as it was.
    db.transaction([&] {
        db.deleteFrom(db.phoneCallRecords).where(db.phoneCallRecords.dataMode.equals(dataMode.storedText())).go();
        db.deleteFrom(db.phoneListEntries).where(db.phoneListEntries.dataMode.equals(dataMode.storedText())).go();
    });
}

} // namespace tavrel
