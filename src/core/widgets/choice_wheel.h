#pragma once

class QApplication;
class QObject;

namespace tavrel {

// The mouse wheel over a drop-down turns its value only while the drop-down has the
// keyboard focus; over one without it, the wheel scrolls the page the drop-down is on,
// as it does over the page's text. (Qt would otherwise turn the value of every drop-down
// that comes under the pointer while a page is scrolled, and hand it the focus.) A
// drop-down takes the focus from a click or the keyboard, no longer from the wheel.
// Returns the filter, which the application owns; deleting it ends this.
QObject* wheelScrollsPastUnfocusedChoices(QApplication& app);

} // namespace tavrel
