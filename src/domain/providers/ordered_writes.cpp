/*
 * Runs the window's small writes on a JobRunner that a provider owns, and hands each outcome back
 * through callbacks. The scope is told of the outside work before queueing and again when the job
 * finishes. A callback is skipped when its context object has gone.
 */
#include "domain/providers/ordered_writes.h"

#include "core/jobs/job_runner.h"
#include "domain/providers/providers.h"

#include <QPointer>

namespace tavrel {

const state::Provider<std::shared_ptr<jobs::JobRunner>> orderedWritesProvider(
    "orderedWritesProvider", [](state::Ref& ref) {
        // Watching the database makes the writer go first when the scope ends.
        ref.watch(databaseProvider);
        return std::make_shared<jobs::JobRunner>(nullptr, 1);
    });

void writeInOrder(state::ProviderContainer& container, QObject* context, std::function<void(AppDatabase&)> write,
                  std::function<void()> onDone, std::function<void(const QString&)> onFailure)
{
    const std::shared_ptr<AppDatabase> database = container.read(databaseProvider);
    const QPointer<QObject> guard(context);
    // Separates a null context (always deliver) from one that was destroyed, which turns the
    // QPointer null.
    const bool guarded = context != nullptr;
    // The runner delivers nothing once the scope (which holds it) has ended.
    state::ProviderContainer* scope = &container;
    scope->outsideWorkBegan();
    container.read(orderedWritesProvider)
        ->run([database, write = std::move(write)](jobs::Job<jobs::JobProgress>&) { write(*database); },
              [scope, guard, guarded, onDone = std::move(onDone),
               onFailure = std::move(onFailure)](QFuture<void> outcome) {
                  // Ends the outside work before the guard check, so every begin is matched even
                  // when the context is gone.
                  scope->outsideWorkEnded();
                  if (guarded && !guard)
                      return;
                  try {
                      // Rethrows the job's exception here; a std::exception becomes its failure
                      // text, anything else a generic one.
                      outcome.waitForFinished();
                  } catch (const std::exception& e) {
                      if (onFailure)
                          onFailure(failureText(e));
                      return;
                  } catch (...) {
                      if (onFailure)
                          onFailure(QStringLiteral("Unbekannter Fehler"));
                      return;
                  }
                  if (onDone)
                      onDone();
              });
}

} // namespace tavrel
