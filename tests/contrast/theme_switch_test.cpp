// A switch between light and dark while a screen is open, with its content shown: the
// screen shows the new theme at once, as if it had been opened in it, every text on it
// can be read and every control is seen. Each screen is switched both ways.

#include "contrast/drawn_contrast.h"
#include "contrast/screen_catalogue.h"
#include "core/navigation/navigator.h"
#include "core/theme/app_theme.h"
#include "core/widgets/loading_indicator.h"
#include "domain/import/column_mapping_service.h"
#include "domain/providers/providers.h"
#include "support/fake_platform.h"
#include "support/screen_test.h"
#include "support/temp_database.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// Pixels that may differ between two drawings of one screen: a text cursor that
// blinks, and nothing else of a size.
constexpr double kMostDiffering = 0.002;

// A screen in a window of its own over a provider scope of its own, so that each
// opening loads the same way.
struct OpenScreen {
    std::unique_ptr<state::ProviderContainer> container = std::make_unique<state::ProviderContainer>();
    std::unique_ptr<Navigator> window;

    ~OpenScreen() { window.reset(); }
};

class ThemeSwitch : public ::testing::TestWithParam<ScreenEntry> {
protected:
    void SetUp() override
    {
        fillForEveryScreen(db, GetParam().mode);
        // The import form asks for the group's name and date itself.
        ColumnMappingService(db.database()).setAutoDetectFilename(false);
    }

    void TearDown() override { showTheme(std::nullopt); }

    // The screen shown and loaded (no progress indicator left), with what it shows
    // besides its first view brought up.
    std::unique_ptr<OpenScreen> openScreen()
    {
        auto open = std::make_unique<OpenScreen>();
        open->container->overrideWithValue(databaseProvider, db.database());
        open->window = std::make_unique<Navigator>();
        open->window->resize(800, 700);
        open->window->show();
        Page* page = GetParam().open(*open->container);
        open->window->push(page);
        Navigator* window = open->window.get();
        const auto loaded = [window] {
            const QList<Spinner*> spinners = window->findChildren<Spinner*>();
            return std::none_of(spinners.begin(), spinners.end(), [](Spinner* s) { return s->isVisible(); });
        };
        EXPECT_TRUE(waitFor(*open->container, loaded));
        if (GetParam().prepare) {
            GetParam().prepare(page);
            EXPECT_TRUE(waitFor(*open->container, loaded));
        }
        return open;
    }

    FakePlatform fakes;
    TempDatabase db;
};

TEST_P(ThemeSwitch, ScreenTakesTheNewThemeAtOnce)
{
    for (const Brightness from : {Brightness::light, Brightness::dark}) {
        const Brightness to = from == Brightness::light ? Brightness::dark : Brightness::light;
        const char* direction = to == Brightness::dark ? "to dark" : "to light";
        showTheme(from);
        std::unique_ptr<OpenScreen> open = openScreen();
        showTheme(to);
        EXPECT_EQ(poorContrast(*open->window, *open->container), QStringList()) << direction;
        const QImage switched = open->window->grab().toImage();
        open.reset();

        open = openScreen();
        const QImage fresh = open->window->grab().toImage();
        open.reset();
        const double share = differingShare(switched, fresh);
        EXPECT_LT(share, kMostDiffering) << direction << ": " << share * 100 << " % of the pixels differ from the "
                                         << "screen opened in that theme";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, ThemeSwitch, ::testing::ValuesIn(everyScreen()),
                         [](const ::testing::TestParamInfo<ScreenEntry>& info) { return info.param.name; });

} // namespace
