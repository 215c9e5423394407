#pragma once

// The local group's auditors ("Kassenprüfer") with the audits each has carried out.
// The committee has no data mode: members are looked up by number in either mode. An
// auditor is in office while the end date is empty; removal keeps the row and its
// audit records.

#include "core/clock.h"
#include "data/database/tables/audit_records_table.h"
#include "data/database/tables/auditors_table.h"
#include "data/database/tables/members_table.h"
#include "domain/committees/move_direction.h"
#include "domain/common/database_service.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tavrel {

// One auditor in office with its member (none when the number is not found) and its
// audit records, the newest audit first.
struct AuditorWithDetails {
    AuditorData auditor;
    std::optional<MemberData> member;
    QList<AuditRecordData> auditRecords;

    // First and last name; without a member the number and " (Nicht gefunden)".
    QString displayName() const;
};

class AuditorService : public DatabaseService {
public:
    explicit AuditorService(std::shared_ptr<AppDatabase> database, const Clock& clock = defaultClock());

    QList<AuditorWithDetails> getActiveAuditorsWithDetails() const;
    // Adds an auditor after the last one; returns the new row's id. Only the member
    // number's form is checked (checkMemberNumber, an AppException).
    qint64 addAuditor(const QDateTime& electedDate, const QString& memberId) const;
    // Sets the election date and the change time.
    void updateAuditor(qint64 id, const QDateTime& electedDate) const;
    // Ends the term now; row and audit records stay.
    void removeAuditor(qint64 id) const;
    // Swaps the auditor with its neighbour in the list; nothing at the ends.
    void reorderAuditor(qint64 id, MoveDirection direction) const;
    // Records an audit; empty notes are stored as none by the caller's choice, notes
    // that notesRule refuses are refused with an AppException.
    qint64 addAuditRecord(const QDateTime& auditDate, qint64 auditorId, const std::optional<QString>& notes) const;
    void deleteAuditRecord(qint64 id) const;
    // The addresses of the auditors in office (AIH, else private), in list order.
    QStringList getAllAuditorEmails() const;

    // The condition of the auditors in office, shared with the dashboard's count.
    static db::Expr currentCondition(const AuditorsTable& table);

private:
    const Clock& m_clock;
};

} // namespace tavrel
