#pragma once

// Pieces the export dialogs share.

#include <QColor>
#include <QString>

class QLabel;
class QLineEdit;
class QVBoxLayout;
class QWidget;

namespace tavrel {

enum class IconKind;

// A caption over a one-line text field with a hint and a symbol in front, added to
// `column`.
QLineEdit* addFormTextField(QVBoxLayout* column, const QString& caption, const QString& hint, IconKind icon,
                            const QString& text, QWidget* parent);

// A line of small text in a colour of its own.
QLabel* smallLine(const QString& text, int pixelSize, const QColor& colour, QWidget* parent);

} // namespace tavrel
