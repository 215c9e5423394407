// Every control takes the accent of its screen: on the blue, teal, orange and pink
// screens nothing is drawn in the green of the local group (focus borders, calendar
// symbols, drop-down highlights, sort chips, buttons), and every title bar is a shade
// of its screen's accent under a white title that can be read.

#include "contrast/drawn_contrast.h"
#include "contrast/screen_catalogue.h"
#include "core/navigation/navigator.h"
#include "core/theme/app_theme.h"
#include "data/database/tables/members_table.h"
#include "domain/members/member_providers.h"
#include "domain/providers/providers.h"
#include "presentation/auditor/add_auditor_screen.h"
#include "presentation/auditor/auditor_screen.h"
#include "presentation/committees/member_picker.h"
#include "presentation/communication/data_check_screen.h"
#include "presentation/communication/group_email_screen.h"
#include "presentation/communication/jugend_screen.h"
#include "presentation/dashboard/dashboard_style.h"
#include "presentation/member/member_list_screen.h"
#include "presentation/strike_leader/add_strike_leader_screen.h"
#include "presentation/strike_leader/strike_leader_screen.h"
#include "support/fake_platform.h"
#include "support/member_fixture.h"
#include "support/screen_test.h"
#include "support/temp_database.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

using Container = state::ProviderContainer;

// One screen to check: the data mode its database is filled for, the accent its title bar and
// controls must take, a factory and an optional preparation. The factory is called once per
// brightness, so it must build a new page each time; an empty `prepare` is skipped.
struct AccentCase {
    std::string name;
    DataMode mode;
    QColor accent;
    std::function<Page*(Container&)> open;
    // Brings up what is to be seen: a chosen member, the open filters.
    std::function<void(Page*, Container&)> prepare;
};

// Only for pages that are AddCommitteeMemberScreen, which the cast takes on trust. It selects the
// first member allMembersProvider yields, so the list must not be empty (fillForEveryScreen
// inserts six rows). It then puts the focus in the picker's search field so that its focus border
// is drawn as well.
void chooseFirstMember(Page* page, Container& container)
{
    auto* add = static_cast<AddCommitteeMemberScreen*>(page);
    add->select(valueOf(container, allMembersProvider).first());
    add->picker()->searchField()->setFocus();
}

// Fills the database for the case's mode before the container is pointed at it, and shows the
// window before the test body runs so that grab() has something drawn to capture.
class ScreenAccent : public ::testing::TestWithParam<AccentCase> {
protected:
    void SetUp() override
    {
        fillForEveryScreen(db, GetParam().mode);
        container.overrideWithValue(databaseProvider, db.database());
        window.resize(800, 700);
        window.show();
    }

    // Hands showTheme no brightness, so the brightness this test sets is not carried into the next
    // one.
    void TearDown() override { showTheme(std::nullopt); }

    // Members are destroyed in reverse order: the window and its pages go first, then the
    // container, the database and the fakes.
    FakePlatform fakes;
    TempDatabase db;
    Container container;
    Navigator window;
};

TEST_P(ScreenAccent, ControlsAndTitleBarTakeTheScreensAccent)
{
    const AccentCase& c = GetParam();
    // Each brightness opens a new page, measures it and pops it again, so the dark pass never sees
    // the light pass's page.
    for (const Brightness brightness : {Brightness::light, Brightness::dark}) {
        const char* theme = brightness == Brightness::dark ? "dark" : "light";
        showTheme(brightness);
        Page* page = c.open(container);
        window.push(page);
        // The page loads first, so that `prepare` works on the data it shows.
        settle(container);
        if (c.prepare)
            c.prepare(page, container);
        // A field with the focus shows its focus border.
        if (auto* field = page->findChild<QLineEdit*>(); field && !QApplication::focusWidget())
            field->setFocus();
        // The second settle lets the prepared state and the focus border be drawn before the grab.
        settle(container);

        const QImage drawn = window.grab().toImage();
        // The top-left corner of the window, four pixels in, is taken as the title bar and must
        // equal its shade exactly in RGB.
        const QColor bar = drawn.pixelColor(4, 4);
        EXPECT_EQ(bar.rgb(), AppTheme::titleBarShade(c.accent, brightness).rgb()) << theme;
        EXPECT_GE(contrastRatio(Qt::white, bar), kMinTextContrast) << theme;
        EXPECT_EQ(poorContrast(window, container), QStringList()) << theme;
        // Not one pixel anywhere in the window may fall within the group's green hues.
        EXPECT_EQ(pixelsOfHue(drawn, kGreenFrom, kGreenTo), 0) << theme;
        // At least one pixel must be near the accent's hue, so a screen that draws no accent at
        // all fails too.
        EXPECT_GT(pixelsNearHue(drawn, c.accent), 0) << theme;

        // The highlighted row of a drop-down.
        if (auto* box = page->findChild<QComboBox*>()) {
            // The popup is a window of its own, so the navigator's grab would not contain it; its
            // view is grabbed on its own after row 0 is made current, so that the highlight is
            // drawn.
            box->showPopup();
            box->view()->setCurrentIndex(box->model()->index(0, 0));
            settle(container);
            const QImage popup = box->view()->grab().toImage();
            EXPECT_EQ(pixelsOfHue(popup, kGreenFrom, kGreenTo), 0) << theme << " drop-down";
            EXPECT_GT(pixelsNearHue(popup, c.accent), 0) << theme << " drop-down";
            box->hidePopup();
        }
        // Popping before the next brightness leaves the navigator as it was before the loop.
        window.pop();
        settle(container);
    }
}

// Two entries share palette::teal and two share palette::deepOrange, because an add screen is
// checked against the accent of the list it belongs to; only memberListWb is filled for the
// election-unit mode.
const AccentCase kCases[] = {
    {"groupEmail", DataMode::localGroup, GroupEmailScreen::accentColor,
     [](Container& c) { return new GroupEmailScreen(c); }, {}},
    {"outdatedData", DataMode::localGroup, palette::orange, [](Container& c) { return new OutdatedDataScreen(c); },
     {}},
    {"youth", DataMode::localGroup, JugendScreen::accentColor, [](Container& c) { return new JugendScreen(c); }, {}},
    {"auditors", DataMode::localGroup, palette::teal,
     [](Container& c) {
         auto* screen = new AuditorScreen(c);
         // Opened in edit mode here, as in everyScreen, so the controls of editing are drawn as
         // well.
         screen->toggleEditMode();
         return screen;
     },
     {}},
    {"strikeLeaders", DataMode::localGroup, palette::deepOrange,
     [](Container& c) { return new StrikeLeaderScreen(c); }, {}},
    {"memberListWb", DataMode::electionUnit, AppTheme::lfAccent,
     [](Container& c) { return new MemberListScreen(c); },
     [](Page* page, Container&) { static_cast<MemberListScreen*>(page)->filterAction()->trigger(); }},
    {"addAuditor", DataMode::localGroup, palette::teal, [](Container& c) { return new AddAuditorScreen(c); },
     chooseFirstMember},
    {"addStrikeLeader", DataMode::localGroup, palette::deepOrange,
     [](Container& c) { return new AddStrikeLeaderScreen(c); }, chooseFirstMember},
};

// Each case's name becomes its test name, so the names must be unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(AccentedScreens, ScreenAccent, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<AccentCase>& info) { return info.param.name; });

} // namespace
