#include "presentation/dashboard/side_drawer.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tavrel {

SideDrawer::SideDrawer(QWidget* host) : QWidget(host)
{
    setObjectName(QStringLiteral("sideDrawer"));
    setFocusPolicy(Qt::StrongFocus);
    host->installEventFilter(this);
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
    if (m_open)
        return;
    m_open = true;
    place();
    show();
    raise();
    setFocus(Qt::PopupFocusReason);
    Q_EMIT openChanged(true);
}

void SideDrawer::closeDrawer()
{
    if (!m_open)
        return;
    m_open = false;
    hide();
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
    painter.fillRect(rect(), QColor(0, 0, 0, 82));
}

void SideDrawer::mousePressEvent(QMouseEvent* event)
{
    if (!m_panel || !m_panel->geometry().contains(event->position().toPoint())) {
        closeDrawer();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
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
