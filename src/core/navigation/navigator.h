#pragma once

#include "core/navigation/page.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QHBoxLayout;
class QLabel;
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
// it on another of its controls meanwhile. When that control is gone (rebuilt, removed,
// hidden or disabled), it goes to the control now in its place, else to the screen's
// first field, else to the screen itself: never to whatever leads the title bar (Qt's
// choice), where Return would leave the screen.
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

private:
    void updateChrome();
    // Where the keyboard was when a dialog blocked the window, and putting it back.
    void noteDialogOpener();
    void returnFocusAfterDialog();

    QWidget* m_titleBar = nullptr;
    QHBoxLayout* m_leadingSlot = nullptr;
    QToolButton* m_back = nullptr;
    QHBoxLayout* m_leadingActionsSlot = nullptr;
    QLabel* m_title = nullptr;
    QHBoxLayout* m_actionsSlot = nullptr;
    QStackedWidget* m_stack = nullptr;
    QList<QWidget*> m_actionButtons;

    struct DialogOpener {
        QPointer<Page> page;
        QPointer<QWidget> control;
        QStringList path;
        // From the dialog's end till the caller has gone on (it may disable, hide or
        // rebuild the control) and the desktop has given the window back.
        bool pending = false;
        bool callerDone = false;
    };
    DialogOpener m_opener;
    bool m_blocked = false;
};

} // namespace tavrel
