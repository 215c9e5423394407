#pragma once

#include <QProxyStyle>

namespace tavrel {

// The style of the whole application: Fusion, which draws every control from the
// palette, so that both themes look alike everywhere, except for the marks that show a
// control and its state. Fusion draws those a shade darker than the window, which
// leaves them barely seen on a light window and lost on a dark one; here they take the
// theme's colours of the widget that is drawn (theme::of):
// - the box of a check box (also in lists) and the circle of a radio button: outlined
//   in ThemeData::outline while empty, filled with the accent (the palette's highlight)
//   with a tick or dot in the highlighted text's colour when chosen;
// - the frame of a button and of a drop-down: ThemeData::outline;
// - a menu entry whose action has the property kToneProperty set to kDangerTone: its
//   text in the theme's red;
// - a scroll bar: its track in ThemeData::scrollTrack and its handle in the outline's
//   colour (Fusion draws a white handle on a near-white track, a dark one on a darker).
// Disabled controls draw in the divider's colour: they cannot be used and need not stand
// out.
class ThemeStyle final : public QProxyStyle {
    Q_OBJECT
public:
    ThemeStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
};

} // namespace tavrel
