#pragma once

// How widgets take their colours: from the theme that applies to them now, never from
// the theme that applied when they were built.
//
// The theme of a widget is the application's light or dark theme in the accent of the
// screen that holds it. A screen (or any widget) declares its accent once with
// setAccent; everything inside it inherits that accent: `of(widget)` gives the colours
// (ThemeData::primary is the accent as text, the filled and chip colours its fills),
// and the declaring widget carries the theme's style sheet and palette in its accent,
// so the standard controls inside it (focus borders, buttons, chips, highlights of
// lists and drop-downs) take the accent without any code of their own.
//
// A widget that colours something itself does it through `follow` (or the shorthands
// below): the colouring runs now and again whenever the widget's theme changes, be it
// the switch between light and dark, a new accent of its screen, or the widget being
// moved into another screen. Painting code asks `of(this)` when it paints.

#include "core/theme/app_theme.h"
#include "core/widgets/icons.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>
#include <type_traits>

class QAbstractButton;
class QLabel;
class QWidget;

namespace tavrel::theme {

// A colour as the theme gives it: a member (&ThemeData::mutedText), a function of the
// theme, or a fixed colour (a hue that is the same in every theme).
class Shade {
public:
    Shade(const QColor& fixed) : m_of([fixed](const ThemeData&) { return fixed; }) {}
    Shade(Qt::GlobalColor fixed) : Shade(QColor(fixed)) {}
    Shade(QColor ThemeData::*role) : m_of([role](const ThemeData& look) { return look.*role; }) {}
    template <typename F>
        requires std::is_invocable_r_v<QColor, const F&, const ThemeData&>
    Shade(F of) : m_of(std::move(of))
    {
    }

    QColor operator()(const ThemeData& look) const { return m_of(look); }

private:
    std::function<QColor(const ThemeData&)> m_of;
};

using Apply = std::function<void(const ThemeData&)>;

// The theme that applies to `widget` now.
const ThemeData& of(const QWidget* widget);

// Declares the accent of `widget` and of all it holds; nothing: the widget inherits
// the accent of what holds it (the theme's own green at the top).
void setAccent(QWidget* widget, std::optional<QColor> hue);
// The accent `widget` inherits (the nearest declared one), if any.
std::optional<QColor> accentOf(const QWidget* widget);

// Runs `apply` with the widget's theme now, and again whenever that theme changes, for
// as long as the widget lives. A later call with the same `slot` replaces the earlier
// one (so a screen that rebuilds a part calls it again without piling up).
void follow(QWidget* widget, const char* slot, Apply apply);

// Runs `again` whenever the theme of `widget` changes (not now): for a screen that
// builds the colours into its content and makes the content again on a change.
void followChanges(QWidget* widget, const char* slot, std::function<void()> again);

// The common cases of `follow`. A widget that declares an accent keeps the theme's
// style sheet in that accent before its own, so its own sheet goes through here, not
// through QWidget::setStyleSheet.
void setStyleSheet(QWidget* widget, std::function<QString(const ThemeData&)> sheet);
void setTextColor(QLabel* label, Shade shade);
void setIcon(QAbstractButton* button, IconKind kind, Shade shade, int size = 24);
void setPixmap(QLabel* label, IconKind kind, Shade shade, int size);
// Names `box` and gives it the look of a box tinted with `hue` (notes, warnings, the
// danger zone), in which the theme's text and the hue's own text (ThemeData::tint)
// can be read.
void setTintedBox(QWidget* box, const QString& objectName, const Shade& hue, int radius = 12);

// A widget with this property set to true takes a new theme or accent, while it is
// hidden, only when it is shown again, and so does everything inside it: for what is
// shown all of a piece (a side menu, content on its way out). Nothing inside may be drawn
// while it is hidden.
inline constexpr const char* kThemeWhenShown = "themeWhenShown";

// Looks again at every followed widget (but those waiting for their next showing);
// called when the theme has changed.
void refresh();

} // namespace tavrel::theme
