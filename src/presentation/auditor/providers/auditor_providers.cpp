#include "presentation/auditor/providers/auditor_providers.h"

#include "presentation/common/committee_providers.h"
#include "presentation/dashboard/providers/dashboard_providers.h"

namespace tavrel {

const DatabaseServiceProvider<AuditorService> auditorServiceProvider("auditorServiceProvider");

const state::AsyncProvider<QList<AuditorWithDetails>> activeAuditorsProvider(
    "activeAuditorsProvider",
    [](state::Ref& ref) { return ref.watch(auditorServiceProvider)->getActiveAuditorsWithDetails(); });

const state::AsyncProvider<QStringList> auditorEmailsProvider(
    "auditorEmailsProvider", [](state::Ref& ref) { return watchedCommitteeEmails(ref, activeAuditorsProvider); });

void invalidateAuditorMembership(state::ProviderContainer& container)
{
    container.invalidate(activeAuditorsProvider);
    container.invalidate(auditorsCountProvider);
}

} // namespace tavrel
