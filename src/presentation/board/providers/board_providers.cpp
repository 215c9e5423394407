/*
 * Defines the board service provider and two async providers built on it: the active holders with
 * their members, and those holders' email addresses.
 */
#include "presentation/board/providers/board_providers.h"

#include "core/data_mode.h"
#include "data/database/tables/board_members_table.h"
#include "data/database/tables/members_table.h"
#include "domain/providers/active_view_provider.h"
#include "presentation/committees/committee_providers.h"

namespace tavrel {

const DatabaseServiceProvider<BoardService> boardServiceProvider("boardServiceProvider");

// The board of the active mode with the members it names.
const state::AsyncProvider<QList<BoardMemberWithDetails>> activeBoardMembersProvider(
    "activeBoardMembersProvider", [](state::Ref& ref) {
        const auto service = ref.watch(boardServiceProvider);
        const DataMode mode = ref.watch(activeViewProvider);
        // Watching both tables reloads the list when board rows or member records change, as well
        // as when the active view changes.
        watchTables(ref, service->database().boardMembers, service->database().members);
        // The returned function runs the query, with the service and mode captured by value.
        return [service, mode] { return service->getActiveBoardMembersWithDetails(mode); };
    });

const state::AsyncProvider<QStringList> boardEmailsProvider(
    "boardEmailsProvider", [](state::Ref& ref) { return watchedCommitteeEmails(ref, activeBoardMembersProvider); });

} // namespace tavrel
