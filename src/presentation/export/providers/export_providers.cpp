/*
 * Creates the shared ExportService from the auditor, board, jubilee and strike-leader services,
 * each read through its own provider.
 */
#include "presentation/export/providers/export_providers.h"

#include "presentation/auditor/providers/auditor_providers.h"
#include "presentation/board/providers/board_providers.h"
#include "presentation/dashboard/providers/dashboard_providers.h"
#include "presentation/strike_leader/providers/strike_leader_providers.h"

namespace tavrel {

const state::Provider<std::shared_ptr<ExportService>> exportServiceProvider(
    "exportServiceProvider", [](state::Ref& ref) {
        // All four services are taken with watch, so a new instance of any one of them produces a
        // new ExportService.
        return std::make_shared<ExportService>(ref.watch(auditorServiceProvider), ref.watch(boardServiceProvider),
                                               ref.watch(jubileeServiceProvider),
                                               ref.watch(strikeLeaderServiceProvider));
    });

} // namespace tavrel
