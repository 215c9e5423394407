#pragma once

#include "core/data_mode.h"
#include "presentation/import/import_marks.h"
#include "presentation/import/import_page.h"

#include <QString>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace tavrel {

// What tells the two workbook import pages apart.
struct WorkbookImportTexts {
    DataMode dataMode;
    QString title;
    std::optional<QColor> accent; // also the title bar's colour; nothing: the theme's
    IconKind icon = importMarks::workbook;
    QString heading;
    QString description;
    QString nameLabel;
    QString nameHint;
    IconKind nameIcon = importMarks::groupName;
    QString nameMissing;
    // Why a typed name may not be stored where the import puts it (German), or nothing.
    std::function<std::optional<QString>(const QString&)> nameProblem;
    QString infoText; // in a box of the mode's hue, as is the success note
    bool infoBeforeSwitch = false; // else after the password field
    QString successNamePrefix;
    QString successNote;
};

// Imports a member workbook (also a password-protected one) into one data mode. The
// user enters the name and the data date and says whether the file has a password.
class WorkbookImportScreen : public ImportPage {
    Q_OBJECT
public:
    WorkbookImportScreen(state::ProviderContainer& container, WorkbookImportTexts texts, QWidget* parent = nullptr);

    DataMode dataMode() const { return m_texts.dataMode; }

    QLineEdit* nameField() const { return m_name; }
    QLabel* nameError() const { return m_nameError; }
    DataDateField* dateField() const { return m_date; }
    QCheckBox* passwordSwitch() const { return m_protected; }
    QWidget* passwordRow() const { return m_passwordRow; }
    QLineEdit* passwordField() const { return m_password; }
    QLabel* passwordError() const { return m_passwordError; }
    QPushButton* chooseFileButton() const { return m_choose; }

    // "XLSX-Datei auswählen".
    void pickAndImportFile();
    // Shows the validation texts; true when the form may be used.
    bool validateForm();

protected:
    std::optional<QString> successNameLine(const ImportState& state) const override;
    QWidget* successNote(QWidget* parent) const override;
    void addSuccessButtons(QVBoxLayout* layout) override;

private:
    QWidget* buildForm();
    QWidget* infoBox(QWidget* parent) const;
    void setProtected(bool on);

    WorkbookImportTexts m_texts;
    QLineEdit* m_name = nullptr;
    QLabel* m_nameError = nullptr;
    DataDateField* m_date = nullptr;
    QCheckBox* m_protected = nullptr;
    QWidget* m_passwordRow = nullptr;
    QLineEdit* m_password = nullptr;
    QLabel* m_passwordError = nullptr;
    QPushButton* m_choose = nullptr;
};

// The local group's member workbook (mode "og").
class XlsxImportScreen : public WorkbookImportScreen {
    Q_OBJECT
public:
    explicit XlsxImportScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
    static WorkbookImportTexts texts();
};

// The election unit's member workbook (mode "lf", teal).
class LfImportScreen : public WorkbookImportScreen {
    Q_OBJECT
public:
    explicit LfImportScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
    static WorkbookImportTexts texts();
};

} // namespace tavrel
