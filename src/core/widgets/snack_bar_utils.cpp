/*
 * Gives screens short helpers for coloured notices. Each helper picks a colour and a display time
 * and passes through showSnackBar, which drops the notice when its context is not mounted and
 * otherwise hands it to the NoticeHost of the context's window, creating that host on first use.
 */
#include "core/widgets/snack_bar_utils.h"

#include <QStackedWidget>
#include <QWidget>

namespace tavrel {

const QColor SnackBarUtils::successColor = QColor::fromRgba(0xFF4CAF50);
const QColor SnackBarUtils::errorColor = QColor::fromRgba(0xFFF44336);
const QColor SnackBarUtils::warningColor = QColor::fromRgba(0xFFFF9800);
const QColor SnackBarUtils::plainColor = QColor::fromRgba(0xFF323232);

bool SnackBarUtils::isMounted(const QWidget* context)
{
    // A null context, or one in a window that is not visible, shows nothing.
    if (!context || !context->window()->isVisible())
        return false;
    // A page taken off a stack keeps its parent until it is deleted later: it is closed
    // as soon as the stack no longer holds it.
    for (const QWidget* w = context; w->parentWidget(); w = w->parentWidget()) {
        // Every ancestor whose parent is a QStackedWidget is checked, up to the top-level widget.
        if (const auto* stack = qobject_cast<const QStackedWidget*>(w->parentWidget()))
            if (stack->indexOf(const_cast<QWidget*>(w)) < 0)
                return false;
    }
    return true;
}

void SnackBarUtils::showSnackBar(QWidget* context, const QString& message, const QColor& background,
                                 int displayMs, std::optional<NoticeAction> action)
{
    if (!isMounted(context))
        return;
    NoticeHost::forWindowOf(context)->showNotice(message, background, displayMs, std::move(action));
}

void SnackBarUtils::showColoredSnackBar(QWidget* context, const QString& message, const QColor& background)
{
    showSnackBar(context, message, background);
}

void SnackBarUtils::showSuccessSnackBar(QWidget* context, const QString& message)
{
    showSnackBar(context, message, successColor);
}

void SnackBarUtils::showErrorSnackBar(QWidget* context, const QString& message)
{
    showSnackBar(context, message, errorColor);
}

void SnackBarUtils::showWarningSnackBar(QWidget* context, const QString& message)
{
    showSnackBar(context, message, warningColor);
}

void SnackBarUtils::showLastingWarning(QWidget* context, const QString& message)
{
    // A display time of 0 makes the warning wait for the user with its closing cross.
    showSnackBar(context, message, warningColor, 0);
}

void SnackBarUtils::showPlainNotice(QWidget* context, const QString& message, int displayMs)
{
    showSnackBar(context, message, plainColor, displayMs);
}

void SnackBarUtils::showActionSnackBar(QWidget* context, const QString& message, const QColor& background,
                                       NoticeAction action, ActionNoticeStay stay)
{
    // A notice that does not wait for the user stays twice the usual time: 8000 ms with the 4000
    // ms of displayTimeMs.
    showSnackBar(context, message, background,
                 stay == ActionNoticeStay::untilClosed ? 0 : 2 * NoticeHost::displayTimeMs(), std::move(action));
}

} // namespace tavrel
