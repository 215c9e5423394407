/*
 * Draws check boxes, radio buttons, button frames, danger menu entries and scroll bars in the
 * theme's colours on top of the Fusion style. ThemeStyle is a proxy around Fusion: drawPrimitive,
 * drawControl and drawComplexControl pick out those elements and pass everything else to Fusion
 * unchanged. Colours come from theme::of for the widget being drawn and from the option's palette,
 * whose Active Highlight marks chosen, focused and default states. Disabled states fall back to
 * the divider and muted-text colours.
 */
#include "core/theme/theme_style.h"

#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>

namespace tavrel {

namespace {

QStyle* fusion()
{
    // A new Fusion instance on each call. The constructor hands it to QProxyStyle as its base
    // style.
    return QStyleFactory::create(QStringLiteral("Fusion"));
}

// `color` laid over `under` at `share` (0 to 1).
QColor mixed(const QColor& color, const QColor& under, double share)
{
    // For example, a share of 0.2 lays 20 % of the colour over under, and the result is opaque.
    QColor wash = color;
    wash.setAlphaF(float(share));
    return composited(wash, under);
}

// One indicator's colours: its ring, its inside, the chosen fill and the mark drawn on that fill.
struct Marks {
    QColor outline;
    QColor fill;
    QColor chosen;
    QColor onChosen;
};

// The colours of a check box's box or a radio button's circle in `option`'s state.
Marks marksOf(const QStyleOption* option, const QWidget* widget)
{
    const ThemeData& look = theme::of(widget);
    const QPalette& palette = option->palette;
    const bool enabled = option->state & QStyle::State_Enabled;
    Marks marks;
    marks.fill = palette.color(QPalette::Base);
    // Chosen colours come from the Active group even in an inactive window, so a ticked box keeps
    // its accent.
    marks.chosen = enabled ? palette.color(QPalette::Active, QPalette::Highlight) : look.divider;
    marks.onChosen = enabled ? palette.color(QPalette::Active, QPalette::HighlightedText) : look.mutedText;
    marks.outline = enabled ? look.outline : look.divider;
    // Only keyboard focus turns the ring to the chosen colour; a mouse click does not.
    if (enabled && (option->state & QStyle::State_HasFocus) && (option->state & QStyle::State_KeyboardFocusChange))
        marks.outline = marks.chosen;
    // While pressed, 20 % of the chosen colour is washed into the fill, whether the indicator is
    // ticked or not.
    if (option->state & QStyle::State_Sunken)
        marks.fill = mixed(marks.chosen, marks.fill, 0.2);
    return marks;
}

// The square in which an indicator is drawn, with room for a two-pixel outline.
QRectF indicatorSquare(const QRect& rect)
{
    // The shorter side keeps the indicator square and centred in a rectangle of any shape.
    const int side = qMin(rect.width(), rect.height());
    QRectF square(0, 0, side, side);
    square.moveCenter(QRectF(rect).center());
    return square;
}

void drawCheckBox(const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    const Marks marks = marksOf(option, widget);
    const QRectF square = indicatorSquare(option->rect);
    const bool ticked = option->state & QStyle::State_On;
    const bool partly = option->state & QStyle::State_NoChange;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    // Ticked and partly ticked states both fill the square; State_NoChange then draws a bar
    // instead of the tick. The pen is 14 % of the side with a 1.6 px floor, so a 16 px box gets
    // 2.24 px.
    if (ticked || partly) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(marks.chosen);
        painter->drawRoundedRect(square, 2.5, 2.5);
        const qreal side = square.width();
        QPen mark(marks.onChosen, qMax(1.6, side * 0.14), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter->setPen(mark);
        painter->setBrush(Qt::NoBrush);
        const QPointF origin = square.topLeft();
        if (partly)
            painter->drawLine(origin + QPointF(side * 0.25, side * 0.5), origin + QPointF(side * 0.75, side * 0.5));
        else
            painter->drawPolyline(QPolygonF({origin + QPointF(side * 0.22, side * 0.52),
                                             origin + QPointF(side * 0.42, side * 0.72),
                                             origin + QPointF(side * 0.78, side * 0.30)}));
    } else {
        // Two pixels wide, on whole pixels.
        painter->setPen(QPen(marks.outline, 2));
        painter->setBrush(marks.fill);
        // The one-pixel inset keeps the 2 px pen, which is centred on the path, inside the square.
        painter->drawRoundedRect(square.adjusted(1, 1, -1, -1), 2, 2);
    }
    painter->restore();
}

void drawRadioButton(const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    const Marks marks = marksOf(option, widget);
    const QRectF square = indicatorSquare(option->rect);
    const bool chosen = option->state & QStyle::State_On;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    // The ring takes the chosen colour when the button is on. The dot is inset 28 % on each side,
    // so a 16 px square leaves a dot of 16 − 2 × 4.48 ≈ 7 px.
    painter->setPen(QPen(chosen ? marks.chosen : marks.outline, 2));
    painter->setBrush(marks.fill);
    painter->drawEllipse(square.adjusted(1, 1, -1, -1));
    if (chosen) {
        const qreal inset = square.width() * 0.28;
        painter->setPen(Qt::NoPen);
        painter->setBrush(marks.chosen);
        painter->drawEllipse(square.adjusted(inset, inset, -inset, -inset));
    }
    painter->restore();
}

// The frame of a button or drop-down: Fusion's panel, its outline drawn again in the
// theme's colour over the same rounded rectangle.
void outlinePanel(const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    const bool enabled = option->state & QStyle::State_Enabled;
    const bool focused = (option->state & QStyle::State_HasFocus) && (option->state & QStyle::State_KeyboardFocusChange);
    bool isDefault = false;
    if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option))
        isDefault = (button->features & QStyleOptionButton::DefaultButton) && enabled;
    const ThemeData& look = theme::of(widget);
    // Disabled frames use the divider colour. Keyboard focus, or being the enabled default button,
    // switches to the Active Highlight. Otherwise the theme's outline is used.
    const QColor pen = !enabled                ? look.divider
                       : (focused || isDefault) ? option->palette.color(QPalette::Active, QPalette::Highlight)
                                                : look.outline;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(pen, 1));
    painter->setBrush(Qt::NoBrush);
    // Where Fusion puts it: one pixel in from the bottom and right, on pixel centres.
    const QRectF frame = QRectF(option->rect.adjusted(0, 1, -1, 0)).translated(0.5, -0.5);
    painter->drawRoundedRect(frame, 2.0, 2.0);
    painter->restore();
}

bool isDangerEntry(const QStyleOption* option, const QWidget* widget)
{
    // Only menus qualify. The action under the item's centre decides, so an entry turns red only
    // if its QAction carries the danger tone.
    const auto* menu = qobject_cast<const QMenu*>(widget);
    if (!menu)
        return false;
    const QAction* action = menu->actionAt(option->rect.center());
    return action && action->property(kToneProperty).toString() == QLatin1String(kDangerTone);
}

// The handle of a scroll bar, a rounded bar a little narrower than the track.
void drawScrollHandle(const QStyleOptionSlider* bar, const QRect& handle, QPainter* painter, const QWidget* widget)
{
    const ThemeData& look = theme::of(widget);
    const bool enabled = bar->state & QStyle::State_Enabled;
    // Lit only while the slider is the active sub-control and pressed or under the pointer.
    const bool held = (bar->activeSubControls & QStyle::SC_ScrollBarSlider)
                      && (bar->state & (QStyle::State_Sunken | QStyle::State_MouseOver));
    const QColor fill = !enabled ? look.divider : held ? look.mutedText : look.outline;
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const int across = horizontal ? handle.height() : handle.width();
    // Across the bar, the handle is inset by a fifth of its thickness, at least 1 px, so 15 px
    // gives 3 px on each side. Along the bar it is inset by 1 px. A radius of half the short side
    // rounds the ends.
    const int inset = std::max(1, across / 5);
    const QRectF shape = QRectF(handle).adjusted(horizontal ? 1 : inset, horizontal ? inset : 1,
                                                 horizontal ? -1 : -inset, horizontal ? -inset : -1);
    const qreal radius = std::min(shape.width(), shape.height()) / 2;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->drawRoundedRect(shape, radius, radius);
    painter->restore();
}

} // namespace

ThemeStyle::ThemeStyle() : QProxyStyle(fusion())
{
    setObjectName(QStringLiteral("ThemeStyle"));
}

void ThemeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    switch (element) {
    case PE_IndicatorCheckBox:
        drawCheckBox(option, painter, widget);
        return;
    case PE_IndicatorRadioButton:
        drawRadioButton(option, painter, widget);
        return;
    case PE_PanelButtonCommand: {
        // Fusion draws the panel first and the theme's outline is drawn over it. Flat buttons keep
        // Fusion's look without the outline.
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        const bool flat = button && (button->features & QStyleOptionButton::Flat);
        if (!flat)
            outlinePanel(option, painter, widget);
        return;
    }
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void ThemeStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const
{
    // Selected entries are left to Fusion, so they keep their selection colours. Other danger
    // entries are drawn from a copied option whose text roles in both groups carry the danger
    // accent text.
    if (element == CE_MenuItem && !(option->state & State_Selected) && isDangerEntry(option, widget)) {
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            QStyleOptionMenuItem red = *item;
            const QColor text = theme::of(widget).accentText(AppTheme::dangerHue);
            for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
                for (const QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
                    red.palette.setColor(group, role, text);
            QProxyStyle::drawControl(element, &red, painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void ThemeStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                    const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // The track covers the whole rectangle first. Fusion then draws only the arrow buttons, and
    // the handle goes on top. When maximum equals minimum, no handle is drawn, only track and
    // arrows.
    painter->fillRect(bar->rect, theme::of(widget).scrollTrack);
    // Fusion's arrow buttons on the theme's track.
    QStyleOptionSlider arrows = *bar;
    arrows.subControls &= SC_ScrollBarAddLine | SC_ScrollBarSubLine;
    QProxyStyle::drawComplexControl(control, &arrows, painter, widget);
    if ((bar->subControls & SC_ScrollBarSlider) && bar->maximum > bar->minimum)
        drawScrollHandle(bar, subControlRect(control, bar, SC_ScrollBarSlider, widget), painter, widget);
}

} // namespace tavrel
