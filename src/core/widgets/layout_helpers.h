#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

namespace tavrel::layout {

// A column that keeps its content centred in whatever space the owner gets.
QVBoxLayout* centredColumn(QWidget* owner, int spacing = 12);

// A centred, wrapping plain-text label; pixelSize 0 keeps the default size.
QLabel* centredText(const QString& text, QWidget* parent, int pixelSize = 0, bool bold = false);

// Draws a label's text in `color` (through its palette, so the theme's style sheet
// does not override it).
void setTextColor(QLabel* label, const QColor& color);

// A label that shows a pixmap and nothing else, centred.
QLabel* centredImage(QWidget* parent);

// The non-empty texts of the labels inside `widget`, in creation order, one a line.
QString labelTexts(const QWidget* widget);

// Shows `next` in `stack` in place of `current` (deleted later; none at first) and
// makes `current` point to it.
void replacePage(QStackedWidget* stack, QWidget*& current, QWidget* next);

} // namespace tavrel::layout
