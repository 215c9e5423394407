#include "presentation/delegation/call_list_state_saver.h"

#include "core/exceptions.h"
#include "core/jobs/job_runner.h"
#include "core/widgets/snack_bar_utils.h"
#include "domain/delegation/delegation_import_service.h"

#include <QCoreApplication>
#include <QPointer>

#include <mutex>
#include <optional>
#include <utility>

namespace tavrel {

namespace {

struct PendingSave {
    std::shared_ptr<DelegationImportService> service;
    CallList list;
    QPointer<QWidget> noticeContext;
};

std::mutex s_mutex;
std::optional<PendingSave> s_waiting;
bool s_writing = false;

jobs::JobRunner& saverJobs()
{
    // Made on the window's thread with the first save; the application's end waits for
    // a save still being written.
    static QPointer<jobs::JobRunner> runner;
    if (!runner)
        runner = new jobs::JobRunner(QCoreApplication::instance());
    return *runner;
}

// The failure of a save, on the window's thread, on the screen that asked while it is
// there.
void tellFailure(QPointer<QWidget> context, const QString& failure)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [context, failure] {
            if (context)
                SnackBarUtils::showErrorSnackBar(context, QStringLiteral("Fehler beim Speichern der Anrufliste: ") + failure);
        },
        Qt::QueuedConnection);
}

// Writes what waits until nothing does; the screen keeps what it shows when a save
// fails.
void writeWaiting()
{
    for (;;) {
        std::optional<PendingSave> next;
        {
            const std::lock_guard guard(s_mutex);
            next = std::exchange(s_waiting, std::nullopt);
            if (!next) {
                s_writing = false;
                return;
            }
        }
        try {
            next->service->saveState(next->list);
        } catch (const std::exception& e) {
            tellFailure(next->noticeContext, failureText(e));
        } catch (...) {
            tellFailure(next->noticeContext, QStringLiteral("Unbekannter Fehler"));
        }
    }
}

} // namespace

void CallListStateSaver::save(std::shared_ptr<DelegationImportService> service, CallList list,
                              QPointer<QWidget> noticeContext)
{
    {
        const std::lock_guard guard(s_mutex);
        s_waiting = PendingSave{std::move(service), std::move(list), std::move(noticeContext)};
        if (std::exchange(s_writing, true))
            return; // the running write takes it next
    }
    saverJobs().run([](jobs::Job<jobs::JobProgress>&) { writeWaiting(); }, [](const QFuture<void>&) {});
}

bool CallListStateSaver::isIdle()
{
    const std::lock_guard guard(s_mutex);
    return !s_writing && !s_waiting;
}

} // namespace tavrel
