/*
 * Draws the application's line symbols with QPainter and hands them out as pixmaps and icons. draw
 * describes each kind as pen strokes and fills on a 24-unit grid. drawn makes a transparent square
 * pixmap for one size and pixel ratio, scales the painter to that grid and calls draw. pixmap puts
 * a cache keyed by kind, colour, size and ratio in front of drawn on the application's thread;
 * icon bundles the 1x and 2x pixmaps, and tinted recolours any QIcon into a single colour.
 */
#include "core/widgets/icons.h"

#include <QCache>
#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QThread>

#include <cmath>

namespace tavrel::icons {

namespace {

// save and restore keep the caller's pen and brush, so strokes drawn after a filled arrowhead
// still use the outline pen.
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
    // A 2-unit pen on the 24-unit grid grows with the symbol once drawn scales it: at size 72 it
    // is 6 logical pixels wide. A kind with no case below leaves the pixmap transparent.
    QPen pen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (kind) {
    case IconKind::search:
    case IconKind::searchOff:
        // Lens and handle; searchOff adds a diagonal stroke across both.
        p.drawEllipse(QRectF(4, 4, 12, 12));
        p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
        if (kind == IconKind::searchOff)
            p.drawLine(QPointF(3, 3), QPointF(21, 21));
        break;
    case IconKind::clear:
        // Two diagonals that cross at the grid centre (12, 12).
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    case IconKind::dropDown:
        // A solid triangle pointing down, unlike the open chevron of expandMore.
        fillTriangle(p, color, {QPointF(7, 10), QPointF(17, 10), QPointF(12, 15)});
        break;
    case IconKind::expandMore:
        p.drawPolyline(QPolygonF({QPointF(7, 10), QPointF(12, 15), QPointF(17, 10)}));
        break;
    case IconKind::expandLess:
        // The mirror of expandMore: the middle point lies above the two ends.
        p.drawPolyline(QPolygonF({QPointF(7, 14), QPointF(12, 9), QPointF(17, 14)}));
        break;
    case IconKind::errorOutline:
        // The circle and stem are stroked; the dot is filled with the pen off, so it keeps its
        // 1.3-unit radius without an outline.
        p.drawEllipse(QRectF(3, 3, 18, 18));
        p.drawLine(QPointF(12, 7.5), QPointF(12, 13));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 16.5), 1.3, 1.3);
        break;
    case IconKind::info:
        // The same shapes as errorOutline turned over, with the dot above the stem.
        p.drawEllipse(QRectF(3, 3, 18, 18));
        p.drawLine(QPointF(12, 11), QPointF(12, 16.5));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 7.5), 1.3, 1.3);
        break;
    case IconKind::refresh:
        // Angles are in sixteenths of a degree, counted counter-clockwise from three o'clock. The
        // arc starts at 60° and runs 290° to 350°, leaving a 70° gap at the upper right where the
        // arrowhead triangle sits.
        p.drawArc(QRectF(5, 5, 14, 14), 60 * 16, 290 * 16);
        fillTriangle(p, color, {QPointF(13.5, 2.5), QPointF(19, 5.5), QPointF(13.5, 9)});
        break;
    case IconKind::block:
        p.drawEllipse(QRectF(3, 3, 18, 18));
        // The bar runs from upper left to lower right inside the circle.
        p.drawLine(QPointF(6.5, 6.5), QPointF(17.5, 17.5));
        break;
    case IconKind::people:
        p.drawEllipse(QRectF(5, 4, 7, 7));
        // A span of 180*16 starting at 0 is the upper half of the ellipse, an arc over the
        // shoulders; the rectangle's lower half, which reaches past the grid edge, is never drawn.
        p.drawArc(QRectF(2, 13, 13, 12), 0, 180 * 16);
        p.drawEllipse(QRectF(14, 5, 5, 5));
        p.drawArc(QRectF(14, 12, 8, 10), 0, 180 * 16);
        break;
    case IconKind::inbox:
        p.drawRoundedRect(QRectF(3, 4, 18, 16), 2, 2);
        // The tray's rim: flat at height 13 on both sides, dipping to 16 in the middle.
        p.drawPolyline(QPolygonF({QPointF(3, 13), QPointF(8, 13), QPointF(10, 16), QPointF(14, 16),
                                  QPointF(16, 13), QPointF(21, 13)}));
        break;
    case IconKind::phone:
    case IconKind::callReceived:
    case IconKind::callMissed: {
        // One closed outline of the handset, shared by the three phone kinds.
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
        if (kind == IconKind::phone) {
            p.drawPath(handset);
            break;
        }
        // The handset smaller in the lower left, the arrow in the upper right.
        p.save();
        // Scaling after translating maps (x, y) to (0.8x, 0.8y + 4), so the corner at (20.5, 18)
        // lands at (16.4, 18.4). The pen shrinks with it to 1.6 units until restore.
        p.translate(0, 4);
        p.scale(0.8, 0.8);
        p.drawPath(handset);
        p.restore();
        if (kind == IconKind::callReceived) {
            // An arrow from the upper right corner inward, with its head cornered at (14, 10).
            p.drawLine(QPointF(21, 3), QPointF(14, 10));
            p.drawPolyline(QPolygonF({QPointF(14, 5), QPointF(14, 10), QPointF(19, 10)}));
        } else {
            // A V dipping to (16.5, 8.5), with an arrowhead cornered at its left end (12, 4).
            p.drawPolyline(QPolygonF({QPointF(12, 4), QPointF(16.5, 8.5), QPointF(21, 4)}));
            p.drawPolyline(QPolygonF({QPointF(12, 7.5), QPointF(12, 4), QPointF(15.5, 4)}));
        }
        break;
    }
    case IconKind::message: {
        QPainterPath bubble;
        // The bubble's rounded body, followed by a tail under its left side and two text lines.
        bubble.addRoundedRect(QRectF(3, 4, 18, 13), 2.5, 2.5);
        p.drawPath(bubble);
        p.drawPolyline(QPolygonF({QPointF(7, 17), QPointF(6, 21), QPointF(11, 17)}));
        p.drawLine(QPointF(7, 9), QPointF(17, 9));
        p.drawLine(QPointF(7, 12.5), QPointF(14, 12.5));
        break;
    }
    case IconKind::email:
        p.drawRoundedRect(QRectF(3, 5, 18, 14), 1.5, 1.5);
        // The flap runs from near the top corners down to a point at the centre.
        p.drawPolyline(QPolygonF({QPointF(3.5, 6), QPointF(12, 12.5), QPointF(20.5, 6)}));
        break;
    case IconKind::person:
        p.drawEllipse(QRectF(8, 3, 8, 8));
        p.drawArc(QRectF(4, 13, 16, 14), 0, 180 * 16);
        break;
    case IconKind::personOff:
        p.drawEllipse(QRectF(8, 3, 8, 8));
        p.drawArc(QRectF(4, 13, 16, 14), 0, 180 * 16);
        // The same figure as person, struck through from corner to corner.
        p.drawLine(QPointF(3, 3), QPointF(21, 21));
        break;
    case IconKind::personCheck:
        p.drawEllipse(QRectF(5, 3, 8, 8));
        p.drawArc(QRectF(1, 13, 16, 14), 0, 180 * 16);
        // The figure is shifted left to make room for a tick on its right.
        p.drawPolyline(QPolygonF({QPointF(15, 9), QPointF(17.5, 11.5), QPointF(22, 6)}));
        break;
    case IconKind::assignment:
        // A board, the clip on its top edge, and a small figure drawn on the board.
        p.drawRoundedRect(QRectF(4.5, 4, 15, 18), 2, 2);
        p.drawRoundedRect(QRectF(9, 2.5, 6, 3), 1, 1);
        p.drawEllipse(QRectF(10, 8.5, 4, 4));
        p.drawArc(QRectF(8, 14, 8, 7), 0, 180 * 16);
        break;
    case IconKind::personAdd:
        p.drawEllipse(QRectF(6, 3, 8, 8));
        p.drawArc(QRectF(2, 13, 16, 14), 0, 180 * 16);
        // A plus sign centred on (19, 8), beside the figure.
        p.drawLine(QPointF(19, 5), QPointF(19, 11));
        p.drawLine(QPointF(16, 8), QPointF(22, 8));
        break;
    case IconKind::filter:
    case IconKind::filterFilled: {
        // Funnel outline: a wide rim at height 5, narrowing to a stem at 12.5 that ends slanted at
        // the bottom.
        const QPolygonF funnel({QPointF(3.5, 5), QPointF(20.5, 5), QPointF(14, 12.5), QPointF(14, 19),
                                QPointF(10, 21), QPointF(10, 12.5)});
        // Only filterFilled sets a brush, so the same polygon is drawn solid instead of as an
        // outline.
        if (kind == IconKind::filterFilled)
            p.setBrush(color);
        p.drawPolygon(funnel);
        break;
    }
    case IconKind::removeCircle:
        p.drawEllipse(QRectF(3, 3, 18, 18));
        // A minus bar across the circle's middle.
        p.drawLine(QPointF(7.5, 12), QPointF(16.5, 12));
        break;
    case IconKind::download:
        // A shaft ending in a downward arrowhead, above a base line.
        p.drawLine(QPointF(12, 3.5), QPointF(12, 15));
        p.drawPolyline(QPolygonF({QPointF(7, 10.5), QPointF(12, 15.5), QPointF(17, 10.5)}));
        p.drawLine(QPointF(5, 20), QPointF(19, 20));
        break;
    case IconKind::warning:
        // A triangle holding a stem and a filled dot, made the same way as in errorOutline.
        p.drawPolygon(QPolygonF({QPointF(12, 3), QPointF(22, 20.5), QPointF(2, 20.5)}));
        p.drawLine(QPointF(12, 9), QPointF(12, 14));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 17.3), 1.2, 1.2);
        break;
    case IconKind::edit:
        // The pencil's body as one polygon, with its tip at (4, 20); the line that follows crosses
        // it near the upper end.
        p.drawPolygon(QPolygonF({QPointF(4, 20), QPointF(5, 15.5), QPointF(15.5, 5), QPointF(19, 8.5),
                                 QPointF(8.5, 19)}));
        p.drawLine(QPointF(13.5, 7), QPointF(17, 10.5));
        break;
    case IconKind::menu:
        // Three equal bars, 5 units apart.
        p.drawLine(QPointF(4, 7), QPointF(20, 7));
        p.drawLine(QPointF(4, 12), QPointF(20, 12));
        p.drawLine(QPointF(4, 17), QPointF(20, 17));
        break;
    case IconKind::star: {
        QPolygonF star;
        // Ten points alternate between the outer radius 9.5 and the inner radius 4.0, 36° apart,
        // starting straight up: i = 0 gives the top tip (12, 3), around a centre set slightly low
        // at (12, 12.5).
        for (int i = 0; i < 10; ++i) {
            const double r = i % 2 == 0 ? 9.5 : 4.0;
            const double a = -M_PI / 2 + i * M_PI / 5;
            star << QPointF(12 + r * std::cos(a), 12.5 + r * std::sin(a));
        }
        p.drawPolygon(star);
        break;
    }
    case IconKind::cake:
        // The cake body with a layer line, then a candle and a small flame arc on top.
        p.drawRoundedRect(QRectF(4, 12, 16, 8), 1.5, 1.5);
        p.drawLine(QPointF(4, 15.5), QPointF(20, 15.5));
        p.drawLine(QPointF(12, 7), QPointF(12, 12));
        p.drawArc(QRectF(10.5, 3, 3, 4), 0, 180 * 16);
        break;
    case IconKind::settings:
        p.drawEllipse(QPointF(12, 12), 3, 3);
        // Eight spokes 45° apart, each reaching from radius 6 out to radius 9, around rings of
        // radius 3 and 6.
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            p.drawLine(QPointF(12 + 6 * std::cos(a), 12 + 6 * std::sin(a)),
                       QPointF(12 + 9 * std::cos(a), 12 + 9 * std::sin(a)));
        }
        p.drawEllipse(QPointF(12, 12), 6, 6);
        break;
    case IconKind::badge:
        // A card with a portrait circle, a line under it and two text lines on its right.
        p.drawRoundedRect(QRectF(3, 5, 18, 14), 2, 2);
        p.drawEllipse(QRectF(6, 8, 5, 5));
        p.drawLine(QPointF(6, 16), QPointF(11, 16));
        p.drawLine(QPointF(13.5, 9.5), QPointF(18, 9.5));
        p.drawLine(QPointF(13.5, 13), QPointF(18, 13));
        break;
    case IconKind::calendar:
        p.drawRoundedRect(QRectF(3.5, 5, 17, 15.5), 2, 2);
        p.drawLine(QPointF(3.5, 9.5), QPointF(20.5, 9.5));
        p.drawLine(QPointF(8, 3), QPointF(8, 6.5));
        p.drawLine(QPointF(16, 3), QPointF(16, 6.5));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        // A 2-by-3 grid of filled squares, 4 units apart; with the pen off, each stays 2.2 units
        // wide.
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col)
                p.drawRect(QRectF(6.5 + col * 4, 12 + row * 4, 2.2, 2.2));
        break;
    case IconKind::check:
        // One open tick, with its short stroke on the left.
        p.drawPolyline(QPolygonF({QPointF(5, 12.5), QPointF(10, 17.5), QPointF(19.5, 7)}));
        break;
    case IconKind::chevronRight:
        p.drawPolyline(QPolygonF({QPointF(10, 6.5), QPointF(15.5, 12), QPointF(10, 17.5)}));
        break;
    case IconKind::dragHandle:
        // Two bars, 5 units apart.
        p.drawLine(QPointF(5, 9.5), QPointF(19, 9.5));
        p.drawLine(QPointF(5, 14.5), QPointF(19, 14.5));
        break;
    case IconKind::visibility:
    case IconKind::visibilityOff: {
        QPainterPath eye;
        // Two quadratic curves meet at the eye's corners (2.5, 12) and (21.5, 12); their control
        // points above and below set the eye's height.
        eye.moveTo(2.5, 12);
        eye.quadTo(12, 2, 21.5, 12);
        eye.quadTo(12, 22, 2.5, 12);
        p.drawPath(eye);
        p.drawEllipse(QPointF(12, 12), 3, 3);
        // The strike-through for visibilityOff, slightly inset from the corners.
        if (kind == IconKind::visibilityOff)
            p.drawLine(QPointF(4, 3.5), QPointF(20, 20.5));
        break;
    }
    case IconKind::tune:
        // Three sliders 6 units apart; the middle knob sits at x = 15 and the others at 9. Each
        // knob is filled and also stroked with the pen.
        for (int i = 0; i < 3; ++i) {
            const double y = 6 + i * 6;
            const double knob = i == 1 ? 15 : 9;
            p.drawLine(QPointF(3.5, y), QPointF(20.5, y));
            p.setBrush(color);
            p.drawEllipse(QPointF(knob, y), 2.2, 2.2);
            p.setBrush(Qt::NoBrush);
        }
        break;
    case IconKind::ballot:
        // A box, the slot line on its top, and a paper standing in the slot with a tick on it.
        p.drawRect(QRectF(3.5, 12, 17, 8.5));
        p.drawLine(QPointF(7, 12), QPointF(17, 12));
        p.drawPolygon(QPolygonF({QPointF(8, 3.5), QPointF(15, 3.5), QPointF(15, 12), QPointF(8, 12)}));
        p.drawPolyline(QPolygonF({QPointF(9.5, 8), QPointF(11, 9.8), QPointF(13.8, 6)}));
        break;
    case IconKind::elderly:
        // The head, then the body and legs, and an arm reaching to a stick, drawn as polylines.
        p.drawEllipse(QRectF(8, 2.5, 4.5, 4.5));
        p.drawPolyline(QPolygonF({QPointF(10, 8.5), QPointF(8.5, 14), QPointF(7, 21)}));
        p.drawPolyline(QPolygonF({QPointF(8.5, 14), QPointF(11, 16.5), QPointF(11.5, 21)}));
        p.drawPolyline(QPolygonF({QPointF(9.8, 9.5), QPointF(13.5, 12), QPointF(16, 12)}));
        p.drawLine(QPointF(16, 12), QPointF(17.5, 21));
        break;
    case IconKind::publicBuilding:
        // A pediment, four columns at x = 6, 10, 14 and 18, and a base line.
        p.drawPolygon(QPolygonF({QPointF(12, 3), QPointF(21, 8), QPointF(3, 8)}));
        for (double x : {6.0, 10.0, 14.0, 18.0})
            p.drawLine(QPointF(x, 10.5), QPointF(x, 17));
        p.drawLine(QPointF(3, 20), QPointF(21, 20));
        break;
    case IconKind::female:
        // A circle with a cross below it.
        p.drawEllipse(QPointF(12, 9), 5.5, 5.5);
        p.drawLine(QPointF(12, 14.5), QPointF(12, 21.5));
        p.drawLine(QPointF(8.5, 18), QPointF(15.5, 18));
        break;
    case IconKind::schoolCap:
        // The cap's board as a rhombus, the band under it and a tassel hanging from the right
        // corner.
        p.drawPolygon(QPolygonF({QPointF(12, 4), QPointF(22, 9), QPointF(12, 14), QPointF(2, 9)}));
        p.drawPolyline(QPolygonF({QPointF(6, 11), QPointF(6, 16), QPointF(12, 19), QPointF(18, 16),
                                  QPointF(18, 11)}));
        p.drawLine(QPointF(22, 9), QPointF(22, 15));
        break;
    case IconKind::accessibility:
        // A head, outstretched arms, a body and two legs.
        p.drawEllipse(QRectF(10, 2, 4, 4));
        p.drawLine(QPointF(4, 8.5), QPointF(20, 8.5));
        p.drawLine(QPointF(12, 8.5), QPointF(12, 14));
        p.drawPolyline(QPolygonF({QPointF(8, 21), QPointF(12, 14), QPointF(16, 21)}));
        break;
    case IconKind::storage:
        // Three stacked drives 6 units apart. Each light sits at 6 + 6i, which is the drive's top
        // 3.5 + 6i plus half its height of 5, so it is centred vertically.
        for (int i = 0; i < 3; ++i)
            p.drawRoundedRect(QRectF(4, 3.5 + i * 6, 16, 5), 1.5, 1.5);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(7.5, 6 + i * 6), 1, 1);
        break;
    case IconKind::swap:
        // One arrow pointing right along y = 8, and one pointing left along y = 16.
        p.drawLine(QPointF(4, 8), QPointF(19, 8));
        p.drawPolyline(QPolygonF({QPointF(15.5, 4.5), QPointF(19, 8), QPointF(15.5, 11.5)}));
        p.drawLine(QPointF(20, 16), QPointF(5, 16));
        p.drawPolyline(QPolygonF({QPointF(8.5, 12.5), QPointF(5, 16), QPointF(8.5, 19.5)}));
        break;
    case IconKind::book:
        // The spine down the middle, and both open pages as one outline.
        p.drawPolyline(QPolygonF({QPointF(12, 6), QPointF(12, 20)}));
        p.drawPolygon(QPolygonF({QPointF(12, 6), QPointF(7, 4), QPointF(3, 4.5), QPointF(3, 18.5),
                                 QPointF(7, 18), QPointF(12, 20), QPointF(17, 18), QPointF(21, 18.5),
                                 QPointF(21, 4.5), QPointF(17, 4)}));
        break;
    case IconKind::trash:
        // The lid line, its handle, the tapering bin and two grooves.
        p.drawLine(QPointF(4, 6.5), QPointF(20, 6.5));
        p.drawPolyline(QPolygonF({QPointF(9, 6.5), QPointF(9.5, 3.5), QPointF(14.5, 3.5), QPointF(15, 6.5)}));
        p.drawPolygon(QPolygonF({QPointF(6, 6.5), QPointF(18, 6.5), QPointF(17, 20.5), QPointF(7, 20.5)}));
        p.drawLine(QPointF(10, 10), QPointF(10, 17));
        p.drawLine(QPointF(14, 10), QPointF(14, 17));
        break;
    case IconKind::upload:
        // An upward arrow over an open tray.
        p.drawLine(QPointF(12, 15.5), QPointF(12, 4));
        p.drawPolyline(QPolygonF({QPointF(7, 8.5), QPointF(12, 3.5), QPointF(17, 8.5)}));
        p.drawPolyline(QPolygonF({QPointF(4, 15), QPointF(4, 20), QPointF(20, 20), QPointF(20, 15)}));
        break;
    case IconKind::table:
        // A frame with two row lines and one column line at x = 9.5.
        p.drawRoundedRect(QRectF(3.5, 4.5, 17, 15), 1.5, 1.5);
        p.drawLine(QPointF(3.5, 9.5), QPointF(20.5, 9.5));
        p.drawLine(QPointF(3.5, 14.5), QPointF(20.5, 14.5));
        p.drawLine(QPointF(9.5, 4.5), QPointF(9.5, 19.5));
        break;
    case IconKind::exitDoor:
        // A door frame open on the right, with an arrow pointing out through its open side.
        p.drawPolyline(QPolygonF({QPointF(13, 4), QPointF(5, 4), QPointF(5, 20), QPointF(13, 20)}));
        p.drawLine(QPointF(10, 12), QPointF(21, 12));
        p.drawPolyline(QPolygonF({QPointF(17.5, 8.5), QPointF(21, 12), QPointF(17.5, 15.5)}));
        break;
    case IconKind::checklist:
        // A board, its clip, and a tick on the board.
        p.drawRoundedRect(QRectF(5, 4.5, 14, 17), 1.5, 1.5);
        p.drawRect(QRectF(9, 3, 6, 3));
        p.drawPolyline(QPolygonF({QPointF(8.5, 13.5), QPointF(11, 16), QPointF(15.5, 10.5)}));
        break;
    case IconKind::flag:
        // The pole, then the pennant with a notch cut into its free edge at (15.5, 8.5).
        p.drawLine(QPointF(5.5, 3), QPointF(5.5, 21));
        p.drawPolygon(QPolygonF({QPointF(5.5, 4), QPointF(19, 4), QPointF(15.5, 8.5), QPointF(19, 13),
                                 QPointF(5.5, 13)}));
        break;
    case IconKind::shield:
        // The shield's outline, with a tick inside it.
        p.drawPolygon(QPolygonF({QPointF(12, 2.5), QPointF(20, 5.5), QPointF(20, 11), QPointF(17, 17.5),
                                 QPointF(12, 21.5), QPointF(7, 17.5), QPointF(4, 11), QPointF(4, 5.5)}));
        p.drawPolyline(QPolygonF({QPointF(8.5, 12), QPointF(11, 14.5), QPointF(15.5, 9.5)}));
        break;
    case IconKind::history:
        // A negative span runs clockwise: from 200° round 310° to 250°, leaving a 50° gap at the
        // lower left. The arrowhead sits at the arc's start, and the clock hands meet at the
        // centre.
        p.drawArc(QRectF(3.5, 3.5, 17, 17), 200 * 16, -310 * 16);
        fillTriangle(p, color, {QPointF(1.5, 9.5), QPointF(6.5, 10.5), QPointF(3.5, 14.5)});
        p.drawPolyline(QPolygonF({QPointF(12, 7.5), QPointF(12, 12), QPointF(15.5, 14)}));
        break;
    case IconKind::copy:
        // The front sheet in full, and only the visible edges of the sheet behind it.
        p.drawRoundedRect(QRectF(8.5, 7.5, 11.5, 13.5), 1.5, 1.5);
        p.drawPolyline(QPolygonF({QPointF(5, 16.5), QPointF(5, 4.5), QPointF(15, 4.5)}));
        break;
    case IconKind::arrowUp:
        // A shaft with its arrowhead at the top; arrowDown below is the same shape flipped.
        p.drawLine(QPointF(12, 20), QPointF(12, 4.5));
        p.drawPolyline(QPolygonF({QPointF(6, 10.5), QPointF(12, 4.5), QPointF(18, 10.5)}));
        break;
    case IconKind::arrowDown:
        p.drawLine(QPointF(12, 4), QPointF(12, 19.5));
        p.drawPolyline(QPolygonF({QPointF(6, 13.5), QPointF(12, 19.5), QPointF(18, 13.5)}));
        break;
    case IconKind::arrowForward:
        p.drawLine(QPointF(4, 12), QPointF(19.5, 12));
        p.drawPolyline(QPolygonF({QPointF(13.5, 6), QPointF(19.5, 12), QPointF(13.5, 18)}));
        break;
    case IconKind::editOff:
        p.drawPolygon(QPolygonF({QPointF(4, 20), QPointF(5, 15.5), QPointF(15.5, 5), QPointF(19, 8.5),
                                 QPointF(8.5, 19)}));
        // The pencil outline of edit without its cross line, struck through from corner to corner.
        p.drawLine(QPointF(3, 3), QPointF(21, 21));
        break;
    case IconKind::add:
        // A plus sign, 14 units across.
        p.drawLine(QPointF(12, 5), QPointF(12, 19));
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        break;
    case IconKind::save:
        // A disk with its top right corner cut off, then the shutter and a centre circle.
        p.drawPolygon(QPolygonF({QPointF(4, 4), QPointF(17, 4), QPointF(20, 7), QPointF(20, 20), QPointF(4, 20)}));
        p.drawRect(QRectF(8, 4, 7, 5));
        p.drawEllipse(QPointF(12, 14.5), 2.5, 2.5);
        break;
    case IconKind::note:
        // A sheet with three text lines; the last one is shorter.
        p.drawRoundedRect(QRectF(5, 3, 14, 18), 1.5, 1.5);
        p.drawLine(QPointF(8.5, 8.5), QPointF(15.5, 8.5));
        p.drawLine(QPointF(8.5, 12.5), QPointF(15.5, 12.5));
        p.drawLine(QPointF(8.5, 16.5), QPointF(13, 16.5));
        break;
    case IconKind::work:
        // The case, the handle above it and a seam across the middle.
        p.drawRoundedRect(QRectF(3, 7.5, 18, 12.5), 1.5, 1.5);
        p.drawPolyline(QPolygonF({QPointF(9, 7.5), QPointF(9, 4.5), QPointF(15, 4.5), QPointF(15, 7.5)}));
        p.drawLine(QPointF(3, 12.5), QPointF(21, 12.5));
        break;
    case IconKind::lock:
        // The body, then the shackle arc, which ends at height 9, the centre line of its
        // rectangle; the two legs bridge from there down to the body at 10.5.
        p.drawRoundedRect(QRectF(5, 10.5, 14, 10), 1.5, 1.5);
        p.drawArc(QRectF(8, 4, 8, 10), 0, 180 * 16);
        p.drawLine(QPointF(8, 9), QPointF(8, 10.5));
        p.drawLine(QPointF(16, 9), QPointF(16, 10.5));
        break;
    case IconKind::document:
        // A page with its upper right corner folded. The outline skips the corner, and the fold is
        // drawn as its own polyline.
        p.drawPolygon(QPolygonF({QPointF(5.5, 2.5), QPointF(14, 2.5), QPointF(18.5, 7), QPointF(18.5, 21.5),
                                 QPointF(5.5, 21.5)}));
        p.drawPolyline(QPolygonF({QPointF(14, 2.5), QPointF(14, 7), QPointF(18.5, 7)}));
        p.drawLine(QPointF(8.5, 12), QPointF(15.5, 12));
        p.drawLine(QPointF(8.5, 15), QPointF(15.5, 15));
        p.drawLine(QPointF(8.5, 18), QPointF(13, 18));
        break;
    }
}

} // namespace

namespace {

QPixmap drawn(IconKind kind, const QColor& color, int size, qreal devicePixelRatio)
{
    // The physical size is size times the ratio, so 72 at 2.0 gives 144 by 144 pixels. Setting the
    // ratio lets the painter work in logical units.
    QPixmap pm(QSize(size, size) * devicePixelRatio);
    pm.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap's contents are undefined, so it is cleared first.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Maps the 24-unit grid onto the logical size: at 72, the factor is 72 / 24 = 3, and the grid
    // point (12, 12) lands at (36, 36).
    p.scale(size / 24.0, size / 24.0);
    draw(p, kind, color);
    return pm;
}

// What tells one drawn symbol from another.
struct SymbolKey {
    IconKind kind;
    // The colour is kept as its 32-bit ARGB value, which compares and hashes as a plain integer.
    QRgb color;
    int size;
    qreal devicePixelRatio;
    // The defaulted comparison checks all four fields; QCache needs it along with qHash.
    bool operator==(const SymbolKey&) const = default;
};

size_t qHash(const SymbolKey& key, size_t seed = 0)
{
    // Combines the same fields that operator== compares, so equal keys hash alike.
    return qHashMulti(seed, int(key.kind), key.color, key.size, key.devicePixelRatio);
}

} // namespace

QPixmap pixmap(IconKind kind, const QColor& color, int size, qreal devicePixelRatio)
{
    // The same few symbols in the same colours are asked for again and again (every
    // entry of a long card paints its buttons), so each is drawn once. Pixmaps belong
    // to the window's thread; elsewhere the symbol is drawn anew.
    const QCoreApplication* app = QCoreApplication::instance();
    // Without an application object, or when called off its thread, the symbol is drawn without
    // the cache.
    if (!app || QThread::currentThread() != app->thread())
        return drawn(kind, color, size, devicePixelRatio);
    // The lambda runs once, on first use: it creates the cache and registers the routine that
    // clears it.
    static QCache<SymbolKey, QPixmap>& symbols = [] () -> QCache<SymbolKey, QPixmap>& {
        // 512 is the cache's total cost. Each insert below uses the default cost of 1, so it holds
        // up to 512 symbols and drops the least recently used beyond that.
        static QCache<SymbolKey, QPixmap> cache(512);
        // Let go while the application still exists, as pixmaps must be.
        qAddPostRoutine([] { cache.clear(); });
        return cache;
    }();
    const SymbolKey key{kind, color.rgba(), size, devicePixelRatio};
    // The pointer belongs to the cache; the pixmap is returned by value.
    if (const QPixmap* known = symbols.object(key))
        return *known;
    QPixmap fresh = drawn(kind, color, size, devicePixelRatio);
    // The cache takes ownership of the heap copy and deletes it when it is evicted; the caller
    // gets its own value.
    symbols.insert(key, new QPixmap(fresh));
    return fresh;
}

QIcon icon(IconKind kind, const QColor& color, int size)
{
    QIcon result;
    // Both ratios go into the icon, so QIcon can pick the sharper one on high-density screens.
    result.addPixmap(pixmap(kind, color, size, 1.0));
    result.addPixmap(pixmap(kind, color, size, 2.0));
    return result;
}

QPixmap tinted(const QIcon& source, const QColor& color, int size, qreal devicePixelRatio)
{
    // Drawn at the requested size and ratio. An icon with no usable image gives a null pixmap,
    // which is returned unchanged.
    QPixmap pm = source.pixmap(QSize(size, size), devicePixelRatio);
    if (pm.isNull())
        return pm;
    QPainter p(&pm);
    // SourceIn keeps each pixel's alpha and replaces its colour, so the shape and its antialiased
    // edges stay while every pixel takes `color` at its own coverage.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(pm.rect(), color);
    return pm;
}

} // namespace tavrel::icons
