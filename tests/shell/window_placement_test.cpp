// The window on a screen smaller than its usual size: it fits the screen's free area
// with its frame, not only with its inside.

#include "core/widgets/window_placement.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace tavrel;

namespace {

struct PlacementCase {
    std::string name;
    QSize wanted;
    QMargins frame;
    QRect available;
    QRect inside;
};

std::string rectText(const QRect& r)
{
    return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

void PrintTo(const PlacementCase& c, std::ostream* out)
{
    *out << c.name;
}

class WindowPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(WindowPlacement, InsideAndFrameFitTheFreeArea)
{
    const PlacementCase& c = GetParam();
    const QRect inside = fittedWindowGeometry(c.wanted, c.frame, c.available);
    EXPECT_EQ(rectText(inside), rectText(c.inside));
    EXPECT_TRUE(c.available.contains(inside.marginsAdded(c.frame)));
}

// A title bar of 30 pixels and borders of 1; the small screen's panel takes 24 at the top.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowPlacement,
    ::testing::Values(
        PlacementCase{"smallScreenWithFrame", {1100, 760}, {1, 30, 1, 1}, {0, 0, 800, 600}, {1, 30, 798, 569}},
        PlacementCase{"smallScreenBelowAPanel", {1100, 760}, {1, 30, 1, 1}, {0, 24, 800, 576}, {1, 54, 798, 545}},
        PlacementCase{"smallScreenWithoutFrame", {1100, 760}, {}, {0, 0, 800, 600}, {0, 0, 800, 600}},
        PlacementCase{"largeScreenCentresTheFrame", {1100, 760}, {1, 30, 1, 1}, {0, 0, 1280, 800}, {90, 34, 1100, 760}},
        PlacementCase{"onlyTheHeightIsShort", {1100, 760}, {1, 30, 1, 1}, {0, 0, 1280, 768}, {90, 30, 1100, 737}},
        PlacementCase{"secondScreenToTheRight", {1100, 760}, {1, 30, 1, 1}, {1280, 0, 800, 600}, {1281, 30, 798, 569}}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

// The program's window on the test screen, asked for more than the screen holds: once
// shown, frame and all lie on the screen's free area.
TEST(WindowOnScreen, ShownWindowFitsTheFreeAreaWithItsFrame)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QMainWindow window;
    placeWindowOnScreen(window, available.size() + QSize(300, 160));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(QTest::qWaitFor([&] { return available.contains(window.frameGeometry()); }))
        << "frame " << rectText(window.frameGeometry()) << " on " << rectText(available);
    EXPECT_GE(window.width(), available.width() - frameMarginsOf(window).left() - frameMarginsOf(window).right());
}

} // namespace
