#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

#include <optional>

class QApplication;

namespace tavrel {

enum class Brightness { light, dark };

// One complete look of the application: the colours the screens use directly, the
// palette for the standard controls and the style sheet that shapes buttons, chips,
// input fields and the title bar.
//
// Widgets opt into the styled variants through the dynamic property "variant":
//   QPushButton "filled" | "outlined" | "text" | "fab" | "chip" (checkable)
// and the title bar is any widget named "titleBar" (its labels take the title colour).
struct ThemeData {
    Brightness brightness = Brightness::light;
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

    QPalette palette;
    QString styleSheet;

    bool isDark() const { return brightness == Brightness::dark; }
};

class AppTheme {
public:
    // Each call builds a fresh theme.
    static ThemeData lightTheme();
    static ThemeData darkTheme();

    // Accent of a data mode: teal for the election unit "lf", green for everything else.
    static QColor modeAccent(const QString& dataMode);
    static const QColor ogAccent;
    static const QColor lfAccent;
    static const QColor sbvAccent;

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

    // The theme most recently applied (the light theme before any apply).
    static const ThemeData& current();

private:
    static QString buildStyleSheet(const ThemeData& theme);
    static QPalette buildPalette(const ThemeData& theme);
};

// Colour as "rgba(r, g, b, a)" for style sheets, keeping the alpha channel.
QString cssColor(const QColor& color);

} // namespace tavrel
