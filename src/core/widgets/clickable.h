#pragma once

#include <QKeyEvent>
#include <QMouseEvent>
#include <QString>

#include <functional>
#include <utility>

namespace tavrel {

// Any widget that runs an action when the left mouse button is released over it (the
// click of a label, a header row or a field). While it has an action it is a stop of
// the Tab order, and Enter or Space run the action as a click does; a part that only
// forwards to a control of its own (a check box's label) takes itself out with
// setFocusPolicy(Qt::NoFocus).
template <typename Base>
class Clickable : public Base {
public:
    template <typename... Args>
    explicit Clickable(std::function<void()> onClick, Args&&... args)
        : Base(std::forward<Args>(args)...), m_onClick(std::move(onClick))
    {
        this->setFocusPolicy(m_onClick ? Qt::StrongFocus : Qt::NoFocus);
    }

    void setOnClick(std::function<void()> onClick)
    {
        m_onClick = std::move(onClick);
        this->setFocusPolicy(m_onClick ? Qt::StrongFocus : Qt::NoFocus);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) {
            event->accept();
            return;
        }
        Base::mousePressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && this->rect().contains(event->position().toPoint())) {
            event->accept();
            run();
            return;
        }
        Base::mouseReleaseEvent(event);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        const int key = event->key();
        if (m_onClick && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
            && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
            event->accept();
            run();
            return;
        }
        Base::keyPressEvent(event);
    }

private:
    void run()
    {
        // The action may delete this widget (a rebuild of its screen).
        if (auto action = m_onClick)
            action();
    }

    std::function<void()> m_onClick;
};

} // namespace tavrel
