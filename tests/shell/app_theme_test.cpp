#include "core/data_mode.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_watcher.h"
#include "core/widgets/snack_bar_utils.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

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

// A shown widget drawn as the title bar.
std::unique_ptr<QWidget> shownTitleBar()
{
    auto titleBar = std::make_unique<QWidget>();
    titleBar->setObjectName(QStringLiteral("titleBar"));
    titleBar->setAttribute(Qt::WA_StyledBackground, true);
    titleBar->resize(100, 40);
    titleBar->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(titleBar.get()));
    return titleBar;
}

// The theme's state is the process's: each test starts from nothing forced, a light
// system palette that the watcher (once started by a test) reads too, and no pending
// re-check of an earlier test, so that the tests pass in any order.
class ThemeTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    // The system's palette as the theme and the watcher see it.
    static void setSystem(const QPalette& palette)
    {
        system() = palette;
        AppTheme::setSystemPalette(palette);
    }
    // The system changes its palette: only the watcher, once it looks, sees it.
    static void changeSystem(const QPalette& palette) { system() = palette; }

private:
    static QPalette& system()
    {
        static QPalette palette = paletteWith(0xFFF0F0F0, 0xFF101010);
        return palette;
    }
    static void reset()
    {
        QCoreApplication::processEvents();
        qunsetenv("TAVREL_THEME");
        AppTheme::forceBrightness(std::nullopt);
        ThemeWatcher::instance().setSystemPaletteSource([] { return system(); });
        setSystem(paletteWith(0xFFF0F0F0, 0xFF101010));
        AppTheme::apply(*qApp);
        QCoreApplication::processEvents();
    }
};

// The system palette the theme judges by is the one seen before the theme replaced
// the application's palette (on the first apply, or as the watcher last read it).
TEST_F(ThemeTest, FollowsADarkSystemPaletteWhenNothingIsForced)
{
    setSystem(paletteWith(0xFF202020, 0xFFEEEEEE));
    AppTheme::apply(*qApp);
    EXPECT_EQ(AppTheme::current().brightness, Brightness::dark);
    EXPECT_TRUE(AppTheme::isDarkPalette(QApplication::palette()));

    // Re-applying judges the remembered system palette, not the theme's own one.
    AppTheme::apply(*qApp);
    EXPECT_EQ(AppTheme::current().brightness, Brightness::dark);
}

TEST_F(ThemeTest, PaletteDarknessComesFromWindowAgainstText)
{
    EXPECT_TRUE(AppTheme::isDarkPalette(paletteWith(0xFF1E1E1E, 0xFFFFFFFF)));
    EXPECT_FALSE(AppTheme::isDarkPalette(paletteWith(0xFFF0F0F0, 0xFF000000)));
    EXPECT_FALSE(AppTheme::isDarkPalette(paletteWith(0xFF808080, 0xFF808080)));
}

TEST_F(ThemeTest, ForcedDarkThemeIsDrawn)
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

TEST_F(ThemeTest, ForcedLightThemeIsDrawn)
{
    AppTheme::forceBrightness(Brightness::light);
    AppTheme::apply(*qApp);
    const ThemeData& theme = AppTheme::current();
    EXPECT_EQ(theme.brightness, Brightness::light);
    EXPECT_EQ(theme.titleBarBackground.rgba(), 0xFF2E7D32u);
    EXPECT_EQ(theme.primary.rgba(), 0xFF2E7D32u);
    EXPECT_EQ(theme.surface.rgba(), 0xFFFFFFFFu);
    EXPECT_EQ(theme.chipBackground.rgba(), qRgba(0x81, 0xC7, 0x84, 51));

    const auto titleBar = shownTitleBar();
    EXPECT_EQ(drawnColor(*titleBar, QPoint(5, 20)), 0xFF2E7D32u);
}

TEST_F(ThemeTest, EnvironmentForcesWhenTheProgramDoesNot)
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

// The system switches between light and dark while the program runs: Qt tells the
// windows with a ThemeChange event, the watcher reads the system palette again and puts
// the matching theme in place, once, and says so.
TEST_F(ThemeTest, FollowsTheSystemWhenItsAppearanceChanges)
{
    ThemeWatcher& watcher = ThemeWatcher::instance();
    watcher.start(*qApp);
    ASSERT_EQ(AppTheme::current().brightness, Brightness::light);

    const auto titleBar = shownTitleBar();
    EXPECT_EQ(drawnColor(*titleBar, QPoint(5, 20)), 0xFF2E7D32u);

    QSignalSpy changed(&watcher, &ThemeWatcher::themeChanged);
    changeSystem(paletteWith(0xFF202020, 0xFFEEEEEE));
    QEvent themeChange(QEvent::ThemeChange);
    QCoreApplication::sendEvent(titleBar->windowHandle(), &themeChange);
    ASSERT_TRUE(QTest::qWaitFor([] { return AppTheme::current().brightness == Brightness::dark; }, 5000));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window).rgba(), AppTheme::darkTheme().background.rgba());
    EXPECT_TRUE(QTest::qWaitFor([&] { return drawnColor(*titleBar, QPoint(5, 20)) == 0xFF1B5E20u; }, 5000));
    EXPECT_EQ(changed.count(), 1);

    // A theme event without a change of appearance changes nothing.
    QCoreApplication::sendEvent(titleBar->windowHandle(), &themeChange);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 1);

    // Back to light.
    changeSystem(paletteWith(0xFFF0F0F0, 0xFF101010));
    QCoreApplication::sendEvent(titleBar->windowHandle(), &themeChange);
    ASSERT_TRUE(QTest::qWaitFor([] { return AppTheme::current().brightness == Brightness::light; }, 5000));
    EXPECT_EQ(changed.count(), 2);
}

// How the system's palette is read while the application shows its own: the platform's
// palette comes out (light for the test platform), and the theme's stays in place.
TEST_F(ThemeTest, ProbingTheSystemPaletteKeepsTheThemeShown)
{
    AppTheme::forceBrightness(Brightness::dark);
    AppTheme::apply(*qApp);
    const QPalette system = AppTheme::probeSystemPalette(*qApp);
    EXPECT_FALSE(AppTheme::isDarkPalette(system));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window).rgba(), AppTheme::darkTheme().background.rgba());
    AppTheme::forceBrightness(std::nullopt);
}

// The contrast of text as the web's accessibility guidelines measure it: black on white
// is 21:1, and the guidelines' own examples.
TEST(Contrast, RatioFollowsRelativeLuminance)
{
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 0.01);
    EXPECT_NEAR(contrastRatio(Qt::white, Qt::white), 1.0, 0.001);
    EXPECT_NEAR(contrastRatio(QColor(0xFF767676), Qt::white), 4.54, 0.01);
    // The pairs the officer measured in the dark theme before.
    EXPECT_NEAR(contrastRatio(QColor(0xFF2E7D32), QColor(0xFF1E1E1E)), 3.25, 0.01);
    // Colours with alpha are laid over the background first.
    EXPECT_NEAR(contrastRatio(QColor::fromRgba(0x80000000), Qt::white), contrastRatio(QColor(0xFF7F7F7F), Qt::white),
                0.05);
}

class ThemeContrast : public ::testing::TestWithParam<Brightness> {};

// Every pair reaches `minimum`, each named where it does not.
void expectEveryPairReaches(const QList<TextPair>& pairs, double minimum)
{
    for (const TextPair& pair : pairs) {
        EXPECT_GE(contrastRatio(pair.text, pair.background), minimum)
            << pair.what.toStdString() << ": " << pair.text.name(QColor::HexArgb).toStdString() << " on "
            << pair.background.name(QColor::HexArgb).toStdString();
    }
}

// Every text the theme puts on a background can be read: 4.5:1, as for small text.
TEST_P(ThemeContrast, EveryTextPairOfTheThemeCanBeRead)
{
    const ThemeData theme = AppTheme::themeFor(GetParam());
    const QList<TextPair> pairs = AppTheme::textPairs(theme);
    ASSERT_GT(pairs.size(), 30);
    expectEveryPairReaches(pairs, kMinTextContrast);
}

// What shows a control and its state (outlines, the box of a check box, a ticked box's
// fill) stands out from every background it sits on by 3:1, as marks that are no text
// need: the outline is no divider.
TEST_P(ThemeContrast, EveryControlOutlineIsSeen)
{
    const QList<TextPair> pairs = AppTheme::outlinePairs(AppTheme::themeFor(GetParam()));
    ASSERT_GT(pairs.size(), 20);
    expectEveryPairReaches(pairs, kMinControlContrast);
}

// The notices keep their colours; their text takes whichever of white and black reads.
TEST_P(ThemeContrast, NoticesCanBeRead)
{
    for (const QColor& background : {SnackBarUtils::successColor, SnackBarUtils::errorColor,
                                     SnackBarUtils::warningColor, SnackBarUtils::plainColor})
        EXPECT_GE(contrastRatio(textOnFill(background), background), kMinTextContrast)
            << background.name().toStdString();
}

// Tinted boxes and accent texts of any hue the screens use (tiles, categories, modes).
TEST_P(ThemeContrast, TintsAndAccentsOfEveryHueCanBeRead)
{
    const ThemeData theme = AppTheme::themeFor(GetParam());
    for (int hue = 0; hue < 360; hue += 15)
        for (const double lightness : {0.3, 0.5, 0.7}) {
            const QColor colour = QColor::fromHslF(hue / 360.0f, 0.7f, float(lightness));
            const ThemeData::Tint tint = theme.tint(colour);
            EXPECT_GE(contrastRatio(tint.text, tint.background), kMinTextContrast) << hue << " " << lightness;
            EXPECT_GE(contrastRatio(theme.onSurface, tint.background), kMinTextContrast) << hue << " " << lightness;
            EXPECT_GE(contrastRatio(theme.mutedText, tint.background), kMinTextContrast) << hue << " " << lightness;
            EXPECT_GE(contrastRatio(theme.accentText(colour), theme.surface), kMinTextContrast) << hue;
            EXPECT_GE(contrastRatio(theme.accentText(colour), theme.background), kMinTextContrast) << hue;
            EXPECT_GE(contrastRatio(textOnFill(colour), colour), kMinTextContrast) << hue << " " << lightness;
            // A screen in this accent: one rule for its title bar, white on a shade
            // of the accent; its fills and chips readable too.
            const ThemeData accented = AppTheme::themeFor(GetParam(), colour);
            EXPECT_EQ(accented.titleBarText, QColor(Qt::white));
            EXPECT_NEAR(accented.titleBarBackground.hslHueF(), colour.hslHueF(), 0.02) << hue << " " << lightness;
            EXPECT_GE(contrastRatio(accented.titleBarText, accented.titleBarBackground),
                      theme.isDark() ? 7.0 : kMinTextContrast)
                << hue << " " << lightness;
            EXPECT_GE(contrastRatio(accented.filledButtonText, accented.filledButtonBackground), kMinTextContrast)
                << hue << " " << lightness;
            EXPECT_GE(contrastRatio(accented.chipLabel, composited(accented.chipBackground, accented.surface)),
                      kMinTextContrast)
                << hue << " " << lightness;
            EXPECT_GE(contrastRatio(accented.primary, accented.surface), kMinTextContrast) << hue << " " << lightness;
        }
}

INSTANTIATE_TEST_SUITE_P(BothThemes, ThemeContrast, ::testing::Values(Brightness::light, Brightness::dark),
                         [](const ::testing::TestParamInfo<Brightness>& info) {
                             return info.param == Brightness::dark ? std::string("dark") : std::string("light");
                         });

// A colour that reads already stays as it is; one that does not keeps its hue.
TEST(Contrast, ReadableOnChangesOnlyWhatItMust)
{
    const QColor og = AppTheme::ogAccent;
    EXPECT_EQ(readableOn(og, Qt::white), og);
    const QColor onDark = readableOn(og, QColor(0xFF1E1E1E));
    EXPECT_GE(contrastRatio(onDark, QColor(0xFF1E1E1E)), kMinTextContrast);
    EXPECT_NEAR(onDark.hslHueF(), og.hslHueF(), 0.02);
    EXPECT_GT(onDark.lightnessF(), og.lightnessF());
}

// The theme's own green as an accent is the theme as it is.
TEST_P(ThemeContrast, TheOwnGreenAsAccentChangesNothing)
{
    const ThemeData plain = AppTheme::themeFor(GetParam());
    const ThemeData green = AppTheme::themeFor(GetParam(), AppTheme::ogAccent);
    EXPECT_EQ(green.titleBarBackground, plain.titleBarBackground);
    EXPECT_EQ(green.primary, plain.primary);
    EXPECT_EQ(green.chipBackground, plain.chipBackground);
    EXPECT_EQ(green.styleSheet, plain.styleSheet);
}

TEST_F(ThemeTest, ModeAccents)
{
    EXPECT_EQ(AppTheme::modeAccent(DataMode::localGroup).rgba(), 0xFF2E7D32u);
    EXPECT_EQ(AppTheme::modeAccent(DataMode::electionUnit).rgba(), 0xFF00796Bu);
    EXPECT_EQ(AppTheme::modeAccent(DataMode::fromStored(QString())).rgba(), 0xFF2E7D32u);
    EXPECT_EQ(AppTheme::sbvAccent.rgba(), 0xFF3F51B5u);
}

} // namespace
