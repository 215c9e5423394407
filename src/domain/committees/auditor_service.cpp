/*
 * Implements the auditor committee over the auditors and audit_records tables. Reads take the rows
 * that match currentCondition (no end date) through committee::currentRows. They then attach the
 * member found for each number, in any data mode, and that auditor's audit records, fetched in one
 * query. Writes go through committee::appendRow, updateRow and moveRow using the same condition.
 * Audit records are the exception: they are inserted and deleted directly.
 */
#include "domain/committees/auditor_service.h"

#include "data/database/tables/audit_records_table.h"
#include "data/database/tables/auditors_table.h"
#include "data/database/tables/members_table.h"
#include "domain/committees/committee_rules.h"
#include "domain/common/text_rules.h"

namespace tavrel {

QString AuditorWithDetails::displayName() const
{
    return member ? memberFullName(*member) : auditor.memberId + QStringLiteral(" (Nicht gefunden)");
}

AuditorService::AuditorService(std::shared_ptr<AppDatabase> database, const Clock& clock)
    : DatabaseService(std::move(database)), m_clock(clock)
{
}

db::Expr AuditorService::currentCondition(const AuditorsTable& table)
{
    return table.endDate.isNull();
}

QList<AuditorWithDetails> AuditorService::getActiveAuditorsWithDetails() const
{
    AppDatabase& db = database();
    const QList<AuditorData> rows = committee::currentRows(db, db.auditors, currentCondition(db.auditors));
    QList<qint64> ids;
    for (const AuditorData& row : rows)
        ids << row.id;
    // std::nullopt means no data mode filter, unlike BoardService, which passes its mode.
    const QHash<QString, MemberData> members = membersOfRows(db, rows, std::nullopt);
    const auto& r = db.auditRecords;
    QHash<qint64, QList<AuditRecordData>> records;
    // A single query fetches the records of all listed auditors, which are then grouped by
    // auditorId. The order is date, then id, both descending, so of two audits on the same date
    // the later-inserted one comes first.
    for (const AuditRecordData& record :
         db.select(r).where(r.auditorId.isIn(ids)).orderBy({r.auditDate.desc(), r.id.desc()}).get())
        records[record.auditorId].append(record);

    QList<AuditorWithDetails> result;
    for (const AuditorData& row : rows)
        result.append({row, memberNamed(members, row.memberId), records.value(row.id)});
    return result;
}

qint64 AuditorService::addAuditor(const QDateTime& electedDate, const QString& memberId) const
{
    // The check runs before the database is touched, so a refused number writes nothing.
    checkMemberNumber(memberId);
    AppDatabase& db = database();
    return committee::appendRow(db, db.auditors, currentCondition(db.auditors),
                                AuditorChanges::insert(memberId, electedDate));
}

void AuditorService::updateAuditor(qint64 id, const QDateTime& electedDate) const
{
    AppDatabase& db = database();
    AuditorChanges changes;
    changes.electedDate = electedDate;
    changes.updatedAt = m_clock.now();
    committee::updateRow(db, db.auditors, id, changes);
}

void AuditorService::removeAuditor(qint64 id) const
{
    AppDatabase& db = database();
    AuditorChanges changes;
    // Only the end date is set. The row then fails currentCondition and leaves the list, but keeps
    // its sort order and its audit records.
    changes.endDate = m_clock.now();
    committee::updateRow(db, db.auditors, id, changes);
}

void AuditorService::reorderAuditor(qint64 id, MoveDirection direction) const
{
    AppDatabase& db = database();
    committee::moveRow(db, db.auditors, currentCondition(db.auditors), id, direction);
}

qint64 AuditorService::addAuditRecord(const QDateTime& auditDate, qint64 auditorId,
                                      const std::optional<QString>& notes) const
{
    requireTextRule(notes, notesRule());
    AppDatabase& db = database();
    AuditRecordChanges row = AuditRecordChanges::insert(auditorId, auditDate);
    row.notes = notes;
    return db.insert(db.auditRecords, row);
}

void AuditorService::deleteAuditRecord(qint64 id) const
{
    AppDatabase& db = database();
    // Deletes at most the one row with this id; an unknown id changes nothing.
    db.deleteFrom(db.auditRecords).where(db.auditRecords.id.equals(id)).go();
}

QStringList AuditorService::getAllAuditorEmails() const
{
    return committeeEmails(getActiveAuditorsWithDetails());
}

} // namespace tavrel
