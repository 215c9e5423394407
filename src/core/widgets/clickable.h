#pragma once

#include <QMouseEvent>
#include <QString>

#include <functional>
#include <utility>

namespace tavrel {

// Any widget that runs an action when the left mouse button is released over it (the
// click of a label, a header row or a field).
template <typename Base>
class Clickable : public Base {
public:
    template <typename... Args>
    explicit Clickable(std::function<void()> onClick, Args&&... args)
        : Base(std::forward<Args>(args)...), m_onClick(std::move(onClick))
    {
    }

    void setOnClick(std::function<void()> onClick) { m_onClick = std::move(onClick); }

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
            if (m_onClick)
                m_onClick();
            return;
        }
        Base::mouseReleaseEvent(event);
    }

private:
    std::function<void()> m_onClick;
};

} // namespace tavrel
