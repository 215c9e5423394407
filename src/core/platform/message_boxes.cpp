/*
 * Puts up modal questions and dialogs through QMessageBox and QDialog. confirmDestructive builds a
 * ConfirmDialog and passes it through exec, which prepares keyboard focus and size before handing
 * the dialog to the virtual run. QtMessageBoxes::run blocks in QDialog::exec, so a subclass that
 * overrides run can answer without showing anything.
 */
#include "core/platform/message_boxes.h"

#include "core/widgets/form_dialog.h"
#include "core/widgets/keyboard_focus.h"
#include "core/widgets/layout_helpers.h"

#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

namespace tavrel::platform {

bool QtMessageBoxes::confirm(QWidget* parent, const QString& title, const QString& text,
                             const QString& acceptText, const QString& rejectText)
{
    QMessageBox box(parent);
    box.setWindowTitle(title);
    box.setTextFormat(Qt::PlainText); // texts may name members
    box.setText(text);
    QPushButton* accept = box.addButton(acceptText, QMessageBox::AcceptRole);
    QPushButton* reject = box.addButton(rejectText, QMessageBox::RejectRole);
    // The rejecting button is both the default and the escape button, so Enter and Escape both
    // decline.
    box.setDefaultButton(reject);
    box.setEscapeButton(reject);
    box.exec();
    // Any way of closing the box other than pressing the accepting button gives false.
    return box.clickedButton() == accept;
}

void QtMessageBoxes::inform(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(parent);
    box.setWindowTitle(title);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}

bool MessageBoxes::confirmDestructive(QWidget* parent, const QString& title, const QString& text,
                                      const QString& acceptText)
{
    // The dialog is parented to the top-level window of parent, or has no parent when parent is
    // null.
    ConfirmDialog dialog(title, text, acceptText, parent ? parent->window() : nullptr);
    return exec(dialog) == QDialog::Accepted;
}

int MessageBoxes::exec(QDialog& dialog)
{
    // Both preparations happen before run, because run shows the dialog and blocks until it
    // closes.
    prepareDialogForKeyboard(dialog);
    layout::fitDialogToScreen(dialog);
    return run(dialog);
}

int QtMessageBoxes::run(QDialog& dialog)
{
    return dialog.exec();
}

} // namespace tavrel::platform
