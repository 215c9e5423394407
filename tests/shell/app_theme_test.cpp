#include "core/theme/app_theme.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tavrel;

namespace {

QPalette paletteWith(QRgb window, QRgb text)
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor::fromRgb(window));
    palette.setColor(QPalette::WindowText, QColor::fromRgb(text));
    return palette;
}

// The colour a widget is actually drawn with, sampled at a point of its own.
QRgb drawnColor(QWidget& widget, QPoint at)
{
    return widget.grab().toImage().pixel(at);
}

// Runs first in this process: the theme remembers the system palette on first use.
TEST(AppTheme, FollowsADarkSystemPaletteWhenNothingIsForced)
{
    qunsetenv("TAVREL_THEME");
    QApplication::setPalette(paletteWith(0xFF202020, 0xFFEEEEEE));
    AppTheme::apply(*qApp);
    EXPECT_EQ(AppTheme::current().brightness, Brightness::dark);
    EXPECT_TRUE(AppTheme::isDarkPalette(QApplication::palette()));

    // Re-applying judges the remembered system palette, not the theme's own one.
    AppTheme::apply(*qApp);
    EXPECT_EQ(AppTheme::current().brightness, Brightness::dark);
}

TEST(AppTheme, PaletteDarknessComesFromWindowAgainstText)
{
    EXPECT_TRUE(AppTheme::isDarkPalette(paletteWith(0xFF1E1E1E, 0xFFFFFFFF)));
    EXPECT_FALSE(AppTheme::isDarkPalette(paletteWith(0xFFF0F0F0, 0xFF000000)));
    EXPECT_FALSE(AppTheme::isDarkPalette(paletteWith(0xFF808080, 0xFF808080)));
}

TEST(AppTheme, ForcedDarkThemeIsDrawn)
{
    AppTheme::forceBrightness(Brightness::dark);
    AppTheme::apply(*qApp);
    const ThemeData& theme = AppTheme::current();
    EXPECT_EQ(theme.titleBarBackground.rgba(), 0xFF1B5E20u);
    EXPECT_EQ(theme.primary.rgba(), 0xFF66BB6Au);
    EXPECT_EQ(theme.secondary.rgba(), 0xFF81C784u);
    EXPECT_EQ(theme.surface.rgba(), 0xFF1E1E1Eu);
    EXPECT_EQ(theme.divider.rgba(), 0xFF616161u);
    EXPECT_EQ(theme.filledButtonText.rgba(), 0xDE000000u);
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight).rgba(), 0xFF66BB6Au);

    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* titleBar = new QWidget(&window);
    titleBar->setObjectName(QStringLiteral("titleBar"));
    titleBar->setAttribute(Qt::WA_StyledBackground, true);
    titleBar->setFixedHeight(40);
    column->addWidget(titleBar);
    auto* filled = new QPushButton(QStringLiteral(" "), &window);
    filled->setProperty("variant", QStringLiteral("filled"));
    column->addWidget(filled);
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(drawnColor(*titleBar, QPoint(5, 20)), 0xFF1B5E20u);
    EXPECT_EQ(drawnColor(*filled, filled->rect().center()), 0xFF66BB6Au);
}

TEST(AppTheme, ForcedLightThemeIsDrawn)
{
    AppTheme::forceBrightness(Brightness::light);
    AppTheme::apply(*qApp);
    const ThemeData& theme = AppTheme::current();
    EXPECT_EQ(theme.brightness, Brightness::light);
    EXPECT_EQ(theme.titleBarBackground.rgba(), 0xFF2E7D32u);
    EXPECT_EQ(theme.primary.rgba(), 0xFF2E7D32u);
    EXPECT_EQ(theme.surface.rgba(), 0xFFFFFFFFu);
    EXPECT_EQ(theme.chipBackground.rgba(), qRgba(0x81, 0xC7, 0x84, 51));

    QWidget titleBar;
    titleBar.setObjectName(QStringLiteral("titleBar"));
    titleBar.setAttribute(Qt::WA_StyledBackground, true);
    titleBar.resize(100, 40);
    titleBar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&titleBar));
    EXPECT_EQ(drawnColor(titleBar, QPoint(5, 20)), 0xFF2E7D32u);
}

TEST(AppTheme, EnvironmentForcesWhenTheProgramDoesNot)
{
    AppTheme::forceBrightness(std::nullopt);
    qputenv("TAVREL_THEME", "light");
    EXPECT_EQ(AppTheme::effectiveBrightness(), Brightness::light);
    qputenv("TAVREL_THEME", "dark");
    AppTheme::forceBrightness(Brightness::light);
    EXPECT_EQ(AppTheme::effectiveBrightness(), Brightness::light);
    AppTheme::forceBrightness(std::nullopt);
    EXPECT_EQ(AppTheme::effectiveBrightness(), Brightness::dark);
    qunsetenv("TAVREL_THEME");
}

TEST(AppTheme, ModeAccents)
{
    EXPECT_EQ(AppTheme::modeAccent(QStringLiteral("og")).rgba(), 0xFF2E7D32u);
    EXPECT_EQ(AppTheme::modeAccent(QStringLiteral("lf")).rgba(), 0xFF00796Bu);
    EXPECT_EQ(AppTheme::modeAccent(QString()).rgba(), 0xFF2E7D32u);
    EXPECT_EQ(AppTheme::sbvAccent.rgba(), 0xFF3F51B5u);
}

} // namespace
