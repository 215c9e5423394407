/*
 * Draws the program's icon from one table of shapes on a 256-unit canvas, in two ways.
 * appIconImage scales a painter so the same coordinates fill any pixel size. appIconSvg writes
 * each shape as an SVG element in canvas units. appIconImages draws one picture for each size of
 * appIconSizes, and appIcon wraps given pictures into a QIcon. Shapes are drawn in table order, so
 * later ones cover earlier ones.
 */
#include "core/widgets/app_icon.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <QString>

namespace tavrel {

namespace {

// Coordinates on a canvas of 256 x 256.
constexpr double kCanvas = 256.0;

// A circle uses x and y as its centre and radius as its radius; it ignores width and height, which
// are zero in the table. A rounded rectangle uses radius for the corners along both axes.
struct IconShape {
    enum class Kind { roundedRect, circle } kind;
    double x, y, width, height, radius; // circle: centre x/y and radius
    QRgb color;
};

// Back to front: the square in the local group's green, two people behind in a light
// green, the one in front in white.
const IconShape kShapes[] = {
    {IconShape::Kind::roundedRect, 16, 16, 224, 224, 48, 0xFF2E7D32},
    {IconShape::Kind::circle, 76, 104, 0, 0, 24, 0xFFA5D6A7},
    {IconShape::Kind::roundedRect, 40, 140, 72, 64, 30, 0xFFA5D6A7},
    {IconShape::Kind::circle, 180, 104, 0, 0, 24, 0xFFA5D6A7},
    {IconShape::Kind::roundedRect, 144, 140, 72, 64, 30, 0xFFA5D6A7},
    {IconShape::Kind::circle, 128, 90, 0, 0, 32, 0xFFFFFFFF},
    {IconShape::Kind::roundedRect, 80, 134, 96, 82, 40, 0xFFFFFFFF},
};

// 'g' with six significant digits prints whole coordinates without a fraction, so 224.0 becomes
// "224".
QString svgNumber(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

const QList<int>& appIconSizes()
{
    static const QList<int> sizes = {16, 22, 24, 32, 48, 64, 128, 256, 512};
    return sizes;
}

QImage appIconImage(int size)
{
    // The transparent fill keeps the area outside the rounded square's corners see-through.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // For size 16 the factor is 16/256 = 0.0625, so the front head's radius 32 becomes 2 pixels
    // and its centre (128, 90) becomes (8, 5.625).
    painter.scale(size / kCanvas, size / kCanvas);
    for (const IconShape& shape : kShapes) {
        painter.setBrush(QColor::fromRgba(shape.color));
        if (shape.kind == IconShape::Kind::circle)
            painter.drawEllipse(QPointF(shape.x, shape.y), shape.radius, shape.radius);
        else
            painter.drawRoundedRect(QRectF(shape.x, shape.y, shape.width, shape.height), shape.radius, shape.radius);
    }
    return image;
}

QByteArray appIconSvg()
{
    QString svg = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
                                 "viewBox=\"0 0 256 256\">\n");
    for (const IconShape& shape : kShapes) {
        // HexRgb gives "#rrggbb" without alpha; every colour in the table has alpha FF, so nothing
        // is lost.
        const QString fill = QColor::fromRgba(shape.color).name(QColor::HexRgb);
        // Only rx is written; SVG uses rx for ry when ry is absent, which matches the painter's
        // equal corner radii.
        if (shape.kind == IconShape::Kind::circle)
            svg += QStringLiteral("  <circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"%4\"/>\n")
                       .arg(svgNumber(shape.x), svgNumber(shape.y), svgNumber(shape.radius), fill);
        else
            svg += QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" fill=\"%6\"/>\n")
                       .arg(svgNumber(shape.x), svgNumber(shape.y), svgNumber(shape.width), svgNumber(shape.height),
                            svgNumber(shape.radius), fill);
    }
    svg += QStringLiteral("</svg>\n");
    return svg.toUtf8();
}

QList<QImage> appIconImages()
{
    QList<QImage> images;
    for (const int size : appIconSizes())
        images << appIconImage(size);
    return images;
}

QIcon appIcon(const QList<QImage>& images)
{
    QIcon icon;
    // Each image goes in at its own size, and QIcon picks among them when a size is asked for.
    for (const QImage& image : images)
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

} // namespace tavrel
