#pragma once

#include "presentation/import/import_page.h"

#include <QFuture>

class QLineEdit;
class QStackedWidget;

namespace tavrel {

struct ColumnCheck;

// Imports one semicolon-separated file of the local group: master data
// ("stammdaten") or movements ("bewegungen"). For master data the group's name and the
// data date come from the file name, or, with the automatic detection switched off,
// from the form on this page.
class ImportScreen : public ImportPage {
    Q_OBJECT
public:
    ImportScreen(state::ProviderContainer& container, const QString& importType, QWidget* parent = nullptr);

    QString importType() const { return m_importType; }
    bool isStammdaten() const;
    // True until the file-name settings have been read.
    bool isLoading() const { return m_loading; }
    bool autoDetect() const { return m_autoDetect; }

    // The manual card (master data with detection off) and its inputs; null otherwise.
    QWidget* manualCard() const { return m_manualCard; }
    QLineEdit* ogNameField() const { return m_ogName; }
    DataDateField* dateField() const { return m_date; }
    QPushButton* chooseFileButton() const { return m_choose; }

    // "CSV-Datei auswählen".
    void pickAndImportFile();
    // The success card's button for the other kind: a new page of that kind in place of
    // this one.
    void switchToOtherType();

    static QString otherType(const QString& importType);

protected:
    std::optional<QString> successNameLine(const ImportState& state) const override;
    void addSuccessButtons(QVBoxLayout* layout) override;

private:
    struct FileNameSettings;
    void settingLoaded(const FileNameSettings& settings);
    QWidget* buildForm();
    void importChecked(const QByteArray& bytes, const QString& fileName, const ColumnCheck& check);
    void importFinished();

    QString m_importType;
    bool m_loading = true;
    bool m_autoDetect = true;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_manualCard = nullptr;
    QLineEdit* m_ogName = nullptr;
    DataDateField* m_date = nullptr;
    QPushButton* m_choose = nullptr;
};

} // namespace tavrel
