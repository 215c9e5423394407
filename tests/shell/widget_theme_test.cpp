// How a widget takes its colours from the theme of its screen: again after a switch
// between light and dark, from the accent its screen declares (also when it is put
// into the screen after it was made), and without losing them when style sheets of
// the screen polish it again.

#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "support/screen_test.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace tavrel;

namespace {

const QColor kTeal = AppTheme::lfAccent;

class WidgetTheme : public ::testing::Test {
protected:
    void SetUp() override { show(Brightness::light); }
    void TearDown() override { tavrel::testing::showTheme(std::nullopt); }

    static void show(Brightness brightness) { tavrel::testing::showTheme(brightness); }

    static QColor textColor(const QLabel* label) { return label->palette().color(QPalette::WindowText); }
};

TEST_F(WidgetTheme, ColouringRunsAgainWhenTheThemeChanges)
{
    QLabel label;
    int runs = 0;
    QColor seen;
    theme::follow(&label, "test", [&](const ThemeData& look) {
        ++runs;
        seen = look.surface;
    });
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seen, AppTheme::lightTheme().surface);
    show(Brightness::dark);
    EXPECT_EQ(seen, AppTheme::darkTheme().surface);
    // The same theme once more changes nothing.
    show(Brightness::dark);
    EXPECT_EQ(runs, 2);
    // The same slot again replaces the colouring, it does not add one.
    int otherRuns = 0;
    theme::follow(&label, "test", [&](const ThemeData&) { ++otherRuns; });
    show(Brightness::light);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(otherRuns, 2);
}

TEST_F(WidgetTheme, WidgetsTakeTheAccentOfWhatHoldsThem)
{
    QWidget screen;
    theme::setAccent(&screen, kTeal);
    auto* inside = new QLabel(&screen);
    theme::setTextColor(inside, &ThemeData::primary);
    EXPECT_EQ(textColor(inside), AppTheme::themeFor(Brightness::light, kTeal).primary);
    EXPECT_EQ(theme::of(inside).accent, kTeal);

    // Made elsewhere and put in later: it takes the accent when it is shown.
    auto* later = new QLabel;
    theme::setTextColor(later, &ThemeData::primary);
    EXPECT_EQ(textColor(later), AppTheme::lightTheme().primary);
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->addWidget(later);
    holder->setParent(&screen);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    EXPECT_EQ(textColor(later), AppTheme::themeFor(Brightness::light, kTeal).primary);

    // A new accent of the screen reaches everything inside it.
    theme::setAccent(&screen, AppTheme::sbvAccent);
    EXPECT_EQ(textColor(later), AppTheme::themeFor(Brightness::light, AppTheme::sbvAccent).primary);
    // Without an accent of its own, the theme's green.
    theme::setAccent(&screen, std::nullopt);
    EXPECT_EQ(textColor(inside), AppTheme::lightTheme().primary);
    EXPECT_EQ(screen.styleSheet(), QString());
}

// Once a style sheet has polished a widget, polishing it again puts back the palette it
// had then: a colour given later must not get lost that way.
TEST_F(WidgetTheme, TextColoursOutlastStyleSheetsOfTheScreen)
{
    QFrame screen;
    screen.setObjectName(QStringLiteral("screen"));
    auto* label = new QLabel(QStringLiteral("Text"), &screen);
    screen.setStyleSheet(QStringLiteral("QFrame#screen { background: white; }"));
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    theme::setTextColor(label, &ThemeData::mutedText);
    show(Brightness::dark);
    const QColor dark = AppTheme::darkTheme().mutedText;
    EXPECT_EQ(textColor(label), dark);
    screen.setStyleSheet(QStringLiteral("QFrame#screen { background: black; }"));
    EXPECT_EQ(textColor(label), dark);
    theme::setAccent(&screen, kTeal);
    EXPECT_EQ(textColor(label), dark);
}

} // namespace
