#include "presentation/board/providers/board_providers.h"

#include "domain/providers/active_view_provider.h"
#include "presentation/common/committee_providers.h"
#include "presentation/dashboard/providers/dashboard_providers.h"

namespace tavrel {

const DatabaseServiceProvider<BoardService> boardServiceProvider("boardServiceProvider");

const state::AsyncProvider<QList<BoardMemberWithDetails>> activeBoardMembersProvider(
    "activeBoardMembersProvider", [](state::Ref& ref) {
        const auto service = ref.watch(boardServiceProvider);
        return service->getActiveBoardMembersWithDetails(ref.watch(activeViewProvider));
    });

const state::AsyncProvider<QStringList> boardEmailsProvider(
    "boardEmailsProvider", [](state::Ref& ref) { return watchedCommitteeEmails(ref, activeBoardMembersProvider); });

void invalidateBoardMembership(state::ProviderContainer& container)
{
    container.invalidate(activeBoardMembersProvider);
    container.invalidate(boardMembersCountProvider);
}

} // namespace tavrel
