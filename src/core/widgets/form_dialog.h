#pragma once

#include <QDialog>
#include <QString>

class QHBoxLayout;
class QKeyEvent;
class QPushButton;
class QShowEvent;
class QVBoxLayout;

namespace tavrel {

// What the confirming button of a dialog does to the user's data.
enum class DialogRole {
    // A form or a question: Enter presses the confirming button.
    form,
    // Deletes or ends something: the confirming button is red and the focus starts on
    // "Abbrechen"; Enter and Escape cancel, and only a press of the red button itself
    // (a click, or Space or Enter while it has the focus) confirms.
    destructive,
};

// The frame of every small dialog: a heading, the content, and "Abbrechen" beside the
// confirming button. Shown through the dialog runner (Platform::messageBoxes().exec),
// its Tab order follows the reading order, the first field has the focus, and it grows
// with its content up to the screen's height; beyond that the content scrolls.
class FormDialog : public QDialog {
    Q_OBJECT
public:
    FormDialog(const QString& title, const QString& confirmText, QWidget* parent,
               DialogRole role = DialogRole::form);

    DialogRole role() const { return m_role; }
    // The column of the content (inside the scrolling body).
    QVBoxLayout* content() const { return m_content; }
    // The row of the buttons: room at its start for what goes with them (a spinner).
    QHBoxLayout* buttonRow() const { return m_buttons; }
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* cancelButton() const { return m_cancel; }

    // What the confirming button does; by default the dialog is accepted.
    virtual void confirm();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    DialogRole m_role;
    QVBoxLayout* m_content = nullptr;
    QHBoxLayout* m_buttons = nullptr;
    QPushButton* m_confirm = nullptr;
    QPushButton* m_cancel = nullptr;
};

// A destructive question with a text: "Abbrechen" and a red `acceptText` button; asked
// through Platform::messageBoxes().confirmDestructive.
class ConfirmDialog : public FormDialog {
    Q_OBJECT
public:
    ConfirmDialog(const QString& title, const QString& text, const QString& acceptText, QWidget* parent);
    QString text() const;
};

// Makes `button` the red button of a destructive action.
void styleDestructive(QPushButton* button);

} // namespace tavrel
