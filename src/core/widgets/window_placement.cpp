#include "core/widgets/window_placement.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace tavrel {

namespace {

// Gives `window` the inside `inner`: a window's position is that of its frame.
void setInside(QWidget& window, const QRect& inner, const QMargins& frame)
{
    window.resize(inner.size());
    window.move(inner.topLeft() - QPoint(frame.left(), frame.top()));
}

// Fits the window once more when its frame becomes known: the window system reports it
// with the first move or resize after the window is shown.
class FrameFitter final : public QObject {
public:
    FrameFitter(QWidget& window, QSize wanted) : QObject(&window), m_window(window), m_wanted(wanted)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &m_window || (event->type() != QEvent::Move && event->type() != QEvent::Resize))
            return false;
        const QMargins frame = frameMarginsOf(m_window);
        const QScreen* screen = m_window.screen();
        if (frame.isNull() || !screen)
            return false;
        // Once: what the user does with the window afterwards is the user's.
        m_window.removeEventFilter(this);
        deleteLater();
        const QRect available = screen->availableGeometry();
        if (m_window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)
            || available.contains(m_window.frameGeometry()))
            return false;
        setInside(m_window, fittedWindowGeometry(m_wanted, frame, available), frame);
        return false;
    }

private:
    QWidget& m_window;
    QSize m_wanted;
};

} // namespace

QRect fittedWindowGeometry(QSize wanted, const QMargins& frame, const QRect& available)
{
    const QSize room = available.size().shrunkBy(frame).expandedTo(QSize(1, 1));
    QRect outer(QPoint(), wanted.boundedTo(room).grownBy(frame));
    outer.moveCenter(available.center());
    // An odd pixel of centring never puts the frame beyond the area's top or left.
    outer.moveTopLeft(QPoint(std::max(outer.left(), available.left()), std::max(outer.top(), available.top())));
    return outer.marginsRemoved(frame);
}

QMargins frameMarginsOf(const QWidget& window)
{
    const QRect inner = window.geometry();
    const QRect outer = window.frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

void placeWindowOnScreen(QWidget& window, QSize wanted)
{
    const QScreen* screen = window.screen();
    if (!screen) {
        window.resize(wanted);
        return;
    }
    const QMargins frame = frameMarginsOf(window);
    setInside(window, fittedWindowGeometry(wanted, frame, screen->availableGeometry()), frame);
    new FrameFitter(window, wanted);
}

} // namespace tavrel
