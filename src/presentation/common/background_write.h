#pragma once

// Database work started from a screen runs off the window's thread, so the window never
// waits on the disk. The result comes back on the window's thread, and only while the
// screen that asked for it still exists.

#include "core/exceptions.h"

#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <optional>
#include <type_traits>
#include <variant>

class QWidget;

namespace tavrel {

class Spinner;

namespace detail {

// What a worker hands back: its value, or the text of its failure.
template <typename T>
struct WorkOutcome {
    std::optional<T> value;
    QString failure;
};

template <typename F>
using WorkValue = std::conditional_t<std::is_void_v<std::invoke_result_t<F&>>, std::monostate,
                                     std::invoke_result_t<F&>>;

} // namespace detail

// Starts `work` on a worker thread; its future holds the value or the failure's text.
template <typename F>
QFuture<detail::WorkOutcome<detail::WorkValue<F>>> startOffThread(F work)
{
    using T = detail::WorkValue<F>;
    using Outcome = detail::WorkOutcome<T>;
    return QtConcurrent::run([work = std::move(work)]() mutable -> Outcome {
        try {
            if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
                work();
                return Outcome{T{}, {}};
            } else {
                return Outcome{work(), {}};
            }
        } catch (const std::exception& e) {
            return Outcome{std::nullopt, failureText(e)};
        } catch (...) {
            return Outcome{std::nullopt, QStringLiteral("Unbekannter Fehler")};
        }
    });
}

// Calls `onEnd` with the outcome of `future` on `owner`'s thread once it has ended, and
// only while `owner` exists.
template <typename Outcome, typename OnEnd>
void whenEnded(QObject* owner, const QFuture<Outcome>& future, OnEnd onEnd)
{
    auto* watcher = new QFutureWatcher<Outcome>(owner);
    QObject::connect(watcher, &QFutureWatcherBase::finished, owner, [watcher, onEnd = std::move(onEnd)]() mutable {
        watcher->deleteLater();
        onEnd(watcher->result());
    });
    watcher->setFuture(future);
}

// Runs `work` on a worker thread. When it ends, on `owner`'s thread and only while
// `owner` exists, `onDone` gets its value (nothing for void work) or `onFailure` the text
// of its failure. `work` must not touch widgets.
template <typename F, typename OnDone>
void runOffThread(QObject* owner, F work, OnDone onDone, std::function<void(const QString&)> onFailure)
{
    using T = detail::WorkValue<F>;
    whenEnded(owner, startOffThread(std::move(work)),
              [onDone = std::move(onDone), onFailure = std::move(onFailure)](detail::WorkOutcome<T> outcome) mutable {
                  if (!outcome.value)
                      onFailure(outcome.failure);
                  else if constexpr (std::is_invocable_v<OnDone&, T&>)
                      onDone(*outcome.value);
                  else
                      onDone();
              });
}

// One write at a time for a screen, card or dialog. While a write runs, the guarded
// controls are disabled and the spinner turns, so a second press cannot start a
// second write; a failure ends in the error notice `failurePrefix` + reason on the
// owner's screen, and the controls come back either way.
class WriteGate : public QObject {
    Q_OBJECT
public:
    // `noticeContext`: the screen whose notices tell of failures (default: `owner`); a
    // dialog names the screen it belongs to.
    explicit WriteGate(QWidget* owner, QWidget* noticeContext = nullptr);

    // Disabled while a write runs (until the control is deleted).
    void guard(QWidget* control);
    // Shown and turning while a write runs, hidden otherwise.
    void setSpinner(Spinner* spinner);
    bool isBusy() const { return m_busy; }

    // Starts `work` off the window's thread unless a write runs already (then it returns
    // false and does nothing). After success, on the window's thread: `refresh` (the
    // invalidation of what the write changed) runs even when the owner has been closed
    // meanwhile, as long as its window exists; then `onDone`, only while the owner
    // exists. Neither may rely on the owner: `refresh` must not touch it at all.
    bool run(std::function<void()> work, std::function<void()> refresh, std::function<void()> onDone = {},
             const QString& failurePrefix = QStringLiteral("Fehler: "));

Q_SIGNALS:
    void busyChanged(bool busy);

private:
    void setBusy(bool busy);

    QPointer<QWidget> m_noticeContext;
    QList<QPointer<QWidget>> m_controls;
    QPointer<Spinner> m_spinner;
    bool m_busy = false;
};

} // namespace tavrel
