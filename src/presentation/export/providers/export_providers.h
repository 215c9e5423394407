#pragma once

// The export service of the screens, over the services whose data the exporters print.

#include "core/state/provider.h"
#include "domain/export/export_service.h"

#include <memory>

namespace tavrel {

// Rebuilt when one of the jubilee, board, auditor or strike-leader services is; a screen
// reads it at the moment it exports.
extern const state::Provider<std::shared_ptr<ExportService>> exportServiceProvider;

} // namespace tavrel
