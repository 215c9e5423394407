#include "core/widgets/focus_ring.h"

#include "core/theme/app_theme.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextEdit>

namespace tavrel {

namespace {

constexpr int kRingWidth = 2;
constexpr int kRingGap = 1;                       // between the control and the ring
constexpr int kRingMargin = kRingWidth + kRingGap; // how far the ring reaches out
constexpr double kMinRingContrast = 3.0;           // for marks that are no text

FocusRing*& theRing()
{
    static FocusRing* ring = nullptr;
    return ring;
}

// Draws the ring; it takes no clicks and no focus, and draws only inside `clip`.
class RingOverlay : public QWidget {
public:
    explicit RingOverlay(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("focusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

    void setLook(const QColor& color, const QRect& clip)
    {
        m_color = color;
        m_clip = clip;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipRect(m_clip);
        QPen pen(m_color, kRingWidth);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const QRectF ring = QRectF(rect()).adjusted(kRingWidth / 2.0, kRingWidth / 2.0, -kRingWidth / 2.0,
                                                     -kRingWidth / 2.0);
        painter.drawRoundedRect(ring, 6, 6);
    }

private:
    QColor m_color;
    QRect m_clip;
};

bool isViewportOfScrollArea(const QWidget* widget)
{
    const auto* area = qobject_cast<const QAbstractScrollArea*>(widget->parentWidget());
    return area && area->viewport() == widget;
}

} // namespace

FocusRing::FocusRing(QObject* parent) : QObject(parent) {}

FocusRing::~FocusRing()
{
    if (theRing() == this)
        theRing() = nullptr;
    delete m_overlay.data();
}

void FocusRing::install(QApplication& app)
{
    if (theRing())
        return;
    auto* ring = new FocusRing(&app);
    theRing() = ring;
    app.installEventFilter(ring);
    connect(&app, &QApplication::focusChanged, ring, [ring](QWidget*, QWidget* now) { ring->follow(now); });
}

FocusRing* FocusRing::instance()
{
    return theRing();
}

bool FocusRing::keyboardInUse()
{
    return !theRing() || theRing()->m_keyboard;
}

bool FocusRing::wantsRing(const QWidget* control)
{
    // A widget that is no stop of the Tab order (a screen holding the focus for a
    // moment) is no control to mark.
    if (!control || control->focusPolicy() == Qt::NoFocus || control->property("drawsOwnFocus").toBool())
        return false;
    if (qobject_cast<const QLineEdit*>(control) || qobject_cast<const QAbstractSpinBox*>(control)
        || qobject_cast<const QTextEdit*>(control) || qobject_cast<const QPlainTextEdit*>(control))
        return false;
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        return !combo->isEditable();
    return true;
}

QColor FocusRing::colorFor(const QWidget* control)
{
    for (const QWidget* widget = control; widget; widget = widget->parentWidget()) {
        const QVariant named = widget->property("focusRingColor");
        if (named.isValid())
            return named.value<QColor>();
    }
    const ThemeData& theme = AppTheme::current();
    const QColor highlight = control->palette().color(QPalette::Active, QPalette::Highlight);
    // Readable on the cards and on the page behind them.
    return readableOn(readableOn(highlight, theme.surface, kMinRingContrast), theme.background, kMinRingContrast);
}

QWidget* FocusRing::shownAround() const
{
    return m_overlay && m_overlay->isVisible() ? m_target.data() : nullptr;
}

QRect FocusRing::ringRect() const
{
    return m_overlay ? m_overlay->geometry() : QRect();
}

QRect FocusRing::drawnRect() const
{
    return shownAround() ? m_drawn : QRect();
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (!m_keyboard)
            setKeyboardInUse(true);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (m_keyboard)
            setKeyboardInUse(false);
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
        if (m_target && watched != m_overlay && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget == m_target || widget->isAncestorOf(m_target))
                place();
        }
        break;
    default:
        break;
    }
    return false;
}

void FocusRing::setKeyboardInUse(bool inUse)
{
    m_keyboard = inUse;
    place();
    if (QWidget* focused = QApplication::focusWidget(); focused && focused->property("drawsOwnFocus").toBool())
        focused->update();
}

void FocusRing::follow(QWidget* now)
{
    // A control reached from the keyboard is scrolled into view, also when the focus
    // came into its scroll area from outside (which the area itself does not do).
    if (now && m_keyboard) {
        for (QWidget* outer = now->parentWidget(); outer; outer = outer->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(outer); scroll && scroll->widget()
                                                                  && scroll->widget()->isAncestorOf(now))
                scroll->ensureWidgetVisible(now, 0, kRingMargin + 8);
    }
    m_target = wantsRing(now) ? now : nullptr;
    place();
}

void FocusRing::place()
{
    QWidget* target = m_target;
    const bool shown = target && m_keyboard && target->isVisible() && target->hasFocus();
    if (!shown) {
        if (m_overlay)
            m_overlay->hide();
        return;
    }
    QWidget* window = target->window();
    if (!m_overlay) {
        m_overlay = new RingOverlay(window);
    } else if (m_overlay->parentWidget() != window) {
        m_overlay->setParent(window);
    }
    const QRect control(target->mapTo(window, QPoint(0, 0)), target->size());
    // Only where the control can be seen: inside the window's content (not over the
    // notice strip along its bottom, see NoticeHost) and every scrolled view.
    QRect visible = window->contentsRect();
    for (QWidget* widget = target->parentWidget(); widget && widget != window; widget = widget->parentWidget())
        if (isViewportOfScrollArea(widget))
            visible &= QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
    // Round the control; where that would be cut off (a control as large as its view),
    // just inside its edge.
    QRect ring = control.adjusted(-kRingMargin, -kRingMargin, kRingMargin, kRingMargin);
    if (!visible.contains(ring) && visible.contains(control))
        ring = control;
    const QRect clip = (visible & ring).translated(-ring.topLeft());
    m_drawn = visible & ring;
    if (clip.isEmpty()) {
        m_overlay->hide();
        return;
    }
    m_color = colorFor(target);
    auto* overlay = static_cast<RingOverlay*>(m_overlay.data());
    overlay->setGeometry(ring);
    overlay->setLook(m_color, clip);
    overlay->show();
    overlay->raise();
}

} // namespace tavrel
