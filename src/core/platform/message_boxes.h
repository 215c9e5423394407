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
    virtual void inform(QWidget* parent, const QString& title, const QString& text) = 0;
    // Runs a prepared modal dialog and returns its result code (QDialog::Accepted ...).
    virtual int exec(QDialog& dialog) = 0;
};

class QtMessageBoxes final : public MessageBoxes {
public:
    bool confirm(QWidget* parent, const QString& title, const QString& text,
                 const QString& acceptText, const QString& rejectText) override;
    void inform(QWidget* parent, const QString& title, const QString& text) override;
    int exec(QDialog& dialog) override;
};

} // namespace tavrel::platform
