#pragma once

#include "core/navigation/page.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QAbstractScrollArea;
class QHBoxLayout;
class QLabel;
class QPointF;
class QStackedWidget;
class QToolButton;

namespace tavrel {

// The stack of pages in the one window, with the shared title bar above it. The page
// at the bottom is the home screen; a back button (and Escape / Alt+Left) pops the
// top page, which is then deleted. Escape goes back only when nothing is open on the
// page: a drop-down's list, a completer or a menu takes it first and closes, and a
// dialog or sheet is a window of its own that closes on it.
// After a dialog over the window (a message box, a question, an open or save dialog, a
// sheet), the keyboard is back on the control that opened it, unless the screen has put
// it on another of its controls meanwhile, and the page shows what it showed when the
// dialog opened. The control that opened it is the one the user last clicked or worked
// from the keyboard (or the screen last gave the focus to), also when a click does not
// focus it (a tool button) or the screen disabled it before the dialog came up (busy with
// its action, when Qt hands the focus on to the next control). When that control is
// still disabled or hidden after the dialog (the screen is still at work), the keyboard
// waits on the screen's first field and goes back to it once it is enabled again. When
// it is gone (rebuilt, removed), it goes to the control now in its place, else to the
// screen's first field, else to the screen itself: never to whatever leads the title bar
// (Qt's choice), where Return would leave the screen.
class Navigator : public QWidget {
    Q_OBJECT
public:
    explicit Navigator(QWidget* parent = nullptr);

    // Takes ownership of the page and shows it on top.
    void push(Page* page);
    // Removes and deletes the top page; the home page is never popped.
    void pop();

    Page* current() const;
    int depth() const;
    Page* pageAt(int index) const;

    // The navigator that shows a widget, found through its parents.
    static Navigator* of(const QWidget* widget);

    QWidget* titleBar() const { return m_titleBar; }

Q_SIGNALS:
    void currentChanged(tavrel::Page* page);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateChrome();
    // What the user or the screen last did in the window: a click on a control, a key
    // pressed, the focus given to a control (not moved on by Qt from one that was
    // disabled or hidden under it, nor put back by the navigator itself).
    void noteClick(QWidget* receiver, const QPointF& position);
    void noteKeyPress(QWidget* receiver);
    void followFocus(QWidget* old, QWidget* now);
    void noteAct(QWidget* control);
    // Which control opened a dialog that blocked the window, and putting the focus back.
    void noteDialogOpener();
    void returnFocusAfterDialog();
    // Gives the focus back as returnFocusAfterDialog decided, with the page scrolled as it
    // was when the dialog opened.
    void giveFocusBackAfterDialog();

    QWidget* m_titleBar = nullptr;
    QHBoxLayout* m_leadingSlot = nullptr;
    QToolButton* m_back = nullptr;
    QHBoxLayout* m_leadingActionsSlot = nullptr;
    QLabel* m_title = nullptr;
    QHBoxLayout* m_actionsSlot = nullptr;
    QStackedWidget* m_stack = nullptr;
    QList<QWidget*> m_actionButtons;

    // The control of the user's (or the screen's) last act in the window, and where the
    // window's focus was just after it.
    QPointer<QWidget> m_acted;
    QPointer<QWidget> m_focusAtAct;
    // Where Qt moved the focus on, since the last dialog came up, from a control that was
    // disabled or hidden under it.
    QPointer<QWidget> m_movedOnTo;
    // Clicks, key presses and turns of the wheel in the window so far.
    quint64 m_inputs = 0;
    // While the navigator moves the focus itself.
    bool m_placingFocus = false;

    struct ScrollPosition {
        QPointer<QAbstractScrollArea> area;
        int horizontal = 0;
        int vertical = 0;
    };
    struct DialogOpener {
        QPointer<Page> page;
        QPointer<QWidget> control;
        QStringList path;
        // The window's own focus when the dialog came up (perhaps moved on by Qt from
        // the control), and where the navigator put it afterwards: neither is the
        // screen's choice.
        QPointer<QWidget> focusAtOpening;
        QPointer<QWidget> placed;
        // The page's scrolled views as they were when the first of a row of dialogs
        // (a password, then where to save) came up.
        QList<ScrollPosition> scrolled;
        // The user's inputs in the window when the dialog ended: once there are more, the
        // focus is the user's.
        quint64 inputs = 0;
        // From the dialog's end till the caller has gone on (it may disable, hide or
        // rebuild the control), the desktop has given the window back and the control
        // takes the focus again.
        bool pending = false;
        bool callerDone = false;
    };
    DialogOpener m_opener;
    bool m_blocked = false;
};

} // namespace tavrel
