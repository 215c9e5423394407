#pragma once

// Keeps the delegate's call list in the settings off the window's thread. Saves are
// started without waiting and run one at a time; a state that arrives while one is
// written replaces any state still waiting, so the last mark is the one stored. The
// writes outlive the screen that started them (they end with the application); a write
// that fails (another program holding the database) is told on that screen while it is
// there.

#include "domain/delegation/call_list.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace tavrel {

class DelegationImportService;

class CallListStateSaver {
public:
    static void save(std::shared_ptr<DelegationImportService> service, CallList list, QPointer<QWidget> noticeContext);
    // No save is running or waiting.
    static bool isIdle();
};

} // namespace tavrel
