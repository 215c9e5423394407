#include "core/theme/app_theme.h"

#include <QApplication>
#include <QStyleFactory>

namespace tavrel {

namespace {

constexpr QRgb black87 = 0xDE000000; // black at 87 % opacity

std::optional<Brightness>& programmaticForce()
{
    static std::optional<Brightness> forced;
    return forced;
}

std::optional<QPalette>& rememberedSystemPalette()
{
    static std::optional<QPalette> palette;
    return palette;
}

ThemeData& currentTheme()
{
    static ThemeData theme = AppTheme::lightTheme();
    return theme;
}

QColor withAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

} // namespace

const QColor AppTheme::ogAccent = QColor::fromRgba(0xFF2E7D32);
const QColor AppTheme::lfAccent = QColor::fromRgba(0xFF00796B);
const QColor AppTheme::sbvAccent = QColor::fromRgba(0xFF3F51B5);

QString cssColor(const QColor& color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

namespace {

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
    {&ThemeData::mutedText, 0xFF72796F, 0xFFA0A79C},
};

} // namespace

ThemeData AppTheme::themeFor(Brightness brightness)
{
    ThemeData t;
    t.brightness = brightness;
    for (const ColourRow& row : colourTable)
        t.*row.element = QColor::fromRgba(brightness == Brightness::dark ? row.dark : row.light);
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

QPalette AppTheme::buildPalette(const ThemeData& t)
{
    QPalette p;
    const QColor highlightedText = t.isDark() ? QColor::fromRgba(black87) : QColor(Qt::white);
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, t.background);
        p.setColor(group, QPalette::WindowText, t.onSurface);
        p.setColor(group, QPalette::Base, t.surface);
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
        p.setColor(group, QPalette::Highlight, t.primary);
        p.setColor(group, QPalette::HighlightedText, highlightedText);
        p.setColor(group, QPalette::Light, t.isDark() ? t.surface.lighter(140) : Qt::white);
        p.setColor(group, QPalette::Midlight, t.divider);
        p.setColor(group, QPalette::Mid, t.divider);
        p.setColor(group, QPalette::Dark, t.divider.darker(130));
        p.setColor(group, QPalette::Shadow, Qt::black);
    }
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
    background-color: %13; color: %14; border: 1px solid %6; border-radius: 8px; padding: 4px 12px;
}
QPushButton[variant="chip"]:checked { background-color: %15; color: %16; border-color: %15; }

QLineEdit, QTextEdit, QPlainTextEdit {
    background-color: %17; color: %18; border: 1px solid %19; border-radius: 4px; padding: 5px 7px;
}
QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus { border: 2px solid %20; padding: 4px 6px; }

QFrame[variant="divider"] { background-color: %6; border: none; max-height: 1px; min-height: 1px; }
)");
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
        .arg(cssColor(t.isDark() ? t.divider.lighter(130) : t.mutedText), cssColor(t.focusedOutline));
}

QColor AppTheme::modeAccent(const QString& dataMode)
{
    return dataMode == QLatin1String("lf") ? lfAccent : ogAccent;
}

bool AppTheme::isDarkPalette(const QPalette& palette)
{
    return palette.color(QPalette::Active, QPalette::Window).lightness()
           < palette.color(QPalette::Active, QPalette::WindowText).lightness();
}

void AppTheme::forceBrightness(std::optional<Brightness> brightness)
{
    programmaticForce() = brightness;
}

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
    const QPalette system = rememberedSystemPalette().value_or(QApplication::palette());
    return isDarkPalette(system) ? Brightness::dark : Brightness::light;
}

void AppTheme::apply(QApplication& app)
{
    if (!rememberedSystemPalette())
        rememberedSystemPalette() = QApplication::palette();
    ThemeData theme = themeFor(effectiveBrightness());
    // Fusion draws every control from the palette, so both themes look alike everywhere.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(fusion);
    app.setPalette(theme.palette);
    app.setStyleSheet(theme.styleSheet);
    currentTheme() = std::move(theme);
}

const ThemeData& AppTheme::current()
{
    return currentTheme();
}

} // namespace tavrel
