#include "core/widgets/choice_wheel.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>

namespace tavrel {

namespace {

class ChoiceWheel final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Every event of the application passes here: only these two are looked at.
        if (event->type() != QEvent::Polish && event->type() != QEvent::Wheel)
            return false;
        auto* choice = qobject_cast<QComboBox*>(watched);
        if (!choice)
            return false;
        // Before the first show: the wheel no longer gives the focus (Qt gives it before
        // anything sees the wheel, which would make every drop-down under it focused).
        if (event->type() == QEvent::Polish && choice->focusPolicy() == Qt::WheelFocus)
            choice->setFocusPolicy(Qt::StrongFocus);
        if (event->type() != QEvent::Wheel || choice->hasFocus())
            return false;
        // Unaccepted, the wheel goes on to the drop-down's parents, up to the scrolled page.
        event->ignore();
        return true;
    }
};

} // namespace

QObject* wheelScrollsPastUnfocusedChoices(QApplication& app)
{
    auto* filter = new ChoiceWheel(&app);
    app.installEventFilter(filter);
    return filter;
}

} // namespace tavrel
