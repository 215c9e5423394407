#pragma once

// The export service of the screens. It holds no state of its own yet; the exporters
// of member lists, board, committees and jubilees join it, with the services they read,
// as they are built.

#include "core/state/provider.h"
#include "domain/export/export_service.h"

#include <memory>

namespace tavrel {

inline const state::Provider<std::shared_ptr<ExportService>> exportServiceProvider(
    "exportServiceProvider", [](state::Ref&) { return std::make_shared<ExportService>(); });

} // namespace tavrel
