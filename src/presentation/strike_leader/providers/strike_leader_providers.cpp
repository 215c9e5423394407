/*
 * Defines the strike-leader providers. The first is the service provider. The second is an async
 * list that watches the strike_leaders and members tables and returns the query as work to run.
 * The third is the address list, derived from that list through watchedCommitteeEmails.
 */
#include "presentation/strike_leader/providers/strike_leader_providers.h"

#include "data/database/tables/members_table.h"
#include "data/database/tables/strike_leaders_table.h"
#include "presentation/committees/committee_providers.h"

namespace tavrel {

const DatabaseServiceProvider<StrikeLeaderService> strikeLeaderServiceProvider("strikeLeaderServiceProvider");

// The strike leaders with the members they name (in either mode).
const state::AsyncProvider<QList<StrikeLeaderWithDetails>> activeStrikeLeadersProvider(
    "activeStrikeLeadersProvider", [](state::Ref& ref) {
        const auto service = ref.watch(strikeLeaderServiceProvider);
        // Both tables are watched because each entry pairs a strike leader row with its member
        // row. A change to a member's name or address has to reach the list as well.
        watchTables(ref, service->database().strikeLeaders, service->database().members);
        // Returns work rather than the list. The query runs inside the returned function, which
        // holds its own copy of the service pointer.
        return [service] { return service->getActiveStrikeLeaders(); };
    });

const state::AsyncProvider<QStringList> strikeLeaderEmailsProvider(
    "strikeLeaderEmailsProvider",
    [](state::Ref& ref) { return watchedCommitteeEmails(ref, activeStrikeLeadersProvider); });

} // namespace tavrel
