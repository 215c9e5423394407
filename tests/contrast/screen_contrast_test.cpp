// The main screens drawn in both themes, and every text on them measured against what
// lies behind it, in the pixels as drawn: the text's most contrasting pixel against the
// most frequent one of its area. Anti-aliasing leaves thin small text a little below
// its true colour, so the floor here is 4:1 (3:1 for large text) where the colours
// themselves are held to 4.5:1 and 3:1 by the theme's own test.

#include "core/navigation/navigator.h"
#include "core/theme/app_theme.h"
#include "core/window_thread.h"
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
#include "support/fake_platform.h"
#include "support/keyboard.h"
#include "support/member_fixture.h"
#include "support/qt_printers.h"
#include "support/screen_test.h"
#include "support/temp_database.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>

using namespace tavrel;
using tavrel::testing::memberRow;

namespace {

constexpr double kDrawnFloor = 4.0;
constexpr double kDrawnLargeFloor = 3.0;

// The texts of `window` that measure below the floor, one line each, once the screens
// have loaded what they show.
QStringList unreadableTexts(QWidget& window, state::ProviderContainer& container)
{
    tavrel::testing::settle(container);
    const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QStringList found;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        QString text;
        if (auto* label = qobject_cast<QLabel*>(widget))
            text = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            text = button->text();
        if (text.trimmed().isEmpty() || !widget->isVisible())
            continue;
        const QRect area = widget->visibleRegion().boundingRect().translated(widget->mapTo(&window, QPoint()))
                               .intersected(image.rect());
        if (area.width() < 4 || area.height() < 4)
            continue;
        std::map<QRgb, int> counts;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                ++counts[image.pixel(x, y)];
        QRgb background = 0;
        int most = -1;
        for (const auto& [colour, n] : counts)
            if (n > most) {
                most = n;
                background = colour;
            }
        double best = 1.0;
        for (const auto& [colour, n] : counts)
            if (n >= 3)
                best = std::max(best, contrastRatio(QColor(colour), QColor(background)));
        if (best <= 1.0)
            continue; // clipped away: nothing of the text is drawn
        const QFont font = widget->font();
        const double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
        const bool large = pixels >= 24 || (font.bold() && pixels >= 18.5);
        if (best < (large ? kDrawnLargeFloor : kDrawnFloor))
            found << QStringLiteral("%1 (%2:1)").arg(text.left(50).simplified()).arg(best, 0, 'f', 2);
    }
    return found;
}

class ScreenContrast : public ::testing::TestWithParam<Brightness> {
protected:
    void SetUp() override
    {
        AppTheme::forceBrightness(GetParam());
        AppTheme::apply(*qApp);
        container.overrideWithValue(databaseProvider, db.database());
        int i = 0;
        for (const char* name : {"Bäcker", "Öztürk", "Zander"}) {
            auto m = memberRow(QString::number(100 + i), QString::fromUtf8(name), QStringLiteral("Eva"));
            m.company1 = QStringLiteral("Firma %1").arg(i);
            m.activity = QStringLiteral("Beruf %1").arg(i);
            m.gender = QStringLiteral("weiblich");
            m.contributionGroup = QStringLiteral("Voll");
            m.mobilePrivate = QStringLiteral("0170 1");
            m.emailPrivate = QStringLiteral("eva@example.org");
            m.mteSince = QDateTime(QDate(2015, 1, 1), QTime(0, 0));
            m.sbv = QStringLiteral("1");
            db->insert(db->members, m);
            m.memberId = QString::number(900 + i);
            m.dataMode = QStringLiteral("lf");
            db->insert(db->members, m);
            ++i;
        }
        navigator.resize(800, 700);
        navigator.show();
    }

    void TearDown() override
    {
        container.set(importStateProvider, ImportState::idle());
        AppTheme::forceBrightness(std::nullopt);
    }

    void expectReadable(Page* page, const char* what)
    {
        navigator.push(page);
        EXPECT_EQ(unreadableTexts(navigator, container), QStringList()) << what;
    }

    template <typename Page>
    void expectOutcomesReadable(Page* page, const char* what)
    {
        navigator.push(page);
        // A page that reads its setting on a worker first shows its form after that.
        if constexpr (requires { page->isLoading(); }) {
            EXPECT_TRUE(QTest::qWaitFor([page] { return !page->isLoading(); }, tavrel::testing::kWaitLimitMs)) << what;
        }
        EXPECT_EQ(unreadableTexts(navigator, container), QStringList()) << what << " form";
        ImportState state;
        state.status = ImportStatus::success;
        state.ogName = QStringLiteral("Musterstadt");
        state.recordCount = 3;
        container.set(importStateProvider, state);
        EXPECT_EQ(unreadableTexts(navigator, container), QStringList()) << what << " success";
        state.status = ImportStatus::error;
        state.message = QStringLiteral("Falsches Passwort. Bitte überprüfen Sie das Passwort.");
        container.set(importStateProvider, state);
        EXPECT_EQ(unreadableTexts(navigator, container), QStringList()) << what << " error";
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
    tavrel::testing::TempDatabase empty;
    state::ProviderContainer fresh;
    fresh.overrideWithValue(databaseProvider, empty.database());
    Navigator window;
    window.resize(800, 700);
    window.show();
    window.push(new DashboardScreen(fresh));
    EXPECT_EQ(unreadableTexts(window, fresh), QStringList());
}

TEST_P(ScreenContrast, DashboardAndMemberScreens)
{
    expectReadable(new DashboardScreen(container), "dashboard");
    auto* list = new MemberListScreen(container);
    expectReadable(list, "member list");
    list->filterAction()->trigger();
    EXPECT_EQ(unreadableTexts(navigator, container), QStringList()) << "member list filters";
    expectReadable(new MemberListScreen(container, {.sbvOnly = true}), "SBV list");
    expectReadable(new MemberCardScreen(container, db->select(db->members).get().first()), "member card");
    expectReadable(new DataManagementScreen(container), "data management");
}

// Every control the keyboard reaches on the dashboard carries a ring that is seen: where
// the ring is drawn, the pixels change by 3:1 or more against the same place without it
// (as marks that are no text need), on at least three of its four sides.
TEST_P(ScreenContrast, FocusRingIsSeenRoundEveryControl)
{
    tavrel::testing::ScopedKeyboardAids aids;
    navigator.push(new DashboardScreen(container));
    tavrel::testing::settle(container);
    ASSERT_TRUE(tavrel::testing::activate(&navigator));
    navigator.findChild<QToolButton*>(QStringLiteral("menuButton"))->setFocus(Qt::TabFocusReason);
    QStringList faint;
    int ringsSeen = 0;
    for (int i = 0; i < 60; ++i) {
        tavrel::testing::press(Qt::Key_Tab);
        QWidget* around = aids.ring().shownAround();
        if (!around)
            continue;
        ++ringsSeen;
        auto* overlay = navigator.findChild<QWidget*>(QStringLiteral("focusRing"));
        ASSERT_NE(overlay, nullptr);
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
    EXPECT_GT(ringsSeen, 10);
    EXPECT_EQ(faint, QStringList());
}

TEST_P(ScreenContrast, CommunicationLists)
{
    expectReadable(new JugendScreen(container), "youth");
    expectReadable(new GroupEmailScreen(container), "group e-mail");
    for (MemberCategory category : {MemberCategory::senioren, MemberCategory::beamte, MemberCategory::frauenvertretung})
        expectReadable(new MemberCategoryScreen(container, category), "member category");
    expectReadable(new OutdatedDataScreen(container), "outdated data");
    expectReadable(new FamilienrechtsschutzScreen(container), "family legal protection");
}

TEST_P(ScreenContrast, ImportPages)
{
    {
        const window_thread::TestCodeScope testCode;
        container.read(columnMappingServiceProvider)->setAutoDetectFilename(false);
    }
    expectOutcomesReadable(new ImportScreen(container, QStringLiteral("stammdaten")), "CSV import");
    expectOutcomesReadable(new XlsxImportScreen(container), "OG workbook import");
    expectOutcomesReadable(new LfImportScreen(container), "WB workbook import");
}

INSTANTIATE_TEST_SUITE_P(BothThemes, ScreenContrast, ::testing::Values(Brightness::light, Brightness::dark),
                         [](const ::testing::TestParamInfo<Brightness>& info) {
                             return info.param == Brightness::dark ? std::string("dark") : std::string("light");
                         });
