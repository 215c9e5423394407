/*
 * Defines the shared providers for auditors: the service, the list of auditors with details, and
 * their addresses derived from that list.
 */
#include "presentation/auditor/providers/auditor_providers.h"

#include "data/database/tables/audit_records_table.h"
#include "data/database/tables/auditors_table.h"
#include "data/database/tables/members_table.h"
#include "presentation/committees/committee_providers.h"

namespace tavrel {

const DatabaseServiceProvider<AuditorService> auditorServiceProvider("auditorServiceProvider");

// The auditors with their audit records and the members they name (in either mode).
const state::AsyncProvider<QList<AuditorWithDetails>> activeAuditorsProvider(
    "activeAuditorsProvider", [](state::Ref& ref) {
        const auto service = ref.watch(auditorServiceProvider);
        const AppDatabase& db = service->database();
        // Watching all three tables recomputes the list when auditors, audit records or the named
        // members change.
        watchTables(ref, db.auditors, db.auditRecords, db.members);
        // Only the query runs later; the service and the table watches are fixed when the provider
        // is built.
        return [service] { return service->getActiveAuditorsWithDetails(); };
    });

const state::AsyncProvider<QStringList> auditorEmailsProvider(
    "auditorEmailsProvider", [](state::Ref& ref) { return watchedCommitteeEmails(ref, activeAuditorsProvider); });

} // namespace tavrel
