/*
 * Implements WriteGate. A run marks the gate busy, disables each guarded control that is still
 * enabled, shows the spinner and hands the work to the gate's job runner. The finishing callback
 * clears busy first, so controls come back on success and on failure alike. It then shows the
 * error notice or calls onDone. A control is re-enabled only if it carries the held-back mark, so
 * one that was already off stays off.
 */
#include "presentation/common/background_write.h"

#include "core/widgets/loading_indicator.h"
#include "core/widgets/snack_bar_utils.h"

#include <QWidget>

namespace tavrel {

namespace {
// Marks a control that the running write disabled, to be enabled again when it ends.
// A control disabled for its own reason (the first card's "Nach oben") stays so.
const char* const kHeldBack = "tavrelDisabledByWrite";

void holdBack(QWidget* control)
{
    // An already disabled control is left unmarked, so the end of the write will not enable it.
    if (!control->isEnabled())
        return;
    control->setProperty(kHeldBack, true);
    control->setEnabled(false);
}
} // namespace

WriteGate::WriteGate(QWidget* owner, QWidget* noticeContext)
    : QObject(owner), m_noticeContext(noticeContext ? noticeContext : owner), m_writes(new jobs::JobRunner(this))
{
}

void WriteGate::guard(QWidget* control)
{
    // Drops controls already deleted, which their QPointer has turned null.
    m_controls.removeAll(nullptr);
    m_controls.append(control);
    // A control guarded mid-write is disabled at once, like the others.
    if (m_busy)
        holdBack(control);
}

void WriteGate::setSpinner(Spinner* spinner)
{
    m_spinner = spinner;
    spinner->setVisible(m_busy);
}

bool WriteGate::run(std::function<void()> work, std::function<void()> onDone, const QString& failurePrefix)
{
    if (m_busy)
        return false;
    setBusy(true);
    m_writes->run([work = std::move(work)](jobs::Job<jobs::JobProgress>&) { work(); },
                  [this, onDone = std::move(onDone), failurePrefix](QFuture<void> outcome) {
                      // Clearing busy before the outcome is checked frees the controls and allows
                      // the next run even after a failure.
                      setBusy(false);
                      try {
                          // Rethrows the work's exception, if any, here on the window's thread.
                          outcome.waitForFinished();
                      } catch (const std::exception& e) {
                          SnackBarUtils::showErrorSnackBar(m_noticeContext, failurePrefix + failureText(e));
                          return;
                      } catch (...) {
                          SnackBarUtils::showErrorSnackBar(m_noticeContext,
                                                           failurePrefix + QStringLiteral("Unbekannter Fehler"));
                          return;
                      }
                      if (onDone)
                          onDone();
                  });
    return true;
}

void WriteGate::setBusy(bool busy)
{
    m_busy = busy;
    m_controls.removeAll(nullptr);
    for (const QPointer<QWidget>& control : m_controls) {
        if (busy) {
            holdBack(control);
        } else if (control->property(kHeldBack).toBool()) {
            control->setProperty(kHeldBack, false);
            control->setEnabled(true);
        }
    }
    if (m_spinner)
        m_spinner->setVisible(busy);
    Q_EMIT busyChanged(busy);
}

} // namespace tavrel
