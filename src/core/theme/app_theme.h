#pragma once

#include "core/data_mode.h"

#include <QColor>
#include <QList>
#include <QPalette>
#include <QString>

#include <optional>

class QApplication;

namespace tavrel {

enum class Brightness { light, dark };

// The dynamic property, and its value, of a button or menu entry that deletes or resets
// data: drawn in the theme's red (see ThemeData, theme_style.h).
inline constexpr const char* kToneProperty = "tone";
inline constexpr const char* kDangerTone = "danger";

// One complete look of the application: the colours the screens use directly, the
// palette for the standard controls and the style sheet that shapes buttons, chips,
// input fields and the title bar.
//
// Widgets opt into the styled variants through the dynamic property "variant":
//   QPushButton "filled" | "outlined" | "text" | "fab" | "chip" (checkable)
// a filled or outlined button that deletes or resets data also has the property "tone"
// set to "danger" (kDangerTone) and is red, and the title bar is any widget named
// "titleBar" (its labels take the title colour).
struct ThemeData {
    Brightness brightness = Brightness::light;
    // The hue of the screen's accent: the OG green unless the screen declares its own
    // (see widget_theme.h). The colours below are made from it: `primary` is the accent
    // as text and symbols, the filled, chip and title bar colours its fills.
    QColor accent;
    QColor primary;
    QColor secondary;
    QColor surface;
    QColor background;
    QColor onSurface;
    QColor error;
    QColor titleBarBackground;
    QColor titleBarText;
    QColor fabBackground;
    QColor fabForeground;
    QColor filledButtonBackground;
    QColor filledButtonText;
    QColor outlinedButton;
    QColor focusedOutline;
    QColor chipBackground;
    QColor chipSelectedBackground;
    QColor chipLabel;
    QColor chipSelectedLabel;
    QColor divider;
    QColor mutedText;
    // The outline of a control (input fields, drop-downs, buttons, the box of a check
    // box or radio button): a mark that is no text, 3:1 against every surface it sits on
    // (surface, background, tinted boxes), where the divider only separates.
    QColor outline;
    // The track of a scroll bar; its handle is drawn in the outline's colour (in the muted
    // text's while held or under the pointer), 3:1 against the track.
    QColor scrollTrack;

    QPalette palette;
    QString styleSheet;

    bool isDark() const { return brightness == Brightness::dark; }

    // A colour of the accent's hue for text and symbols on the theme's surfaces, light
    // or dark enough to be read there (the dark theme lightens the mode accents).
    QColor accentText(const QColor& accent) const;

    // A softly tinted box of one hue (cards, notes, the danger zone) and the colours
    // that go with it: its own text in the hue, and the theme's ordinary text, both
    // readable on it.
    struct Tint {
        QColor background;
        QColor border;
        QColor text;
    };
    Tint tint(const QColor& hue) const;
};

// Minimum contrast of text: ordinary text, and large text (24 px, or bold from 19 px).
inline constexpr double kMinTextContrast = 4.5;
inline constexpr double kMinLargeTextContrast = 3.0;
// Minimum contrast of what shows a control and its state (outlines, indicators).
inline constexpr double kMinControlContrast = 3.0;

// Text on a filled area of any colour (notices, filled buttons): white or near-black,
// whichever reads better on it.
QColor textOnFill(const QColor& fill);

// The contrast of two colours as the web's accessibility guidelines measure it, from 1
// (none) to 21 (black on white); colours with alpha are first laid over each other.
double contrastRatio(const QColor& text, const QColor& background);

// `color` laid over an opaque `background`, as it is drawn.
QColor composited(const QColor& color, const QColor& background);

// `color` made just dark enough (on a light background) or light enough (on a dark
// one) to reach `minimum` contrast on `background`; its hue stays.
QColor readableOn(const QColor& color, const QColor& background, double minimum = kMinTextContrast);

// One pair of text (or outline) and background colours that the theme's screens draw.
struct TextPair {
    QString what;
    QColor text;
    QColor background;
};

class AppTheme {
public:
    // Each call builds a fresh theme.
    static ThemeData lightTheme();
    static ThemeData darkTheme();

    // The theme of a screen with an accent of its own: buttons, chips, focus borders,
    // highlights and text in the accent's hue, each made light or dark enough to be
    // read, and its title bar under the one rule of every bar (titleBarShade). The
    // theme's own green keeps the colours of the plain theme.
    static ThemeData themeFor(Brightness brightness, const QColor& accent);

    // The rule of every title bar: white title and symbols on the accent, darkened
    // just as much as white needs to be read on it (4.5:1; 7:1 in the dark theme, whose
    // bars sit darker, as its own green bar does).
    static QColor titleBarShade(const QColor& accent, Brightness brightness);

    // Accent of a data mode: teal for the election unit, green for the local group.
    static QColor modeAccent(DataMode dataMode);
    static const QColor ogAccent;
    static const QColor lfAccent;
    static const QColor sbvAccent;
    // Hues of the tinted boxes that are not a mode's: danger (deleting data, failures),
    // warning (manual input, outdated data) and information.
    static const QColor dangerHue;
    static const QColor warningHue;
    static const QColor infoHue;

    // Qt 6.4 cannot ask the system for its colour scheme: a palette whose window colour
    // is darker than its text colour counts as dark.
    static bool isDarkPalette(const QPalette& palette);

    // Tests (and the environment variable TAVREL_THEME=light|dark) can force either
    // theme; without a forced choice the system palette decides.
    static void forceBrightness(std::optional<Brightness> brightness);
    static std::optional<Brightness> forcedBrightness();

    // The theme that applies now: the forced one, else the one matching the system.
    static Brightness effectiveBrightness();
    static ThemeData themeFor(Brightness brightness);

    // Puts the applicable theme on the application (style, palette, style sheet). The
    // system palette is remembered on the first call, before it is replaced, so that
    // later calls still judge the system's own appearance.
    static void apply(QApplication& app);

    // The system's palette as last seen; a later apply judges by it.
    static void setSystemPalette(const QPalette& palette);
    // The palette the platform offers now, although the application shows its own:
    // found by resolving an empty palette against the platform's, then putting the
    // theme's palette back.
    static QPalette probeSystemPalette(QApplication& app);

    // The theme most recently applied (the light theme before any apply).
    static const ThemeData& current();

    // Every pair of text and background colour that the theme and its tinted boxes
    // put on screen, for checking that each can be read.
    static QList<TextPair> textPairs(const ThemeData& theme);
    // Every pair of control outline and the background it sits on (held to 3:1).
    static QList<TextPair> outlinePairs(const ThemeData& theme);

private:
    static QList<TextPair> ownTextPairs(const ThemeData& theme);
    static QString buildStyleSheet(const ThemeData& theme);
    static QPalette buildPalette(const ThemeData& theme);
};

// Colour as "rgba(r, g, b, a)" for style sheets, keeping the alpha channel.
QString cssColor(const QColor& color);

} // namespace tavrel
