#pragma once

// What every screen and dialog shares for working without the mouse: the Tab order in
// reading order, the focus in the first field, Enter that submits a form, and the
// focus kept across a rebuild of a screen's content.

#include <QString>
#include <QStringList>

#include <functional>

class QAbstractButton;
class QAbstractItemView;
class QApplication;
class QDialog;
class QLineEdit;
class QObject;
class QWidget;

namespace tavrel {

// Whether the widget takes input (a text field, a choice, a check box), as opposed to
// a button or a list.
bool isInputField(const QWidget* widget);

// The widgets below `root` that Tab stops at, in reading order: as the layouts place
// them, row by row, left to right (widgets outside any layout follow in creation
// order). A stop's own children are not listed; a scroll area's content is.
QList<QWidget*> readingOrder(QWidget* root);

// Makes Tab go through the stops below `root` in reading order.
void orderTabsByReading(QWidget* root);

// The first input field in reading order, or none.
QWidget* firstInputField(QWidget* root);

// Gives the focus to the first input field below `root`, else (with `orAnyStop`) to
// its first Tab stop; false when there was none.
bool focusFirstField(QWidget* root, bool orAnyStop = false);

// Lets Tab and the first field of a dialog follow its reading order once it is shown;
// a field the dialog focused itself keeps the focus. The dialog runner does this for
// every modal dialog.
void prepareDialogForKeyboard(QDialog& dialog);

// Makes Enter press the button that has the keyboard focus, anywhere in the
// application, as Space does (Qt leaves Enter to a dialog's default button, so Enter on
// a focused icon button or chip did nothing); a choice that is not a push or tool button
// (a tick box, a radio button) leaves Enter to its form. Returns the filter, which the
// application owns; deleting it ends this.
QObject* enterPressesFocusedButtons(QApplication& app);

// Enter in `form` presses `submit` when it is enabled and shown and `ready` (if given)
// says yes; on a focused button Enter presses that button instead, and in a text area
// it stays a line break. For forms that are screens; a dialog has its default button.
void submitOnEnter(QWidget* form, QAbstractButton* submit, std::function<bool()> ready = {});

// A search field above its list of results: Down moves into the results (on the first),
// Up on the first result back into the field, letters typed in the results go on into
// the field; Enter on a result takes it, and Enter in the field takes the only result
// (or moves into the results when there are several).
void searchLeadsIntoList(QLineEdit* search, QAbstractItemView* results, std::function<void(int row)> take);

// Where the focus is below `root`, as a path that survives a rebuild of the same
// structure (class, object name and place among like siblings, level by level); a
// focused widget with the dynamic property "focusKey" (a control that moves, such as a
// reorderable row's) is found again by that key wherever it is. Empty when the focus
// is elsewhere.
// `focused` names the widget to describe instead of the one with the keyboard focus
// (the focus a window gives back when a dialog over it closes).
QStringList focusPath(const QWidget* root, const QWidget* focused = nullptr);
// Gives the focus back to the widget at `path` below `root`; false when there is none.
bool restoreFocus(QWidget* root, const QStringList& path);

} // namespace tavrel
