/*
 * Builds the application's light and dark looks from a table of paired colours and derives
 * variants for other accents, pushing each derived colour until it meets a contrast minimum. Each
 * ThemeData is then turned into a palette and a style sheet. apply chooses the brightness in this
 * order: programmatic force, then TAVREL_THEME, then the remembered system palette. It installs
 * one ThemeStyle with that palette and style sheet, and stores the result as the current theme
 * before asking widgets to refresh. The contrast helpers (composited, contrastRatio, readableOn,
 * textOnFill) serve both the accent derivation and the textPairs and outlinePairs lists, which
 * list colour pairs so each can be checked.
 */
#include "core/theme/app_theme.h"

#include "core/theme/theme_style.h"
#include "core/theme/widget_theme.h"

#include <QApplication>
#include <QPointer>

#include <algorithm>
#include <array>
#include <cmath>

namespace tavrel {

namespace {

// Kept translucent, so cssColor emits its alpha and contrastRatio composites it over whatever fill
// it sits on.
constexpr QRgb black87 = 0xDE000000; // black at 87 % opacity

// Process-wide choice set by forceBrightness, created on first use. When it is empty,
// forcedBrightness falls back to the environment variable.
std::optional<Brightness>& programmaticForce()
{
    static std::optional<Brightness> forced;
    return forced;
}

// Filled by apply's first call or by setSystemPalette. While it is empty, effectiveBrightness
// reads QApplication::palette() instead.
std::optional<QPalette>& rememberedSystemPalette()
{
    static std::optional<QPalette> palette;
    return palette;
}

// Starts as the light theme, so current() is usable before any apply. Each apply replaces it as a
// whole.
ThemeData& currentTheme()
{
    static ThemeData theme = AppTheme::lightTheme();
    return theme;
}

// Alpha is 0–255 and the argument is a copy, so the caller's colour is untouched. For example, 51
// is 20 % and 20 is about 8 %.
QColor withAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

} // namespace

// Opaque hues shared by modeAccent, dangerStyleSheet, ThemeStyle's danger menu entries and the
// named hues checked in the pair lists.
const QColor AppTheme::ogAccent = QColor::fromRgba(0xFF2E7D32);
const QColor AppTheme::lfAccent = QColor::fromRgba(0xFF00796B);
const QColor AppTheme::sbvAccent = QColor::fromRgba(0xFF3F51B5);
const QColor AppTheme::dangerHue = QColor::fromRgba(0xFFD32F2F);
const QColor AppTheme::warningHue = QColor::fromRgba(0xFFEF6C00);
const QColor AppTheme::infoHue = QColor::fromRgba(0xFF1976D2);

namespace {

// Linearises one channel in 0..1: a straight line in the low range and a 2.4 power curve above it.
// For example, 0.5 gives (0.555 / 1.055)^2.4 ≈ 0.214.
double channelLuminance(double channel)
{
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// Weights the linear channels, green most, giving 0 for black and 1 for white. Alpha is ignored,
// so callers composite translucent colours first.
double relativeLuminance(const QColor& color)
{
    return 0.2126 * channelLuminance(color.redF()) + 0.7152 * channelLuminance(color.greenF())
        + 0.0722 * channelLuminance(color.blueF());
}

} // namespace

// Per-channel over-compositing with the colour's alpha. The background's alpha is not used, so it
// must already be opaque, and the result is opaque. For example, 87 % black over white gives about
// 0.13 in each channel.
QColor composited(const QColor& color, const QColor& background)
{
    const double a = color.alphaF();
    return QColor::fromRgbF(color.redF() * a + background.redF() * (1 - a),
                            color.greenF() * a + background.greenF() * (1 - a),
                            color.blueF() * a + background.blueF() * (1 - a));
}

// A translucent background is first laid over white, and the text over that result, so both
// luminances describe what is drawn. The ratio does not depend on argument order: white and black
// give 1.05 / 0.05 = 21, and equal colours give 1.
double contrastRatio(const QColor& text, const QColor& background)
{
    const QColor under = background.alpha() == 255 ? background : composited(background, Qt::white);
    const double a = relativeLuminance(composited(text, under));
    const double b = relativeLuminance(under);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// If the colour already reaches the minimum it is returned as it is, alpha included; every other
// return is opaque. The direction depends only on the background, so all colours on one background
// move the same way.
QColor readableOn(const QColor& color, const QColor& background, double minimum)
{
    if (contrastRatio(color, background) >= minimum)
        return color;
    // Towards black on a light background, towards white on a dark one, in small steps
    // of lightness, so that the colour stays as close to its hue as it can.
    const bool darken = relativeLuminance(background) > 0.18;
    float hue = 0;
    float saturation = 0;
    float lightness = 0;
    float alpha = 0;
    // In HSL only lightness changes, so hue and saturation stay put. The alpha read here is
    // dropped because every candidate is built opaque.
    color.getHslF(&hue, &saturation, &lightness, &alpha);
    for (int step = 0; step < 100; ++step) {
        lightness = std::clamp(lightness + (darken ? -0.01f : 0.01f), 0.0f, 1.0f);
        const QColor candidate = QColor::fromHslF(hue, saturation, lightness, 1.0f);
        // Stopping at lightness 0 or 1 returns the end colour even when the minimum is still
        // missed, which avoids searching for a contrast this hue cannot reach.
        if (contrastRatio(candidate, background) >= minimum || lightness <= 0.0f || lightness >= 1.0f)
            return candidate.toRgb();
    }
    // Reached only when 100 steps of 0.01 neither meet the minimum nor touch an end of the range.
    return darken ? QColor(Qt::black) : QColor(Qt::white);
}

// Chooses between white and 87 % black by their contrast on the fill. If neither reaches 4.5:1,
// opaque black is compared with white instead, since it gains a little on mid tones. White wins
// ties in both cases.
QColor textOnFill(const QColor& fill)
{
    const QColor dark = QColor::fromRgba(0xDE000000);
    const double onWhite = contrastRatio(Qt::white, fill);
    const double onDark = contrastRatio(dark, fill);
    if (std::max(onWhite, onDark) < kMinTextContrast) // mid tones: full black reads
        return onWhite >= contrastRatio(Qt::black, fill) ? QColor(Qt::white) : QColor(Qt::black);
    return onWhite >= onDark ? QColor(Qt::white) : dark;
}

// The first pass makes the accent readable on the surface, and its result goes into the second
// pass against the background, so one colour serves text on both.
QColor ThemeData::accentText(const QColor& accent) const
{
    return readableOn(readableOn(accent, surface), background);
}

// The hue is washed in at 18 % in the dark theme and 10 % in the light one, then composited over
// the surface so the box colour is opaque. Border and text are then judged against that box rather
// than against the surface.
ThemeData::Tint ThemeData::tint(const QColor& hue) const
{
    QColor wash = hue;
    wash.setAlphaF(isDark() ? 0.18f : 0.10f);
    Tint t;
    t.background = composited(wash, surface);
    // A border is no text: it needs to stand out, not to be read.
    t.border = readableOn(hue, t.background, kMinLargeTextContrast);
    t.text = readableOn(hue, t.background);
    return t;
}

// Qt style sheets take rgba() alpha as an integer 0–255, so QColor's values pass through
// unchanged. Every colour in this file's style sheets goes through here.
QString cssColor(const QColor& color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

namespace {

// One themed colour: the ThemeData member it fills and its value in each brightness. themeFor sets
// all listed members in one loop.
struct ColourRow {
    QColor ThemeData::*element;
    QRgb light;
    QRgb dark;
};

// The colours of both themes side by side.
const ColourRow colourTable[] = {
    {&ThemeData::primary, 0xFF2E7D32, 0xFF66BB6A},
    {&ThemeData::secondary, 0xFF66BB6A, 0xFF81C784},
    {&ThemeData::surface, 0xFFFFFFFF, 0xFF1E1E1E},
    {&ThemeData::background, 0xFFF6F8F3, 0xFF121212},
    {&ThemeData::onSurface, 0xFF1A1C19, 0xFFE2E3DD},
    {&ThemeData::error, 0xFFBA1A1A, 0xFFFFB4AB},
    {&ThemeData::titleBarBackground, 0xFF2E7D32, 0xFF1B5E20},
    {&ThemeData::titleBarText, 0xFFFFFFFF, 0xFFFFFFFF},
    {&ThemeData::fabBackground, 0xFF2E7D32, 0xFF66BB6A},
    {&ThemeData::fabForeground, 0xFFFFFFFF, black87},
    {&ThemeData::filledButtonBackground, 0xFF2E7D32, 0xFF66BB6A},
    {&ThemeData::filledButtonText, 0xFFFFFFFF, black87},
    {&ThemeData::outlinedButton, 0xFF2E7D32, 0xFF66BB6A},
    {&ThemeData::focusedOutline, 0xFF2E7D32, 0xFF66BB6A},
    {&ThemeData::chipBackground, 0x3381C784 /* 20 % */, 0xFF1B5E20},
    {&ThemeData::chipSelectedBackground, 0xFF2E7D32, 0xFF66BB6A},
    {&ThemeData::chipLabel, black87, 0xFFFFFFFF},
    {&ThemeData::chipSelectedLabel, 0xFFFFFFFF, black87},
    {&ThemeData::divider, 0xFFE0E0E0, 0xFF616161},
    // Grey enough to step back, dark (light) enough to be read on the tinted boxes too.
    {&ThemeData::mutedText, 0xFF636A60, 0xFFAEB4AA},
    // A grey of the green's family, between the divider and the muted text.
    {&ThemeData::outline, 0xFF74796F, 0xFF8C9388},
    // A trough a shade off the surfaces, so that the bar is seen as a bar.
    {&ThemeData::scrollTrack, 0xFFEEF0EA, 0xFF2A2C29},
};

} // namespace

// Every member named in colourTable comes from the chosen column, and the accent is ogAccent. The
// palette must be built before the style sheet, because buildStyleSheet reads the Highlight
// colours out of t.palette.
ThemeData AppTheme::themeFor(Brightness brightness)
{
    ThemeData t;
    t.brightness = brightness;
    t.accent = ogAccent;
    for (const ColourRow& row : colourTable)
        t.*row.element = QColor::fromRgba(brightness == Brightness::dark ? row.dark : row.light);
    t.palette = buildPalette(t);
    t.styleSheet = buildStyleSheet(t);
    return t;
}

// readableOn darkens the accent against white, because the bar's text is white. In the dark theme
// the minimum is raised to 7, which darkens it further.
QColor AppTheme::titleBarShade(const QColor& accent, Brightness brightness)
{
    return readableOn(accent, Qt::white, brightness == Brightness::dark ? 7.0 : kMinTextContrast);
}

// Starts from the plain theme and returns it unchanged for an invalid colour or one whose RGB
// equals ogAccent (rgb() ignores alpha), so the default accent keeps the table's colours.
// Otherwise the accent-derived members are overwritten, and palette and style sheet are rebuilt
// because both were made from the old values.
ThemeData AppTheme::themeFor(Brightness brightness, const QColor& accent)
{
    ThemeData t = themeFor(brightness);
    if (!accent.isValid() || accent.rgb() == ogAccent.rgb())
        return t;
    t.accent = accent;
    // text is the accent made readable on both surface and background, and bar is the title-bar
    // shade. Every member set below takes one of these two or a fixed colour.
    const QColor text = t.accentText(accent);
    const QColor bar = titleBarShade(accent, brightness);
    // Fills as the plain theme has them: the bar's shade under white in the light
    // theme, the light accent under black in the dark one.
    const QColor fill = t.isDark() ? text : bar;
    // In the dark theme the fill is the lightened accent text, so near-black goes on it. In the
    // light theme it is the darkened bar shade, so white goes on it.
    const QColor onFill = t.isDark() ? QColor::fromRgba(black87) : QColor(Qt::white);
    t.primary = text;
    t.secondary = text;
    t.titleBarBackground = bar;
    t.titleBarText = Qt::white;
    t.fabBackground = fill;
    t.fabForeground = onFill;
    t.filledButtonBackground = fill;
    t.filledButtonText = onFill;
    t.outlinedButton = text;
    t.focusedOutline = text;
    // The light theme's chip is the raw accent at alpha 51 (20 %), translucent over the surface.
    // The dark theme uses the opaque bar shade.
    t.chipBackground = t.isDark() ? bar : withAlpha(accent, 51);
    t.chipSelectedBackground = fill;
    t.chipSelectedLabel = onFill;
    t.palette = buildPalette(t);
    t.styleSheet = buildStyleSheet(t);
    return t;
}

ThemeData AppTheme::lightTheme()
{
    return themeFor(Brightness::light);
}

ThemeData AppTheme::darkTheme()
{
    return themeFor(Brightness::dark);
}

// Active and Inactive get identical colours, so a window losing focus keeps its look. The Disabled
// group gets only the roles set after the loop.
QPalette AppTheme::buildPalette(const ThemeData& t)
{
    QPalette p;
    const QColor highlightedText = t.isDark() ? QColor::fromRgba(black87) : QColor(Qt::white);
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, t.background);
        p.setColor(group, QPalette::WindowText, t.onSurface);
        p.setColor(group, QPalette::Base, t.surface);
        // In the dark theme alternate rows are 15 % lighter than the surface. In the light theme
        // they take the background colour.
        p.setColor(group, QPalette::AlternateBase, t.isDark() ? t.surface.lighter(115) : t.background);
        p.setColor(group, QPalette::Text, t.onSurface);
        p.setColor(group, QPalette::Button, t.surface);
        p.setColor(group, QPalette::ButtonText, t.onSurface);
        p.setColor(group, QPalette::BrightText, Qt::white);
        p.setColor(group, QPalette::PlaceholderText, t.mutedText);
        p.setColor(group, QPalette::ToolTipBase, t.surface);
        p.setColor(group, QPalette::ToolTipText, t.onSurface);
        p.setColor(group, QPalette::Link, t.primary);
        p.setColor(group, QPalette::LinkVisited, t.primary);
        // ThemeStyle draws ticked indicators and focused or default frames from the Active
        // Highlight, and outlinePairs reads it back for each accent.
        p.setColor(group, QPalette::Highlight, t.primary);
        p.setColor(group, QPalette::HighlightedText, highlightedText);
        p.setColor(group, QPalette::Light, t.isDark() ? t.surface.lighter(140) : Qt::white);
        p.setColor(group, QPalette::Midlight, t.divider);
        p.setColor(group, QPalette::Mid, t.divider);
        p.setColor(group, QPalette::Dark, t.divider.darker(130));
        p.setColor(group, QPalette::Shadow, Qt::black);
    }
    // Disabled text of every role listed becomes mutedText, and a disabled selection uses the
    // divider colour.
    p.setColor(QPalette::Disabled, QPalette::Window, t.background);
    p.setColor(QPalette::Disabled, QPalette::Base, t.surface);
    p.setColor(QPalette::Disabled, QPalette::Button, t.surface);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                            QPalette::PlaceholderText})
        p.setColor(QPalette::Disabled, role, t.mutedText);
    p.setColor(QPalette::Disabled, QPalette::Highlight, t.divider);
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, t.mutedText);
    return p;
}

namespace {

// Buttons that delete or reset data: red, filled or outlined, wherever they stand.
QString dangerStyleSheet(const ThemeData& t)
{
    // Filled danger buttons use the raw hue with textOnFill's choice on it and hover 10 % darker.
    // Outlined ones take the tint's text colour, so they read on the danger box, with a hover wash
    // of that text at alpha 20. Placeholders map as %1 fill, %2 text on fill, %3 hover, %4
    // divider, %5 muted text, %6 text and %7 wash.
    const QColor fill = AppTheme::dangerHue;
    // Readable on the danger zone's tint and, lighter or darker than it, on every surface.
    const QColor text = t.tint(AppTheme::dangerHue).text;
    QColor wash = text;
    wash.setAlpha(20);
    return QStringLiteral(R"(
QPushButton[variant="filled"][tone="danger"] { background-color: %1; color: %2; }
QPushButton[variant="filled"][tone="danger"]:hover { background-color: %3; }
QPushButton[variant="filled"][tone="danger"]:disabled { background-color: %4; color: %5; }
QPushButton[variant="outlined"][tone="danger"] { color: %6; border-color: %6; }
QPushButton[variant="outlined"][tone="danger"]:hover { background-color: %7; }
QPushButton[variant="outlined"][tone="danger"]:disabled { color: %5; border-color: %4; }
)")
        .arg(cssColor(fill), cssColor(textOnFill(fill)), cssColor(fill.darker(110)), cssColor(t.divider),
             cssColor(t.mutedText), cssColor(text), cssColor(wash));
}

} // namespace

// Three arg() calls fill the template, each replacing the lowest remaining placeholders. The first
// call's nine values fill %1–%9, the second's nine fill %10–%18, and the last four fill %19–%22.
// t.palette must already be built, since %21 and %22 come from its Highlight roles. The danger
// rules are appended after the general ones.
QString AppTheme::buildStyleSheet(const ThemeData& t)
{
    // Only the named variants are shaped here; every other control keeps the look of
    // the style with the theme's palette.
    QString css = QStringLiteral(R"(
QWidget#titleBar { background-color: %1; }
QWidget#titleBar QLabel, QWidget#titleBar QToolButton { color: %2; background: transparent; border: none; }

QPushButton[variant="filled"] {
    background-color: %3; color: %4; border: none; border-radius: 18px;
    padding: 8px 20px; font-weight: 600; min-height: 20px;
}
QPushButton[variant="filled"]:hover { background-color: %5; }
QPushButton[variant="filled"]:disabled { background-color: %6; color: %7; }

QPushButton[variant="outlined"] {
    background: transparent; color: %8; border: 1px solid %8; border-radius: 18px;
    padding: 7px 19px; min-height: 20px;
}
QPushButton[variant="outlined"]:hover { background-color: %9; }
QPushButton[variant="outlined"]:disabled { color: %7; border-color: %6; }

QPushButton[variant="text"] {
    background: transparent; color: %10; border: none; border-radius: 4px; padding: 6px 12px;
}
QPushButton[variant="text"]:hover { background-color: %9; }
QPushButton[variant="text"]:disabled { color: %7; }

QPushButton[variant="fab"] {
    background-color: %11; color: %12; border: none; border-radius: 16px;
    min-width: 56px; min-height: 56px;
}

QPushButton[variant="chip"] {
    background-color: %13; color: %14; border: 1px solid %19; border-radius: 8px; padding: 4px 12px;
}
QPushButton[variant="chip"]:checked { background-color: %15; color: %16; border-color: %15; }

QLineEdit, QTextEdit, QPlainTextEdit, QDateEdit {
    background-color: %17; color: %18; border: 1px solid %19; border-radius: 4px; padding: 5px 7px;
}
QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QDateEdit:focus { border: 2px solid %20; padding: 4px 6px; }

QFrame[variant="divider"] { background-color: %6; border: none; max-height: 1px; min-height: 1px; }

QComboBox QAbstractItemView { selection-background-color: %21; selection-color: %22; }
)");
    // Primary at alpha 20 (about 8 %), shared by the hover of outlined and text buttons. Filled
    // buttons instead lighten by 20 % in the light theme and 10 % in the dark one.
    const QColor hoverTint = withAlpha(t.primary, 20);
    return css.arg(cssColor(t.titleBarBackground), cssColor(t.titleBarText),
                   cssColor(t.filledButtonBackground), cssColor(t.filledButtonText),
                   cssColor(t.isDark() ? t.filledButtonBackground.lighter(110)
                                       : t.filledButtonBackground.lighter(120)),
                   cssColor(t.divider), cssColor(t.mutedText), cssColor(t.outlinedButton),
                   cssColor(hoverTint))
        .arg(cssColor(t.primary), cssColor(t.fabBackground), cssColor(t.fabForeground),
             cssColor(t.chipBackground), cssColor(t.chipLabel), cssColor(t.chipSelectedBackground),
             cssColor(t.chipSelectedLabel), cssColor(t.surface), cssColor(t.onSurface))
        .arg(cssColor(t.outline), cssColor(t.focusedOutline), cssColor(t.palette.color(QPalette::Highlight)),
             cssColor(t.palette.color(QPalette::HighlightedText)))
        + dangerStyleSheet(t);
}

// Every data mode that is not an election unit gets ogAccent.
QColor AppTheme::modeAccent(DataMode dataMode)
{
    return dataMode.isElectionUnit() ? lfAccent : ogAccent;
}

// Compares the lightness of the Active window and window-text colours. Equal lightness counts as
// light.
bool AppTheme::isDarkPalette(const QPalette& palette)
{
    return palette.color(QPalette::Active, QPalette::Window).lightness()
           < palette.color(QPalette::Active, QPalette::WindowText).lightness();
}

void AppTheme::forceBrightness(std::optional<Brightness> brightness)
{
    programmaticForce() = brightness;
}

// A programmatic choice wins over the environment. The variable is trimmed and lower-cased, so "
// Dark " counts. Any other value, or none, leaves the choice to the system palette.
std::optional<Brightness> AppTheme::forcedBrightness()
{
    if (programmaticForce())
        return programmaticForce();
    const QByteArray env = qgetenv("TAVREL_THEME").trimmed().toLower();
    if (env == "dark")
        return Brightness::dark;
    if (env == "light")
        return Brightness::light;
    return std::nullopt;
}

Brightness AppTheme::effectiveBrightness()
{
    if (const auto forced = forcedBrightness())
        return *forced;
    // The remembered palette is preferred: once apply has run, the application's palette is the
    // theme's own and would make the theme judge itself.
    const QPalette system = rememberedSystemPalette().value_or(QApplication::palette());
    return isDarkPalette(system) ? Brightness::dark : Brightness::light;
}

void AppTheme::apply(QApplication& app)
{
    // Remembered only once, before the first setPalette, so later calls still see the platform's
    // colours.
    if (!rememberedSystemPalette())
        rememberedSystemPalette() = QApplication::palette();
    ThemeData theme = themeFor(effectiveBrightness());
    // One style for the whole run: it draws in the theme of the moment (theme_style.h).
    // The application owns and deletes it; set again only when another took its place.
    static QPointer<ThemeStyle> style;
    // QPointer turns null once the application deletes the style, which is what makes this test
    // create a new one.
    if (!style) {
        style = new ThemeStyle;
        app.setStyle(style);
    }
    app.setPalette(theme.palette);
    app.setStyleSheet(theme.styleSheet);
    // current() returns the new theme by the time theme::refresh is called.
    currentTheme() = std::move(theme);
    // Every widget that colours something itself does it again in the theme now shown.
    theme::refresh();
}

void AppTheme::setSystemPalette(const QPalette& palette)
{
    rememberedSystemPalette() = palette;
}

QPalette AppTheme::probeSystemPalette(QApplication& app)
{
    const QPalette shown = QApplication::palette();
    QPalette unset = shown;
    // Without a single role of its own the palette is the platform's through and through.
    unset.setResolveMask(0);
    app.setPalette(unset);
    const QPalette system = QApplication::palette();
    app.setPalette(shown);
    return system;
}

const ThemeData& AppTheme::current()
{
    return currentTheme();
}

QList<TextPair> AppTheme::ownTextPairs(const ThemeData& t)
{
    // Thirteen pairs. The chip background is composited over the surface first, because in the
    // light theme it is translucent.
    return {
        {QStringLiteral("Text auf Fläche"), t.onSurface, t.surface},
        {QStringLiteral("Text auf Hintergrund"), t.onSurface, t.background},
        {QStringLiteral("Nebentext auf Fläche"), t.mutedText, t.surface},
        {QStringLiteral("Nebentext auf Hintergrund"), t.mutedText, t.background},
        {QStringLiteral("Fehlertext"), t.error, t.surface},
        {QStringLiteral("Textknopf"), t.primary, t.surface},
        {QStringLiteral("Textknopf auf Hintergrund"), t.primary, t.background},
        {QStringLiteral("Titelleiste"), t.titleBarText, t.titleBarBackground},
        {QStringLiteral("Schwebender Knopf"), t.fabForeground, t.fabBackground},
        {QStringLiteral("Gefüllter Knopf"), t.filledButtonText, t.filledButtonBackground},
        {QStringLiteral("Chip"), t.chipLabel, composited(t.chipBackground, t.surface)},
        {QStringLiteral("Gewählter Chip"), t.chipSelectedLabel, t.chipSelectedBackground},
        {QStringLiteral("Auswahl"), t.palette.color(QPalette::HighlightedText), t.palette.color(QPalette::Highlight)},
    };
}

namespace {

// A label and a hue; the label becomes the prefix of each pair built from that hue.
struct NamedHue {
    const char* name;
    QColor hue;
};

// The hues the screens put on the theme's surfaces: accents and tinted boxes.
const std::array<NamedHue, 6>& namedHues()
{
    // Built once on the first call. It holds the six static hues of AppTheme.
    static const std::array<NamedHue, 6> hues{{{"OG", AppTheme::ogAccent},
                                               {"WB", AppTheme::lfAccent},
                                               {"SBV", AppTheme::sbvAccent},
                                               {"Gefahr", AppTheme::dangerHue},
                                               {"Warnung", AppTheme::warningHue},
                                               {"Hinweis", AppTheme::infoHue}}};
    return hues;
}

} // namespace

QList<TextPair> AppTheme::outlinePairs(const ThemeData& t)
{
    // Six fixed pairs. Each named hue then adds three: the outline on its tint, and its ticked
    // colour on surface and on background. That gives 6 + 6 × 3 = 24 pairs.
    QList<TextPair> pairs{
        {QStringLiteral("Umriss auf Fläche"), t.outline, t.surface},
        {QStringLiteral("Umriss auf Hintergrund"), t.outline, t.background},
        {QStringLiteral("Roter Knopf auf Fläche"), dangerHue, t.surface},
        {QStringLiteral("Roter Knopf auf Hintergrund"), dangerHue, t.background},
        {QStringLiteral("Griff der Bildlaufleiste"), t.outline, t.scrollTrack},
        {QStringLiteral("Gefasster Griff der Bildlaufleiste"), t.mutedText, t.scrollTrack},
    };
    for (const NamedHue& h : namedHues()) {
        const QString name = QString::fromUtf8(h.name);
        pairs.append({name + QStringLiteral(": Umriss im getönten Kasten"), t.outline, t.tint(h.hue).background});
        // A ticked box or chosen radio button is filled with the accent of its screen.
        const QColor ticked = themeFor(t.brightness, h.hue).palette.color(QPalette::Highlight);
        pairs.append({name + QStringLiteral(": Angekreuzt auf Fläche"), ticked, t.surface});
        pairs.append({name + QStringLiteral(": Angekreuzt auf Hintergrund"), ticked, t.background});
    }
    return pairs;
}

QList<TextPair> AppTheme::textPairs(const ThemeData& t)
{
    // 13 own pairs. Each of the six hues adds 5 accent and tint pairs plus the 13 of a theme built
    // with that hue, giving 13 + 6 × 18 = 121 pairs. Every hue rebuilds a whole theme, palette and
    // style sheet included.
    QList<TextPair> pairs = ownTextPairs(t);
    for (const NamedHue& h : namedHues()) {
        const QString name = QString::fromUtf8(h.name);
        pairs.append({name + QStringLiteral(": Akzenttext auf Fläche"), t.accentText(h.hue), t.surface});
        pairs.append({name + QStringLiteral(": Akzenttext auf Hintergrund"), t.accentText(h.hue), t.background});
        const ThemeData::Tint box = t.tint(h.hue);
        pairs.append({name + QStringLiteral(": Text im getönten Kasten"), box.text, box.background});
        pairs.append({name + QStringLiteral(": Fließtext im getönten Kasten"), t.onSurface, box.background});
        pairs.append({name + QStringLiteral(": Nebentext im getönten Kasten"), t.mutedText, box.background});
        // A screen in this accent: its bar, buttons, chips and highlights.
        for (TextPair pair : ownTextPairs(themeFor(t.brightness, h.hue))) {
            // pair is a copy, so its label can be prefixed before it is appended.
            pair.what = name + QStringLiteral(" als Akzent: ") + pair.what;
            pairs.append(pair);
        }
    }
    return pairs;
}

} // namespace tavrel
