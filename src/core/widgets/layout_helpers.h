#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

class QDialog;
class QLabel;
class QStackedWidget;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace tavrel::layout {

// A column that keeps its content centred in whatever space the owner gets.
QVBoxLayout* centredColumn(QWidget* owner, int spacing = 12);

enum class Weight { normal, bold };

// A centred, wrapping plain-text label; pixelSize 0 keeps the default size. It asks for
// the width of its longest line, up to a reading width, and wraps only beyond that.
QLabel* centredText(const QString& text, QWidget* parent, int pixelSize = 0, Weight weight = Weight::normal);

// Draws a label's text in `color` (through its palette, so the theme's style sheet
// does not override it).
void setTextColor(QLabel* label, const QColor& color);

// Gives `widget` a palette of its own that stays when style sheets polish the widget
// again. QWidget::setPalette alone does not: once a style sheet has polished a widget,
// polishing it again (a new style sheet of it or of a parent, the theme's) puts back
// the palette it had at the first polish.
void setOwnPalette(QWidget* widget, const QPalette& palette);

// A label that shows a pixmap and nothing else, centred.
QLabel* centredImage(QWidget* parent);

// The non-empty texts of the labels inside `widget`, in creation order, one a line.
QString labelTexts(const QWidget* widget);

// Shows `next` in `stack` in place of `current` (deleted later; none at first) and
// makes `current` point to it.
void replacePage(QStackedWidget* stack, QWidget*& current, QWidget* next);

// The column of a small dialog: the common margins and the heading on top (a label
// with the given object name).
QVBoxLayout* dialogColumn(QDialog* dialog, const QString& heading, int spacing,
                          const QString& headingName = QStringLiteral("dialogHeading"));

// A dialog button in one of the theme's variants ("text", "filled", "outlined") that
// Enter does not press by itself.
QPushButton* dialogButton(const QString& text, QWidget* parent, const QString& variant = QStringLiteral("text"));

// A tool tip that shows data (names from a file or the database) as the text it is:
// Qt renders a tool tip that looks like markup as rich text, so such a text is
// escaped and marked as rich text; any other text stays as it is.
QString plainToolTip(const QString& text);

} // namespace tavrel::layout
