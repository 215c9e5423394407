/*
 * Builds and runs a modal yes/no dialog: a title, a wrapped plain-text message, and right-aligned
 * "Abbrechen" and accept buttons. It returns true only when the platform executor reports
 * Accepted.
 */
#include "presentation/dashboard/confirm_dialog.h"

#include "core/platform/platform.h"
#include "core/theme/app_theme.h"
#include "core/widgets/layout_helpers.h"
#include "presentation/dashboard/dashboard_style.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrel {

bool confirmDialog(QWidget* parent, const QString& title, const QString& text, const QString& acceptText,
                   ConfirmStyle style)
{
    // The dialog is parented to the top-level window of parent, or has no parent when parent is
    // null.
    QDialog dialog(parent ? parent->window() : nullptr);
    dialog.setObjectName(QStringLiteral("confirmDialog"));
    dialog.setWindowTitle(title);
    dialog.setMinimumWidth(420);
    QVBoxLayout* column = layout::dialogColumn(&dialog, title, 14, QStringLiteral("confirmTitle"));
    auto* body = new QLabel(text, &dialog);
    body->setObjectName(QStringLiteral("confirmText"));
    // Plain text keeps markup characters in the message from being interpreted.
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    column->addWidget(body);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), &dialog);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setProperty("variant", QStringLiteral("text"));
    auto* accept = new QPushButton(acceptText, &dialog);
    accept->setObjectName(QStringLiteral("acceptButton"));
    // A destructive action gets a filled button with a red background and white text. Any other
    // style gets a text button like "Abbrechen".
    if (style == ConfirmStyle::destructive) {
        accept->setProperty("variant", QStringLiteral("filled"));
        accept->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; }")
                                  .arg(cssColor(palette::red700)));
    } else {
        accept->setProperty("variant", QStringLiteral("text"));
    }
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(accept, &QPushButton::clicked, &dialog, &QDialog::accept);
    buttons->addWidget(cancel);
    buttons->addWidget(accept);
    column->addLayout(buttons);
    // Any outcome other than Accepted, including Escape or closing the window, counts as
    // declining.
    return platform::Platform::messageBoxes().exec(dialog) == QDialog::Accepted;
}

} // namespace tavrel
