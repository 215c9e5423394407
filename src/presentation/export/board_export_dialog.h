#pragma once

// How the board list is exported: a workbook or a PDF with a choice of columns, or, in
// the local-group view, the fillable Formblatt 20 with the three texts of its head.

#include "domain/export/board_exporter.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tavrel {

class LabeledCheckbox;

// The formats of this dialog (not those of the format dialog).
enum class BoardExportFormat { excel, pdf, formblatt };

struct BoardExportOptions {
    BoardExportFormat format = BoardExportFormat::excel;
    BoardColumns columns;
    // Blanks at both ends removed.
    QString ortsgruppe;
    QString bezirk;
    QString datum;
};

class BoardExportDialog : public QDialog {
    Q_OBJECT
public:
    // `ogName`: the Ortsgruppe the form starts with; `showFormblatt`: whether the form
    // is offered (the local-group view). `today` fills the Datum field.
    BoardExportDialog(const std::optional<QString>& ogName, bool showFormblatt, const QDate& today,
                      QWidget* parent = nullptr);

    BoardExportFormat format() const { return m_format; }
    void setFormat(BoardExportFormat format);
    // The record "Exportieren" gives now.
    BoardExportOptions options() const;

    QRadioButton* formatButton(BoardExportFormat format) const;
    // The five switches besides "Name", in order: position, since, address, phone, e-mail.
    QList<LabeledCheckbox*> columnBoxes() const { return m_boxes; }
    LabeledCheckbox* nameBox() const { return m_nameBox; }
    QWidget* columnsPanel() const { return m_columnsPanel; }
    QWidget* formPanel() const { return m_formPanel; }
    QLineEdit* ortsgruppeField() const { return m_ortsgruppe; }
    QLineEdit* bezirkField() const { return m_bezirk; }
    QLineEdit* datumField() const { return m_datum; }
    QPushButton* exportButton() const { return m_export; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    BoardExportFormat m_format = BoardExportFormat::excel;
    BoardColumns m_columns;
    QList<QRadioButton*> m_formatButtons;
    LabeledCheckbox* m_nameBox = nullptr;
    QList<LabeledCheckbox*> m_boxes;
    QWidget* m_columnsPanel = nullptr;
    QWidget* m_formPanel = nullptr;
    QLineEdit* m_ortsgruppe = nullptr;
    QLineEdit* m_bezirk = nullptr;
    QLineEdit* m_datum = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_cancel = nullptr;
};

// Shows the dialog over the screen of `context`; nothing when it was closed without
// "Exportieren".
std::optional<BoardExportOptions> showBoardExportDialog(QWidget* context, const std::optional<QString>& ogName,
                                                        bool showFormblatt);

} // namespace tavrel
