#include "core/widgets/loading_indicator.h"

#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/layout_helpers.h"

#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrel {

Spinner::Spinner(QWidget* parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
    m_timer = new QTimer(this);
    m_timer->setInterval(16);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 6) % 360;
        update();
    });
}

bool Spinner::isSpinning() const
{
    return m_timer->isActive();
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = 4.0;
    const QRectF box = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    const QColor accent = theme::of(this).primary;
    QColor track = accent;
    track.setAlpha(40);
    p.setPen(QPen(track, stroke));
    p.drawEllipse(box);
    p.setPen(QPen(accent, stroke, Qt::SolidLine, Qt::RoundCap));
    // Angles in sixteenths of a degree, counter-clockwise; the arc turns clockwise.
    p.drawArc(box, -m_angle * 16, 100 * 16);
}

void Spinner::showEvent(QShowEvent* event)
{
    m_timer->start();
    QWidget::showEvent(event);
}

void Spinner::hideEvent(QHideEvent* event)
{
    m_timer->stop();
    QWidget::hideEvent(event);
}

LoadingIndicator::LoadingIndicator(const QString& message, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("loadingIndicator"));
    auto* column = layout::centredColumn(this, 16);
    column->addWidget(new Spinner(this), 0, Qt::AlignHCenter);
    m_message = layout::centredText(message, this, 14);
    column->addWidget(m_message);
}

QString LoadingIndicator::message() const
{
    return m_message->text();
}

} // namespace tavrel
