#include "core/widgets/icons.h"

#include <QPainter>

namespace tavrel::icons {

namespace {

void fillTriangle(QPainter& p, const QColor& color, const QPolygonF& corners)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(corners);
    p.restore();
}

// Every symbol is drawn on a 24 x 24 grid and scaled.
void draw(QPainter& p, IconKind kind, const QColor& color)
{
    QPen pen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (kind) {
    case IconKind::search:
        p.drawEllipse(QRectF(4, 4, 12, 12));
        p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
        break;
    case IconKind::clear:
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    case IconKind::dropDown:
        fillTriangle(p, color, {QPointF(7, 10), QPointF(17, 10), QPointF(12, 15)});
        break;
    case IconKind::expandMore:
        p.drawPolyline(QPolygonF({QPointF(7, 10), QPointF(12, 15), QPointF(17, 10)}));
        break;
    case IconKind::expandLess:
        p.drawPolyline(QPolygonF({QPointF(7, 14), QPointF(12, 9), QPointF(17, 14)}));
        break;
    case IconKind::errorOutline:
        p.drawEllipse(QRectF(3, 3, 18, 18));
        p.drawLine(QPointF(12, 7.5), QPointF(12, 13));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 16.5), 1.3, 1.3);
        break;
    case IconKind::refresh:
        p.drawArc(QRectF(5, 5, 14, 14), 60 * 16, 290 * 16);
        fillTriangle(p, color, {QPointF(13.5, 2.5), QPointF(19, 5.5), QPointF(13.5, 9)});
        break;
    case IconKind::block:
        p.drawEllipse(QRectF(3, 3, 18, 18));
        p.drawLine(QPointF(6.5, 6.5), QPointF(17.5, 17.5));
        break;
    case IconKind::people:
        p.drawEllipse(QRectF(5, 4, 7, 7));
        p.drawArc(QRectF(2, 13, 13, 12), 0, 180 * 16);
        p.drawEllipse(QRectF(14, 5, 5, 5));
        p.drawArc(QRectF(14, 12, 8, 10), 0, 180 * 16);
        break;
    case IconKind::inbox:
        p.drawRoundedRect(QRectF(3, 4, 18, 16), 2, 2);
        p.drawPolyline(QPolygonF({QPointF(3, 13), QPointF(8, 13), QPointF(10, 16), QPointF(14, 16),
                                  QPointF(16, 13), QPointF(21, 13)}));
        break;
    }
}

} // namespace

QPixmap pixmap(IconKind kind, const QColor& color, int size, qreal devicePixelRatio)
{
    QPixmap pm(QSize(size, size) * devicePixelRatio);
    pm.setDevicePixelRatio(devicePixelRatio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 24.0, size / 24.0);
    draw(p, kind, color);
    return pm;
}

QIcon icon(IconKind kind, const QColor& color, int size)
{
    QIcon result;
    result.addPixmap(pixmap(kind, color, size, 1.0));
    result.addPixmap(pixmap(kind, color, size, 2.0));
    return result;
}

QPixmap tinted(const QIcon& source, const QColor& color, int size, qreal devicePixelRatio)
{
    QPixmap pm = source.pixmap(QSize(size, size), devicePixelRatio);
    if (pm.isNull())
        return pm;
    QPainter p(&pm);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(pm.rect(), color);
    return pm;
}

} // namespace tavrel::icons
