#pragma once

// "Sync-Konflikt erkannt": who is only on this device and who only in the file, per
// committee, and the three ways on. A click beside it does not close it.

#include "domain/config/config_service.h"

#include <optional>

class QWidget;

namespace tavrel {

// The chosen strategy; nothing when the dialog was closed without a choice.
std::optional<SyncStrategy> showSyncConflictDialog(QWidget* parent, const SyncConflict& conflict);

} // namespace tavrel
