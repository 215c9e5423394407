/*
 * An overlay child that covers its whole host: the scrim is painted over all of it, and the panel
 * sits at the left edge with its width capped at the host's width. openDrawer remembers the
 * focused widget, raises the overlay, moves focus into the panel and emits openChanged.
 * closeDrawer hides it and gives focus back only if focus was inside. An event filter on the host
 * keeps the overlay sized to the host. Escape or a press outside the panel closes the drawer, and
 * Tab cycles within the panel.
 */
#include "presentation/dashboard/side_drawer.h"

#include "core/theme/widget_theme.h"
#include "core/widgets/keyboard_focus.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tavrel {

SideDrawer::SideDrawer(QWidget* host) : QWidget(host)
{
    setObjectName(QStringLiteral("sideDrawer"));
    setFocusPolicy(Qt::StrongFocus);
    host->installEventFilter(this);
    // Closed, it takes a new theme or accent when it opens again.
    setProperty(theme::kThemeWhenShown, true);
    hide();
}

void SideDrawer::setPanel(QWidget* panel, int width)
{
    m_panel = panel;
    m_width = width;
    panel->setParent(this);
    place();
}

void SideDrawer::openDrawer()
{
    // A repeated open does nothing, so m_focusBefore is not overwritten with a widget inside the
    // drawer.
    if (m_open)
        return;
    m_open = true;
    m_focusBefore = QApplication::focusWidget();
    place();
    show();
    raise();
    if (!m_panel || !focusFirstField(m_panel, true))
        setFocus(Qt::PopupFocusReason);
    Q_EMIT openChanged(true);
}

void SideDrawer::closeDrawer()
{
    if (!m_open)
        return;
    m_open = false;
    // This is checked before hide(), because hiding moves focus away. A focus the user has already
    // moved elsewhere is then left alone.
    const bool hadFocus = isAncestorOf(QApplication::focusWidget()) || hasFocus();
    hide();
    // m_focusBefore becomes null if that widget was deleted, and a hidden widget is skipped.
    if (hadFocus && m_focusBefore && m_focusBefore->isVisible())
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    Q_EMIT openChanged(false);
}

void SideDrawer::place()
{
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    if (m_panel)
        m_panel->setGeometry(0, 0, qMin(m_width, width()), height());
}

bool SideDrawer::event(QEvent* event)
{
    // Escape closes the drawer before the window's own Escape (back) sees it.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
        && m_open) {
        // Accepting the ShortcutOverride turns Escape into an ordinary key press that reaches
        // keyPressEvent.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

bool SideDrawer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void SideDrawer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // 82 of 255 alpha gives a black scrim at about a third opacity.
    painter.fillRect(rect(), QColor(0, 0, 0, 82));
}

void SideDrawer::mousePressEvent(QMouseEvent* event)
{
    // A press outside the panel's rectangle, or on a drawer with no panel, counts as a press on
    // the scrim.
    if (!m_panel || !m_panel->geometry().contains(event->position().toPoint())) {
        closeDrawer();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

bool SideDrawer::focusNextPrevChild(bool next)
{
    if (!m_open || !m_panel)
        return QWidget::focusNextPrevChild(next);
    QList<QWidget*> stops;
    for (QWidget* stop : readingOrder(m_panel))
        if (stop->isVisible() && stop->isEnabled())
            stops << stop;
    // With no usable stop, returning true still keeps focus from leaving the drawer.
    if (stops.isEmpty())
        return true;
    const int at = int(stops.indexOf(QApplication::focusWidget()));
    const int count = int(stops.size());
    // The index wraps both ways. With 4 stops, next from 3 goes to 0, and previous from 0 goes to
    // (0 + 3) % 4 = 3. If focus is on none of the stops, Tab starts at the first and Shift+Tab at
    // the last.
    const int to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    stops[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void SideDrawer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        closeDrawer();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tavrel
