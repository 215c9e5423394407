/*
 * Finds widgets in a window that are drawn with too little contrast, and offers pixel counts for
 * comparing pictures. poorContrast grabs the window once as an RGB32 picture and gives each
 * visible child widget, with that picture, to three checks: text of labels and buttons, outlines
 * of fields, indicators and buttons, and scroll-bar handles. Each check maps the widget's
 * rectangle into window coordinates with mapTo, measures with contrastRatio and returns a
 * description only when the ratio is under its floor. differingShare, pixelsOfHue and
 * pixelsNearHue stand apart and count changed or coloured pixels.
 */
#include "contrast/drawn_contrast.h"

#include "core/theme/app_theme.h"
#include "support/screen_test.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <map>
#include <optional>

namespace tavrel::testing {

namespace {

// Least ratio for ordinary text; text that unreadableText judges large needs only
// kDrawnLargeFloor.
constexpr double kDrawnFloor = 4.0;
constexpr double kDrawnLargeFloor = 3.0;
// Marks that are no text: indicators and outlines.
constexpr double kOutlineFloor = 3.0;

// Only a strictly greater count replaces the pick, so on a tie the colour first in map order wins;
// an empty map gives 0.
QRgb mostFrequent(const std::map<QRgb, int>& counts)
{
    QRgb found = 0;
    int most = -1;
    for (const auto& [colour, n] : counts)
        if (n > most) {
            most = n;
            found = colour;
        }
    return found;
}

// The background is taken to be the commonest colour in the visible area, and the text is
// whichever colour contrasts most with it. Only QLabel and QAbstractButton text is checked, and
// whitespace-only text is skipped.
std::optional<QString> unreadableText(QWidget* widget, QWidget& window, const QImage& image)
{
    QString text;
    if (auto* label = qobject_cast<QLabel*>(widget))
        text = label->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        text = button->text();
    if (text.trimmed().isEmpty())
        return std::nullopt;
    // The visible region is in the widget's own coordinates; shifting it by the widget's place in
    // the window puts it on the picture, and the intersection keeps every pixel read inside it.
    const QRect area = widget->visibleRegion().boundingRect().translated(widget->mapTo(&window, QPoint()))
                           .intersected(image.rect());
    if (area.width() < 4 || area.height() < 4)
        return std::nullopt;
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    const QRgb background = mostFrequent(counts);
    // Starting at 1.0, a colour's ratio with itself, makes a one-colour area end at 1.0 and be
    // passed over below.
    double best = 1.0;
    for (const auto& [colour, n] : counts)
        if (n >= 3)
            best = std::max(best, contrastRatio(QColor(colour), QColor(background)));
    if (best <= 1.0)
        return std::nullopt; // clipped away: nothing of the text is drawn
    const QFont font = widget->font();
    // Points are turned into pixels at 96 per inch, so 12 pt gives 16 px.
    const double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
    // Bold 14 pt (18.67 px) counts as large, bold 13 pt (17.33 px) does not.
    const bool large = pixels >= 24 || (font.bold() && pixels >= 18.5);
    if (best >= (large ? kDrawnLargeFloor : kDrawnFloor))
        return std::nullopt;
    // Reports at most 50 characters with whitespace collapsed and the ratio to two places, e.g.
    // "Save (2.85:1)".
    return QStringLiteral("%1 (%2:1)").arg(text.left(50).simplified()).arg(best, 0, 'f', 2);
}

// What of `widget` has to be seen, in its own coordinates: the indicator of a check box
// or radio button, the whole of a field, drop-down or button. Nothing for what has no
// outline of its own.
struct Outlined {
    QRect area;
    // A button may be drawn without any outline or fill.
    bool mayBeBare = false;
};

// Check boxes and radio buttons give the indicator rectangle the style computes, fields give their
// whole rectangle, and push buttons that are not flat and whose "variant" property is not "text"
// give their whole rectangle marked mayBeBare.
std::optional<Outlined> outlinedPart(QWidget* widget)
{
    const auto indicator = [](QAbstractButton* button, QStyle::SubElement element) {
        QStyleOptionButton option;
        // The option carries the button's text, icon and icon size so the style places the
        // indicator as it does for that button.
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        return button->style()->subElementRect(element, &option, button);
    };
    if (auto* box = qobject_cast<QCheckBox*>(widget))
        return Outlined{indicator(box, QStyle::SE_CheckBoxIndicator)};
    if (auto* radio = qobject_cast<QRadioButton*>(widget))
        return Outlined{indicator(radio, QStyle::SE_RadioButtonIndicator)};
    const QWidget* holder = widget->parentWidget();
    // A line edit inside a spin box or combo box is measured through its holder, not on its own.
    const bool partOfAnother = qobject_cast<const QAbstractSpinBox*>(holder) || qobject_cast<const QComboBox*>(holder);
    if ((qobject_cast<QLineEdit*>(widget) && !partOfAnother) || qobject_cast<QAbstractSpinBox*>(widget)
        || qobject_cast<QComboBox*>(widget) || qobject_cast<QTextEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget))
        return Outlined{widget->rect()};
    if (auto* button = qobject_cast<QPushButton*>(widget);
        button && !button->isFlat() && button->property("variant").toString() != QLatin1String("text"))
        return Outlined{widget->rect(), true};
    return std::nullopt;
}

// How far the edge of `area` stands out from what lies just outside it, at the middle
// of each side: the most contrasting pixel of the first four rows inside the edge
// against the most frequent one of the two rows outside. Sides outside the picture
// are left out.
QList<double> sideContrasts(const QImage& image, const QRect& area)
{
    struct Side {
        QPoint middle;
        QPoint inward;
        QPoint along;
    };
    // Each side holds its middle pixel on the edge, a unit step inward and a unit step along the
    // edge; bottom() and right() are the last pixels inside the area.
    const Side sides[] = {{{area.center().x(), area.top()}, {0, 1}, {1, 0}},
                          {{area.center().x(), area.bottom()}, {0, -1}, {1, 0}},
                          {{area.left(), area.center().y()}, {1, 0}, {0, 1}},
                          {{area.right(), area.center().y()}, {-1, 0}, {0, 1}}};
    QList<double> found;
    for (const Side& side : sides) {
        std::map<QRgb, int> outside;
        // Outside samples lie two and three pixels beyond the edge, five along it: up to ten
        // pixels.
        for (int depth = 2; depth <= 3; ++depth)
            for (int step = -2; step <= 2; ++step) {
                const QPoint at = side.middle - side.inward * depth + side.along * step;
                if (image.rect().contains(at))
                    ++outside[image.pixel(at)];
            }
        // A side whose outside lies wholly off the picture is dropped, so fewer than four ratios
        // may come back.
        if (outside.empty())
            continue;
        const QColor background(mostFrequent(outside));
        double best = 1.0;
        // Inside samples are the edge row and three rows inward, three along it: up to twelve
        // pixels.
        for (int depth = 0; depth <= 3; ++depth)
            for (int step = -1; step <= 1; ++step) {
                const QPoint at = side.middle + side.inward * depth + side.along * step;
                if (image.rect().contains(at))
                    best = std::max(best, contrastRatio(image.pixelColor(at), background));
            }
        found << best;
    }
    return found;
}

// Reports a control whose weakest measured side contrasts less than kOutlineFloor with what lies
// outside it, naming it by button text when there is some, else by objectName.
std::optional<QString> faintOutline(QWidget* widget, QWidget& window, const QImage& image)
{
    // Controls that cannot be used need not stand out.
    if (!widget->isEnabled())
        return std::nullopt;
    const std::optional<Outlined> part = outlinedPart(widget);
    if (!part || part->area.width() < 6 || part->area.height() < 6)
        return std::nullopt;
    // Only what is drawn whole: a control half scrolled away is measured where it shows.
    if (!widget->visibleRegion().boundingRect().contains(part->area))
        return std::nullopt;
    const QList<double> sides = sideContrasts(image, part->area.translated(widget->mapTo(&window, QPoint())));
    if (sides.isEmpty())
        return std::nullopt;
    const double weakest = *std::min_element(sides.begin(), sides.end());
    const double strongest = *std::max_element(sides.begin(), sides.end());
    // A button that may be bare passes when every side is under 1.05, as if nothing were drawn;
    // sides of 1.5, 1.0, 1.0, 1.0 are reported at 1.00:1, and sides of 3.2, 3.1, 2.9, 3.4 are
    // reported at 2.90:1.
    if (weakest >= kOutlineFloor || (part->mayBeBare && strongest < 1.05))
        return std::nullopt;
    QString name = widget->objectName();
    if (auto* button = qobject_cast<QAbstractButton*>(widget); button && !button->text().isEmpty())
        name = button->text().left(40).simplified();
    return QStringLiteral("%1 \"%2\" outline (%3:1)")
        .arg(QString::fromLatin1(widget->metaObject()->className()), name)
        .arg(weakest, 0, 'f', 2);
}

// Only enabled scroll bars are measured; the report names the bar by its parent's objectName.
std::optional<QString> faintScrollHandle(QWidget* widget, QWidget& window, const QImage& image)
{
    auto* bar = qobject_cast<QScrollBar*>(widget);
    if (!bar || !bar->isEnabled())
        return std::nullopt;
    const std::optional<double> contrast = scrollHandleContrast(*bar, window, image);
    if (!contrast || *contrast >= kOutlineFloor)
        return std::nullopt;
    return QStringLiteral("QScrollBar \"%1\" handle (%2:1)")
        .arg(bar->parentWidget() ? bar->parentWidget()->objectName() : QString())
        .arg(*contrast, 0, 'f', 2);
}

} // namespace

// Compares the colour at the handle's centre with the commonest colour on the groove's middle line
// outside the handle. Gives nothing when the bar is hidden, its range is empty, its handle is not
// wholly visible, the handle's centre is off the picture or no track pixel remains.
std::optional<double> scrollHandleContrast(QScrollBar& bar, QWidget& window, const QImage& image)
{
    if (!bar.isVisible() || bar.maximum() <= bar.minimum())
        return std::nullopt;
    // The option the bar draws itself with.
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.subControls = QStyle::SC_All;
    // No sub-control is marked active, so the style is asked for the geometry of a bar at rest.
    option.activeSubControls = QStyle::SC_None;
    option.orientation = bar.orientation();
    if (bar.orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    option.upsideDown = bar.invertedAppearance();
    const QPoint origin = bar.mapTo(&window, QPoint());
    // The handle is checked against the visible region before translating, as both are in the
    // bar's own coordinates.
    const QRect ownHandle = bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
    // Only a bar drawn whole.
    if (!bar.visibleRegion().boundingRect().contains(ownHandle))
        return std::nullopt;
    const QRect handle = ownHandle.translated(origin);
    const QRect groove = bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, &bar)
                             .translated(origin);
    if (!image.rect().contains(handle.center()))
        return std::nullopt;
    // Along the middle line of the track, beyond the handle's ends.
    const bool horizontal = bar.orientation() == Qt::Horizontal;
    std::map<QRgb, int> track;
    for (int along = horizontal ? groove.left() : groove.top(); along <= (horizontal ? groove.right() : groove.bottom());
         ++along) {
        const QPoint at = horizontal ? QPoint(along, groove.center().y()) : QPoint(groove.center().x(), along);
        // The handle is grown by two pixels each way so its border pixels are not counted as
        // track.
        if (!handle.adjusted(-2, -2, 2, 2).contains(at) && image.rect().contains(at))
            ++track[image.pixel(at)];
    }
    if (track.empty())
        return std::nullopt;
    return contrastRatio(image.pixelColor(handle.center()), QColor(mostFrequent(track)));
}

// settle runs before the grab so the picture shows the window as it stands after settling. Each
// widget may add up to three entries; an empty list means nothing fell below its floor.
QStringList poorContrast(QWidget& window, state::ProviderContainer& container)
{
    tavrel::testing::settle(container);
    const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QStringList found;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisible())
            continue;
        if (const std::optional<QString> text = unreadableText(widget, window, image))
            found << *text;
        if (const std::optional<QString> outline = faintOutline(widget, window, image))
            found << *outline;
        if (const std::optional<QString> handle = faintScrollHandle(widget, window, image))
            found << *handle;
    }
    return found;
}

// Share of pixels whose RGB32 values differ at all: 250 differing pixels of a 100 by 100 picture
// give 0.025. Pictures of different sizes, or a null first picture, give 1.0.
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

// Counts pixels with HSL saturation above 0.35, lightness strictly between 0.12 and 0.88 and hue
// within hueFrom to hueTo inclusive; bounds outside 0 to 359 only widen the range, since no hue
// lies there.
int pixelsOfHue(const QImage& image, int hueFrom, int hueTo)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.hslSaturationF() > 0.35 && c.lightnessF() > 0.12 && c.lightnessF() < 0.88 && c.hslHue() >= hueFrom
                && c.hslHue() <= hueTo)
                ++count;
        }
    return count;
}

int pixelsNearHue(const QImage& image, const QColor& hue)
{
    // For hue 5 the ranges are -10 to 20 (0 to 20 counted), 350 to 360 and 0 to -340 (empty); for
    // hue 350 they are 335 to 365, 695 to 360 (empty) and 0 to 5. No pixel is counted twice.
    const int degrees = hue.hslHue();
    // The red end of the circle wraps round.
    return pixelsOfHue(image, degrees - 15, degrees + 15) + pixelsOfHue(image, degrees + 345, 360)
           + pixelsOfHue(image, 0, degrees - 345);
}

} // namespace tavrel::testing
