#include "contrast/drawn_contrast.h"

#include "core/theme/app_theme.h"
#include "support/screen_test.h"

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>

#include <map>

namespace tavrel::testing {

namespace {
constexpr double kDrawnFloor = 4.0;
constexpr double kDrawnLargeFloor = 3.0;
} // namespace

QStringList unreadableTexts(QWidget& window, state::ProviderContainer& container)
{
    tavrel::testing::settle(container);
    const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QStringList found;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        QString text;
        if (auto* label = qobject_cast<QLabel*>(widget))
            text = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            text = button->text();
        if (text.trimmed().isEmpty() || !widget->isVisible())
            continue;
        const QRect area = widget->visibleRegion().boundingRect().translated(widget->mapTo(&window, QPoint()))
                               .intersected(image.rect());
        if (area.width() < 4 || area.height() < 4)
            continue;
        std::map<QRgb, int> counts;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                ++counts[image.pixel(x, y)];
        QRgb background = 0;
        int most = -1;
        for (const auto& [colour, n] : counts)
            if (n > most) {
                most = n;
                background = colour;
            }
        double best = 1.0;
        for (const auto& [colour, n] : counts)
            if (n >= 3)
                best = std::max(best, contrastRatio(QColor(colour), QColor(background)));
        if (best <= 1.0)
            continue; // clipped away: nothing of the text is drawn
        const QFont font = widget->font();
        const double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
        const bool large = pixels >= 24 || (font.bold() && pixels >= 18.5);
        if (best < (large ? kDrawnLargeFloor : kDrawnFloor))
            found << QStringLiteral("%1 (%2:1)").arg(text.left(50).simplified()).arg(best, 0, 'f', 2);
    }
    return found;
}


double differingShare(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 1.0;
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    qint64 differing = 0;
    for (int y = 0; y < left.height(); ++y)
        for (int x = 0; x < left.width(); ++x)
            differing += left.pixel(x, y) != right.pixel(x, y) ? 1 : 0;
    return double(differing) / (double(left.width()) * left.height());
}

} // namespace tavrel::testing
