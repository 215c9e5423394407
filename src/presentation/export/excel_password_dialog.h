#pragma once

#include <QDialog>

#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrel {

// Asks whether a workbook export is to be protected with a password. Its result:
// nothing when cancelled, the empty text for no protection, otherwise the password
// exactly as typed. A password of blanks only is refused with a message and the
// dialog stays open.
class ExcelPasswordDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExcelPasswordDialog(QWidget* parent = nullptr);
    ~ExcelPasswordDialog() override;

    std::optional<QString> choice() const { return m_choice; }

    QLineEdit* passwordField() const { return m_field; }
    QAction* visibilityAction() const { return m_visibility; }
    QLabel* problemLabel() const { return m_problem; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* withoutPasswordButton() const { return m_withoutPassword; }
    QPushButton* exportButton() const { return m_export; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void submit();
    void toggleVisibility();

    QLineEdit* m_field = nullptr;
    QAction* m_visibility = nullptr;
    QLabel* m_problem = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_withoutPassword = nullptr;
    QPushButton* m_export = nullptr;
    std::optional<QString> m_choice;
};

// Shows the dialog over the screen of `context` and returns its choice.
std::optional<QString> showExcelPasswordDialog(QWidget* context);

} // namespace tavrel
