#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

#include <functional>

class QDialog;
class QLabel;
class QLayout;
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

// Empties `layout` and lets `fill` fill it again (controls made anew for a changed
// state). The widgets it held go only once the new ones are shown, later (the change
// may run inside one of their own events), so the keyboard stays where it was: on the
// new widget with the dynamic property "focusKey" of the old one it was on, or at the
// same place. False when the keyboard was in the layout and found nothing to stay on.
bool refill(QLayout* layout, const std::function<void()>& fill);

// Shows `next` in `stack` in place of `current` (deleted later; none at first) and
// makes `current` point to it.
void replacePage(QStackedWidget* stack, QWidget*& current, QWidget* next);

// The column of a small dialog: the common margins and the heading on top (a label
// with the given object name).
QVBoxLayout* dialogColumn(QDialog* dialog, const QString& heading, int spacing,
                          const QString& headingName = QStringLiteral("dialogHeading"));

// The body of a dialog between its heading and its buttons, added to the dialog's
// column `outer` with all the room the column has: it scrolls only what does not fit on
// the screen (fitDialogToScreen lets the dialog grow first). Its column, without
// margins and `spacing` apart, is the returned widget's layout.
QWidget* addScrollingBody(QVBoxLayout* outer, QDialog* dialog, int spacing);

// Sizes `dialog` to its content when it is shown and whenever its content changes (a
// part shown or hidden, a section opened): it grows until every field shows, up to the
// available area of its screen, so that its scroll areas scroll only what does not fit
// there; when the content shrinks again the dialog follows, down to the size it was
// shown at. The dialog runner does this for every dialog it shows.
void fitDialogToScreen(QDialog& dialog);

// Marks `dialog` as one that places and sizes itself (a sheet at the bottom of the
// window, a list of a set share of the window), which fitDialogToScreen leaves alone.
void keepDialogSize(QDialog* dialog);

// A column at most `maxWidth` wide, centred in `outer` (which gets a layout of its
// own), for a form that would be hard to read stretched across a wide window. The
// content goes into the returned widget.
QWidget* readableColumn(QWidget* outer, int maxWidth);

// A dialog button in one of the theme's variants ("text", "filled", "outlined") that
// Enter does not press by itself.
QPushButton* dialogButton(const QString& text, QWidget* parent, const QString& variant = QStringLiteral("text"));

// A tool tip that shows data (names from a file or the database) as the text it is:
// Qt renders a tool tip that looks like markup as rich text, so such a text is
// escaped and marked as rich text; any other text stays as it is.
QString plainToolTip(const QString& text);

} // namespace tavrel::layout
