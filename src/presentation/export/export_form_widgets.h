#pragma once

// Pieces the export dialogs share.

#include "core/theme/widget_theme.h"

#include <QString>

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace tavrel {

enum class IconKind;

// A caption over a one-line text field with a hint and a symbol in front, added to
// `column`.
QLineEdit* addFormTextField(QVBoxLayout* column, const QString& caption, const QString& hint, IconKind icon,
                            const QString& text, QWidget* parent);

// A line of small text in a colour of the theme.
QLabel* smallLine(const QString& text, int pixelSize, theme::Shade colour, QWidget* parent);

// "Abbrechen" (closes with nothing) and "Exportieren" (accepts), at the foot of `outer`.
struct ExportDialogButtons {
    QPushButton* cancel = nullptr;
    QPushButton* exportButton = nullptr;
};
ExportDialogButtons addExportButtons(QVBoxLayout* outer, QDialog* dialog);

} // namespace tavrel
