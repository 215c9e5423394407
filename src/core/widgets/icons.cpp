#include "core/widgets/icons.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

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
    case IconKind::phone: {
        QPainterPath handset;
        handset.moveTo(6, 3.5);
        handset.lineTo(9.5, 3.5);
        handset.lineTo(10.5, 8);
        handset.lineTo(8.5, 10);
        handset.cubicTo(9.5, 12.5, 11.5, 14.5, 14, 15.5);
        handset.lineTo(16, 13.5);
        handset.lineTo(20.5, 14.5);
        handset.lineTo(20.5, 18);
        handset.cubicTo(20.5, 19.5, 19.5, 20.5, 18, 20.5);
        handset.cubicTo(10, 20, 4, 14, 3.5, 6);
        handset.cubicTo(3.5, 4.5, 4.5, 3.5, 6, 3.5);
        p.drawPath(handset);
        break;
    }
    case IconKind::message: {
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(3, 4, 18, 13), 2.5, 2.5);
        p.drawPath(bubble);
        p.drawPolyline(QPolygonF({QPointF(7, 17), QPointF(6, 21), QPointF(11, 17)}));
        p.drawLine(QPointF(7, 9), QPointF(17, 9));
        p.drawLine(QPointF(7, 12.5), QPointF(14, 12.5));
        break;
    }
    case IconKind::email:
        p.drawRoundedRect(QRectF(3, 5, 18, 14), 1.5, 1.5);
        p.drawPolyline(QPolygonF({QPointF(3.5, 6), QPointF(12, 12.5), QPointF(20.5, 6)}));
        break;
    case IconKind::person:
        p.drawEllipse(QRectF(8, 3, 8, 8));
        p.drawArc(QRectF(4, 13, 16, 14), 0, 180 * 16);
        break;
    case IconKind::personAdd:
        p.drawEllipse(QRectF(6, 3, 8, 8));
        p.drawArc(QRectF(2, 13, 16, 14), 0, 180 * 16);
        p.drawLine(QPointF(19, 5), QPointF(19, 11));
        p.drawLine(QPointF(16, 8), QPointF(22, 8));
        break;
    case IconKind::filter:
    case IconKind::filterFilled: {
        const QPolygonF funnel({QPointF(3.5, 5), QPointF(20.5, 5), QPointF(14, 12.5), QPointF(14, 19),
                                QPointF(10, 21), QPointF(10, 12.5)});
        if (kind == IconKind::filterFilled)
            p.setBrush(color);
        p.drawPolygon(funnel);
        break;
    }
    case IconKind::removeCircle:
        p.drawEllipse(QRectF(3, 3, 18, 18));
        p.drawLine(QPointF(7.5, 12), QPointF(16.5, 12));
        break;
    case IconKind::download:
        p.drawLine(QPointF(12, 3.5), QPointF(12, 15));
        p.drawPolyline(QPolygonF({QPointF(7, 10.5), QPointF(12, 15.5), QPointF(17, 10.5)}));
        p.drawLine(QPointF(5, 20), QPointF(19, 20));
        break;
    case IconKind::warning:
        p.drawPolygon(QPolygonF({QPointF(12, 3), QPointF(22, 20.5), QPointF(2, 20.5)}));
        p.drawLine(QPointF(12, 9), QPointF(12, 14));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 17.3), 1.2, 1.2);
        break;
    case IconKind::edit:
        p.drawPolygon(QPolygonF({QPointF(4, 20), QPointF(5, 15.5), QPointF(15.5, 5), QPointF(19, 8.5),
                                 QPointF(8.5, 19)}));
        p.drawLine(QPointF(13.5, 7), QPointF(17, 10.5));
        break;
    case IconKind::menu:
        p.drawLine(QPointF(4, 7), QPointF(20, 7));
        p.drawLine(QPointF(4, 12), QPointF(20, 12));
        p.drawLine(QPointF(4, 17), QPointF(20, 17));
        break;
    case IconKind::star: {
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            const double r = i % 2 == 0 ? 9.5 : 4.0;
            const double a = -M_PI / 2 + i * M_PI / 5;
            star << QPointF(12 + r * std::cos(a), 12.5 + r * std::sin(a));
        }
        p.drawPolygon(star);
        break;
    }
    case IconKind::cake:
        p.drawRoundedRect(QRectF(4, 12, 16, 8), 1.5, 1.5);
        p.drawLine(QPointF(4, 15.5), QPointF(20, 15.5));
        p.drawLine(QPointF(12, 7), QPointF(12, 12));
        p.drawArc(QRectF(10.5, 3, 3, 4), 0, 180 * 16);
        break;
    case IconKind::settings:
        p.drawEllipse(QPointF(12, 12), 3, 3);
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            p.drawLine(QPointF(12 + 6 * std::cos(a), 12 + 6 * std::sin(a)),
                       QPointF(12 + 9 * std::cos(a), 12 + 9 * std::sin(a)));
        }
        p.drawEllipse(QPointF(12, 12), 6, 6);
        break;
    case IconKind::badge:
        p.drawRoundedRect(QRectF(3, 5, 18, 14), 2, 2);
        p.drawEllipse(QRectF(6, 8, 5, 5));
        p.drawLine(QPointF(6, 16), QPointF(11, 16));
        p.drawLine(QPointF(13.5, 9.5), QPointF(18, 9.5));
        p.drawLine(QPointF(13.5, 13), QPointF(18, 13));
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
