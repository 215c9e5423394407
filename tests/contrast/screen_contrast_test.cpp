// The main screens drawn in both themes, and every text on them measured against what
// lies behind it (see drawn_contrast.h).

#include "contrast/drawn_contrast.h"
#include "contrast/screen_catalogue.h"
#include "core/navigation/navigator.h"
#include "core/theme/app_theme.h"
#include "core/window_thread.h"
#include "data/database/tables/custom_field_definitions_table.h"
#include "data/database/tables/members_table.h"
#include "domain/import/column_mapping_service.h"
#include "domain/providers/providers.h"
#include "presentation/communication/data_check_screen.h"
#include "presentation/communication/group_email_screen.h"
#include "presentation/communication/jugend_screen.h"
#include "presentation/communication/member_category_screen.h"
#include "presentation/dashboard/dashboard_screen.h"
#include "presentation/dashboard/data_management_screen.h"
#include "presentation/import/import_screen.h"
#include "presentation/import/providers/import_providers.h"
#include "presentation/import/xlsx_import_screen.h"
#include "presentation/member/member_card_screen.h"
#include "presentation/member/member_list_screen.h"
#include "presentation/phone_list/phone_list_screen.h"
#include "presentation/settings/member_card_config_screen.h"
#include "presentation/settings/settings_screen.h"
#include "presentation/settings/settings_section.h"
#include "support/fake_platform.h"
#include "support/keyboard.h"
#include "support/qt_printers.h"
#include "support/screen_test.h"
#include "support/temp_database.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>


using namespace tavrel;
using namespace tavrel::testing;

namespace {

// The brightness is set in SetUp before any page is built, so every page is drawn in it from the
// start. All tests here use the local-group data unless they build their own database.
class ScreenContrast : public ::testing::TestWithParam<Brightness> {
protected:
    void SetUp() override
    {
        showTheme(GetParam());
        fillForEveryScreen(db, DataMode::localGroup);
        container.overrideWithValue(databaseProvider, db.database());
        navigator.resize(800, 700);
        navigator.show();
    }

    // The import state goes back to idle even when a test stopped before expectOutcomesReadable
    // reset it itself, so no success or error state is left behind.
    void TearDown() override
    {
        container.set(importStateProvider, ImportState::idle());
        showTheme(std::nullopt);
    }

    // Pushes the page and measures the whole window; poorContrast itself waits until the screens
    // have loaded.
    void expectReadable(Page* page, const char* what)
    {
        navigator.push(page);
        EXPECT_EQ(poorContrast(navigator, container), QStringList()) << what;
    }

    // The template parameter hides tavrel::Page inside this function. The requires-expression is
    // checked at compile time, so the wait is built only for page types that have isLoading().
    template <typename Page>
    void expectOutcomesReadable(Page* page, const char* what)
    {
        navigator.push(page);
        // A page that reads its setting on a worker first shows its form after that.
        if constexpr (requires { page->isLoading(); }) {
            EXPECT_TRUE(QTest::qWaitFor([page] { return !page->isLoading(); }, tavrel::testing::kWaitLimitMs)) << what;
        }
        EXPECT_EQ(poorContrast(navigator, container), QStringList()) << what << " form";
        // Three states are drawn and measured on the same page in turn: the bare form, a success
        // with three records, and an error with a message. The last step returns the state to
        // idle.
        ImportState state;
        state.status = ImportStatus::success;
        state.ogName = QStringLiteral("Musterstadt");
        state.recordCount = 3;
        container.set(importStateProvider, state);
        EXPECT_EQ(poorContrast(navigator, container), QStringList()) << what << " success";
        state.status = ImportStatus::error;
        state.message = QStringLiteral("Falsches Passwort. Bitte überprüfen Sie das Passwort.");
        container.set(importStateProvider, state);
        EXPECT_EQ(poorContrast(navigator, container), QStringList()) << what << " error";
        container.set(importStateProvider, ImportState::idle());
    }

    tavrel::testing::FakePlatform fakes;
    tavrel::testing::TempDatabase db;
    state::ProviderContainer container;
    Navigator navigator;
};

} // namespace

TEST_P(ScreenContrast, WelcomePage)
{
    // A database of its own, never filled, with its own container and window, so the dashboard is
    // measured with no members and no settings.
    tavrel::testing::TempDatabase empty;
    state::ProviderContainer fresh;
    fresh.overrideWithValue(databaseProvider, empty.database());
    Navigator window;
    window.resize(800, 700);
    window.show();
    window.push(new DashboardScreen(fresh));
    EXPECT_EQ(poorContrast(window, fresh), QStringList());
}

TEST_P(ScreenContrast, DashboardAndMemberScreens)
{
    expectReadable(new DashboardScreen(container), "dashboard");
    auto* list = new MemberListScreen(container);
    expectReadable(list, "member list");
    // Opens the filter panel on the list already pushed, and measures again with the filters
    // showing.
    list->filterAction()->trigger();
    EXPECT_EQ(poorContrast(navigator, container), QStringList()) << "member list filters";
    expectReadable(new MemberListScreen(container, {.sbvOnly = true}), "SBV list");
    // The first member row of the filled database, so the card has data to show.
    expectReadable(new MemberCardScreen(container, db->select(db->members).get().first()), "member card");
    expectReadable(new DataManagementScreen(container), "data management");
}

// A scroll bar's handle stands out from its track by 3:1 (poorContrast measures every
// bar it meets); a low window makes the dashboard and the member list scroll, so that
// their bars are measured here for certain.
TEST_P(ScreenContrast, ScrollBarHandlesAreSeen)
{
    // At 300 pixels high, both pages have more content than fits, so their bars get handles.
    navigator.resize(800, 300);
    int measured = 0;
    for (Page* page : std::initializer_list<Page*>{new DashboardScreen(container), new MemberListScreen(container)}) {
        navigator.push(page);
        tavrel::testing::settle(container);
        // Converted to RGB32 so that every pixel read comes from one known format.
        const QImage image = navigator.grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (QScrollBar* bar : page->findChildren<QScrollBar*>()) {
            if (const std::optional<double> contrast = scrollHandleContrast(*bar, navigator, image)) {
                ++measured;
                EXPECT_GE(*contrast, 3.0) << page->objectName().toStdString();
            }
        }
    }
    // At least two handles must have been measured; otherwise pages that no longer scroll would
    // pass with nothing measured.
    EXPECT_GE(measured, 2);
}

// Every control the keyboard reaches on the dashboard carries a ring that is seen: where
// the ring is drawn, the pixels change by 3:1 or more against the same place without it
// (as marks that are no text need), on at least three of its four sides.
TEST_P(ScreenContrast, FocusRingIsSeenRoundEveryControl)
{
    tavrel::testing::ScopedKeyboardAids aids;
    navigator.push(new DashboardScreen(container));
    tavrel::testing::settle(container);
    // The window must become active, or the Tab presses below would not move the focus.
    ASSERT_TRUE(tavrel::testing::activate(&navigator));
    navigator.findChild<QToolButton*>(QStringLiteral("menuButton"))->setFocus(Qt::TabFocusReason);
    QStringList faint;
    int ringsSeen = 0;
    // At most 60 presses. A press after which no ring is shown is skipped and not counted.
    for (int i = 0; i < 60; ++i) {
        tavrel::testing::press(Qt::Key_Tab);
        QWidget* around = aids.ring().shownAround();
        if (!around)
            continue;
        ++ringsSeen;
        auto* overlay = navigator.findChild<QWidget*>(QStringLiteral("focusRing"));
        ASSERT_NE(overlay, nullptr);
        // The same window is grabbed with the ring and then with it hidden, so any difference at a
        // point comes from the ring alone; the overlay is shown again before the next press.
        const QImage with = navigator.grab().toImage().convertToFormat(QImage::Format_RGB32);
        overlay->hide();
        const QImage without = navigator.grab().toImage().convertToFormat(QImage::Format_RGB32);
        overlay->show();
        const QRect ring = aids.ring().ringRect();
        // The middle of each side, and the step inwards (the ring is two pixels wide).
        const std::pair<QPoint, QPoint> sides[] = {{{ring.center().x(), ring.top()}, {0, 1}},
                                                   {{ring.center().x(), ring.bottom()}, {0, -1}},
                                                   {{ring.left(), ring.center().y()}, {1, 0}},
                                                   {{ring.right(), ring.center().y()}, {-1, 0}}};
        // `weakest` starts at 21, the highest ratio there can be, and `best` at 1, two equal
        // colours. Each side takes the better of its edge pixel and the pixel one step inwards,
        // leaving out points outside the image. For example, sides of 3.4, 1.2, 4.0 and 5.0 give
        // three seen sides, which passes; had two been faint, 1.2 would be listed as the weakest.
        int seenSides = 0;
        double weakest = 21.0;
        for (const auto& [side, inward] : sides) {
            double best = 1.0;
            for (const QPoint& at : {side, side + inward})
                if (with.rect().contains(at))
                    best = std::max(best, contrastRatio(with.pixelColor(at), without.pixelColor(at)));
            weakest = std::min(weakest, best);
            seenSides += best >= 3.0 ? 1 : 0;
        }
        if (seenSides < 3)
            faint << QStringLiteral("%1 %2 (%3:1)")
                         .arg(QString::fromLatin1(around->metaObject()->className()), around->objectName())
                         .arg(weakest, 0, 'f', 2);
    }
    // More than ten rings must have been shown, so that Tab really went round the dashboard's
    // controls.
    EXPECT_GT(ringsSeen, 10);
    EXPECT_EQ(faint, QStringList());
}

// What deletes or resets data is red wherever it stands, with nothing of the screen's
// green: "Alle Daten löschen" of the factory reset, the data management's delete button
// and the phone list's menu entry "Daten zurücksetzen" (its text, besides its symbol).
TEST_P(ScreenContrast, WhatDeletesDataIsRed)
{
    // Scrolls the button into view within its window's first scroll area, lets the page settle,
    // then grabs the navigator over the button's rectangle mapped to navigator coordinates.
    const auto drawnPart = [this](QWidget* button) {
        if (auto* scroll = qobject_cast<QScrollArea*>(button->window()->findChild<QScrollArea*>()))
            scroll->ensureWidgetVisible(button);
        tavrel::testing::settle(container);
        return navigator.grab(QRect(button->mapTo(&navigator, QPoint()), button->size())).toImage();
    };
    const auto expectRed = [](const QImage& image, const char* what) {
        // More than 20 pixels near the danger hue and none in the green range.
        EXPECT_GT(pixelsNearHue(image, AppTheme::dangerHue), 20) << what;
        EXPECT_EQ(pixelsOfHue(image, kGreenFrom, kGreenTo), 0) << what;
    };
    const auto expectRedButton = [&](QWidget* holder, const char* name, const char* what) {
        auto* button = holder->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << what;
        expectRed(drawnPart(button), what);
    };

    auto* settings = new SettingsScreen(container);
    navigator.push(settings);
    // The section is looked up only once the settings have loaded.
    ASSERT_TRUE(waitFor(container, [settings] { return settings->isLoaded(); }));
    SettingsSection* factory = settings->section(QStringLiteral("Werkseinstellungen"));
    ASSERT_NE(factory, nullptr);
    factory->setExpanded(true);
    expectRedButton(factory, "factoryResetButton", "Alle Daten löschen");

    auto* management = new DataManagementScreen(container);
    navigator.push(management);
    tavrel::testing::settle(container);
    expectRedButton(management, "deleteButton", "OG-Daten löschen");

    auto* phoneList = new PhoneListScreen(container);
    navigator.push(phoneList);
    tavrel::testing::settle(container);
    QMenu* menu = phoneList->delegationMenu();
    menu->popup(navigator.mapToGlobal(QPoint(100, 60)));
    // The geometry of the menu entry is read only once the menu has been shown on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    const QRect entry = menu->actionGeometry(phoneList->resetAction());
    // The text only: the symbol before it was red already.
    const QImage text = menu->grab(entry.adjusted(2 * entry.height(), 0, 0, 0)).toImage();
    menu->hide();
    expectRed(text, "Daten zurücksetzen");
}

// The tab of the own fields is one surface from its list down to the add button: no
// band of another colour below the list.
TEST_P(ScreenContrast, OwnFieldsTabIsOneSurface)
{
    {
        const window_thread::TestCodeScope testCode;
        for (const char* name : {"T-Shirt-Größe", "Schicht"})
            db->insert(db->customFieldDefinitions, CustomFieldDefinitionChanges::insert(QString::fromUtf8(name)));
    }
    auto* screen = new MemberCardConfigScreen(container);
    navigator.push(screen);
    ASSERT_TRUE(waitFor(container, [screen] { return screen->isLoaded(); }));
    screen->tabs()->setCurrentIndex(1);
    tavrel::testing::settle(container);
    QWidget* page = screen->tabs()->currentWidget();
    // Only the current tab page is grabbed, so the points below are relative to its top-left
    // corner.
    const QImage drawn = navigator.grab(QRect(page->mapTo(&navigator, QPoint()), page->size())).toImage();
    // Beside the list's last row, and level with the add button.
    const QColor underList = drawn.pixelColor(24, drawn.height() / 2);
    const QColor besideButton = drawn.pixelColor(24, drawn.height() - 30);
    // name() gives #rrggbb without alpha, so only the RGB of the two pixels is compared.
    EXPECT_EQ(besideButton.name(), underList.name());
}

TEST_P(ScreenContrast, CommunicationLists)
{
    expectReadable(new JugendScreen(container), "youth");
    expectReadable(new GroupEmailScreen(container), "group e-mail");
    // A new page for each of the three categories, each measured on its own.
    for (MemberCategory category : {MemberCategory::senioren, MemberCategory::beamte, MemberCategory::frauenvertretung})
        expectReadable(new MemberCategoryScreen(container, category), "member category");
    expectReadable(new OutdatedDataScreen(container), "outdated data");
    expectReadable(new FamilienrechtsschutzScreen(container), "family legal protection");
}

TEST_P(ScreenContrast, ImportPages)
{
    {
        const window_thread::TestCodeScope testCode;
        // Automatic detection from the file name is switched off before any import page is built.
        container.read(columnMappingServiceProvider)->setAutoDetectFilename(false);
    }
    expectOutcomesReadable(new ImportScreen(container, QStringLiteral("stammdaten")), "CSV import");
    expectOutcomesReadable(new XlsxImportScreen(container), "OG workbook import");
    expectOutcomesReadable(new LfImportScreen(container), "WB workbook import");
}

// The brightness names the test instance, so a failure shows whether the light or the dark theme
// failed.
INSTANTIATE_TEST_SUITE_P(BothThemes, ScreenContrast, ::testing::Values(Brightness::light, Brightness::dark),
                         [](const ::testing::TestParamInfo<Brightness>& info) {
                             return info.param == Brightness::dark ? std::string("dark") : std::string("light");
                         });
