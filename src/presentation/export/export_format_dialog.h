#pragma once

#include <QDialog>
#include <QList>

#include <optional>

class QPushButton;

namespace tavrel {

enum class IconKind;

// The formats a list can be exported in.
enum class ExportFormat { excel, pdf, formblatt };

// Asks in which format a list is to be exported: a workbook, a PDF and, on request, the
// fillable Formblatt 21. A click on a row chooses it; "Abbrechen", Escape or closing
// the dialog chooses nothing.
class ExportFormatDialog : public QDialog {
    Q_OBJECT
public:
    ExportFormatDialog(const QString& title, bool showFormblatt, QWidget* parent = nullptr);

    std::optional<ExportFormat> choice() const { return m_choice; }
    // The rows in their order, and the button that cancels.
    QList<QPushButton*> rows() const { return m_rows; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    void addRow(ExportFormat format, IconKind icon, const QColor& colour, const QString& title, const QString& subtitle);

    QList<QPushButton*> m_rows;
    QPushButton* m_cancel = nullptr;
    std::optional<ExportFormat> m_choice;
};

std::optional<ExportFormat> showExportFormatDialog(QWidget* context, const QString& title, bool showFormblatt = false);

} // namespace tavrel
