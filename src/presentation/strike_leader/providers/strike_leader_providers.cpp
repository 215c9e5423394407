#include "presentation/strike_leader/providers/strike_leader_providers.h"

#include "presentation/common/committee_providers.h"
#include "presentation/dashboard/providers/dashboard_providers.h"

namespace tavrel {

const DatabaseServiceProvider<StrikeLeaderService> strikeLeaderServiceProvider("strikeLeaderServiceProvider");

const state::AsyncProvider<QList<StrikeLeaderWithDetails>> activeStrikeLeadersProvider(
    "activeStrikeLeadersProvider",
    [](state::Ref& ref) { return ref.watch(strikeLeaderServiceProvider)->getActiveStrikeLeaders(); });

const state::AsyncProvider<QStringList> strikeLeaderEmailsProvider(
    "strikeLeaderEmailsProvider",
    [](state::Ref& ref) { return watchedCommitteeEmails(ref, activeStrikeLeadersProvider); });

void invalidateStrikeLeaderMembership(state::ProviderContainer& container)
{
    container.invalidate(activeStrikeLeadersProvider);
    container.invalidate(strikeLeadersCountProvider);
}

} // namespace tavrel
