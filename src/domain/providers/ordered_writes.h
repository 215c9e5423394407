#pragma once

// Small writes the window asks for (a setting, a mark, a resolved conflict) run on one
// worker, one after another in the order asked, so that the last choice is the one
// stored and the window never waits on the disk. Whatever shows the written tables
// refreshes when each write commits.
//
//   writeInOrder(container, this, [mode](AppDatabase& db) { ... },       // on the worker
//                [this] { ... },                                          // done, on the window's thread
//                [this](const QString& failure) { showError(failure); });

#include "core/state/provider.h"

#include <QString>

#include <functional>
#include <memory>

class QObject;

namespace tavrel {

class AppDatabase;

namespace jobs {
class JobRunner;
}

// The worker of the run; it waits for the writes still queued when the scope ends.
extern const state::Provider<std::shared_ptr<jobs::JobRunner>> orderedWritesProvider;

// Queues `write`. Afterwards, on the window's thread and only while `context` exists
// (null: always): `onDone`, or `onFailure` with the failure's German text.
void writeInOrder(state::ProviderContainer& container, QObject* context, std::function<void(AppDatabase&)> write,
                  std::function<void()> onDone = {}, std::function<void(const QString&)> onFailure = {});

} // namespace tavrel
