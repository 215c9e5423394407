#pragma once

#include <QString>

class QDialog;
class QWidget;

namespace tavrel::platform {

// Modal questions and dialogs go through here so that tests can answer them without a
// nested event loop.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Asks a yes/no question; true when the user chose the accepting button.
    virtual bool confirm(QWidget* parent, const QString& title, const QString& text,
                         const QString& acceptText, const QString& rejectText) = 0;
    // Asks before something is deleted or ended (data, an entry, a layout, a file that
    // is replaced) with "Abbrechen" and a red `acceptText` button (a ConfirmDialog run
    // through exec): Enter and Escape cancel, and the answer is true only when the red
    // button was pressed. Every such question goes through here.
    bool confirmDestructive(QWidget* parent, const QString& title, const QString& text, const QString& acceptText);
    virtual void inform(QWidget* parent, const QString& title, const QString& text) = 0;
    // Runs a prepared modal dialog and returns its result code (QDialog::Accepted ...).
    // Once shown, its Tab order follows the reading order and its first field has the
    // focus (unless the dialog gave the focus to a field itself), and it is as large as
    // its content, up to the screen (layout::fitDialogToScreen).
    int exec(QDialog& dialog);

protected:
    // Shows the dialog and waits for its result.
    virtual int run(QDialog& dialog) = 0;
};

class QtMessageBoxes final : public MessageBoxes {
public:
    bool confirm(QWidget* parent, const QString& title, const QString& text,
                 const QString& acceptText, const QString& rejectText) override;
    void inform(QWidget* parent, const QString& title, const QString& text) override;

protected:
    int run(QDialog& dialog) override;
};

} // namespace tavrel::platform
