#pragma once

#include "core/widgets/notice_host.h"

#include <QColor>
#include <QString>

#include <optional>

class QWidget;

namespace tavrel {

// The coloured notices of every screen, each shown at once in its window's notice strip
// (see NoticeHost). `context` is any widget of the asking screen; pass it through a
// QPointer when the notice ends an operation that may outlive the screen. A notice for
// a screen that is gone (deleted, or no longer inside a shown window) is dropped
// without error.
class SnackBarUtils {
public:
    static void showSuccessSnackBar(QWidget* context, const QString& message);
    static void showErrorSnackBar(QWidget* context, const QString& message);
    static void showWarningSnackBar(QWidget* context, const QString& message);
    // A warning that stays until the user closes it: one that must not pass unread
    // while the user looks elsewhere (member data open to other users of the machine).
    static void showLastingWarning(QWidget* context, const QString& message);
    // A notice on a colour of the screen's own (its accent), for the usual time.
    static void showColoredSnackBar(QWidget* context, const QString& message, const QColor& background);
    // The plain dark notice of a small confirmation ("Handy kopiert", a count), shown
    // for `displayMs` (2 s unless said otherwise).
    static void showPlainNotice(QWidget* context, const QString& message, int displayMs = plainDisplayTimeMs);
    // How long a notice with a button stays.
    enum class ActionNoticeStay { twiceTheUsualTime, untilClosed };
    // A notice with a button; `untilClosed` keeps it until the user closes it or uses
    // the button.
    static void showActionSnackBar(QWidget* context, const QString& message, const QColor& background,
                                   NoticeAction action, ActionNoticeStay stay = ActionNoticeStay::twiceTheUsualTime);

    // Whether the screen holding `context` is still part of a shown window.
    static bool isMounted(const QWidget* context);

    static const QColor successColor;
    static const QColor errorColor;
    static const QColor warningColor;
    static const QColor plainColor;
    static constexpr int plainDisplayTimeMs = 2000;

private:
    static void showSnackBar(QWidget* context, const QString& message, const QColor& background,
                             int displayMs = NoticeHost::displayTimeMs(),
                             std::optional<NoticeAction> action = std::nullopt);
};

} // namespace tavrel
