#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QApplication;

namespace tavrel {

// The visible mark of the keyboard focus, for every control of every screen and dialog:
// once the keyboard is in use, a ring round the focused control, in the colour the
// control highlights with (its palette's Highlight), made dark or light enough to be
// seen on the theme's background. A coloured area (a title bar) names the colour of
// the rings in it through the dynamic property "focusRingColor". Text fields show
// their own outline instead, and so does a control that draws its focus itself
// (dynamic property "drawsOwnFocus"). A mouse click hides the ring until the next key.
// A control the keyboard reaches is scrolled into view.
class FocusRing : public QObject {
    Q_OBJECT
public:
    // Starts the ring for the application (once; later calls do nothing).
    static void install(QApplication& app);
    // The ring of the application; null before install.
    static FocusRing* instance();
    ~FocusRing() override;

    // The control the ring is round, while it is shown.
    QWidget* shownAround() const;
    QColor color() const { return m_color; }
    // The ring's outer edge in the coordinates of the control's window.
    QRect ringRect() const;
    // The part of the ring that is drawn (the rest is hidden by a scrolled view's edge
    // or lies over the window's notice strip), in the same coordinates; empty while no
    // ring is shown.
    QRect drawnRect() const;

    // Whether focus marks are to be shown: since the last key press, and not after a
    // click (always, while no ring is installed). Controls that draw their own mark
    // ask this and are redrawn when it changes.
    static bool keyboardInUse();

    // The colour of a ring round `control`.
    static QColor colorFor(const QWidget* control);
    // Whether `control` gets a ring (and not an outline of its own).
    static bool wantsRing(const QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FocusRing(QObject* parent);
    void setKeyboardInUse(bool inUse);
    void follow(QWidget* now);
    void place();

    QPointer<QWidget> m_target;
    QPointer<QWidget> m_overlay;
    QColor m_color;
    QRect m_drawn;
    bool m_keyboard = false;
};

} // namespace tavrel
