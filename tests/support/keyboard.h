#pragma once

// Working a window from the keyboard as a user does: keys go to whatever has the
// keyboard focus, so the window must be the active one.

#include "core/widgets/focus_ring.h"
#include "core/widgets/keyboard_focus.h"

#include <QAbstractButton>
#include <QApplication>
#include <QList>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>

namespace tavrel::testing {

// Shows `window` and makes it the active window; false when it did not become active.
// (The offscreen platform leaves a dialog over its parent's window inactive.)
inline bool activate(QWidget* window)
{
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window) || QApplication::activeWindow() != window)
        QApplication::setActiveWindow(window);
    return QApplication::activeWindow() == window;
}

// Presses `key` where the keyboard focus is; a test failure when nothing has it. While a
// popup is open (a drop-down's list, a completer, a menu) the key goes through the
// window, as the desktop's key does: the window's shortcuts are matched, then the popup
// gets it.
inline void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (QApplication::activePopupWidget()) {
        // What the desktop did on showing the popup comes before a key reaches it.
        QCoreApplication::processEvents();
        if (QWindow* window = QGuiApplication::focusWindow()) {
            QTest::keyClick(window, key, modifiers);
            return;
        }
    }
    QWidget* target = QApplication::focusWidget();
    if (!target) {
        ADD_FAILURE() << "nothing has the keyboard focus";
        return;
    }
    QTest::keyClick(target, key, modifiers);
}

// Presses `button` as a user does: a click with the mouse, or Return once the keyboard
// has reached it.
inline void pressButton(QAbstractButton* button, bool byMouse)
{
    if (byMouse) {
        QTest::mouseClick(button, Qt::LeftButton);
        return;
    }
    button->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
}

// Waits until the keyboard focus is on `widget`; a test failure naming where it is
// instead when it does not get there in time.
inline void expectFocusComesTo(const QWidget* widget, int timeoutMs)
{
    if (QTest::qWaitFor([widget] { return QApplication::focusWidget() == widget; }, timeoutMs))
        return;
    const QWidget* focused = QApplication::focusWidget();
    ADD_FAILURE() << "the focus is on "
                  << (focused ? std::string(focused->metaObject()->className()) + " "
                                    + focused->objectName().toStdString()
                              : std::string("nothing"));
}

// Types `text` where the keyboard focus is.
inline void type(const QString& text)
{
    if (QWidget* target = QApplication::focusWidget())
        QTest::keyClicks(target, text);
    else
        ADD_FAILURE() << "nothing has the keyboard focus";
}

// The widgets Tab stops at from the focus on, in order, until it comes back round to
// where it started (at most `limit` presses); the focus is then where it started.
inline QList<QWidget*> tabRound(int limit = 200)
{
    QList<QWidget*> stops;
    QWidget* start = QApplication::focusWidget();
    for (int i = 0; i < limit; ++i) {
        press(Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (!now || now == start || (!stops.isEmpty() && stops.first() == now))
            break;
        stops << now;
    }
    return stops;
}

// What the program puts on the application for the keyboard (the focus ring, Enter on
// a focused button), for the duration of a test.
class ScopedKeyboardAids {
public:
    ScopedKeyboardAids() : m_enter(enterPressesFocusedButtons(*qApp)) { FocusRing::install(*qApp); }
    ~ScopedKeyboardAids()
    {
        delete FocusRing::instance();
        delete m_enter;
    }
    ScopedKeyboardAids(const ScopedKeyboardAids&) = delete;
    ScopedKeyboardAids& operator=(const ScopedKeyboardAids&) = delete;
    FocusRing& ring() const { return *FocusRing::instance(); }

private:
    QObject* m_enter;
};

} // namespace tavrel::testing
