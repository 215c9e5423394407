// The dashboard worked from the keyboard alone: Tab reaches every tile and every button of
// the birthday entries, the arrows go from tile to tile, Enter or Space opens, the focus
// comes back to the tile after the screen it opened is left and stays through a rebuild,
// and the customising grips move their rows.

#include "dashboard_ui_support.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/settings_table.h"
#include "presentation/dashboard/birthday_card.h"
#include "presentation/dashboard/dashboard_menu.h"
#include "presentation/dashboard/dashboard_rules.h"
#include "presentation/dashboard/dashboard_tiles.h"
#include "presentation/dashboard/member_entry.h"
#include "presentation/dashboard/reorderable_column.h"
#include "presentation/member/member_card_screen.h"
#include "support/keyboard.h"

#include <QAction>
#include <QApplication>
#include <QSet>
#include <QToolButton>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

class DashboardKeyboard : public DashboardUi {
protected:
    void SetUp() override
    {
        addMember(QStringLiteral("1"), QStringLiteral("Adler"), QStringLiteral("Anna"), QStringLiteral("og"),
                  [](MemberChanges& m) {
                      m.birthDate = localDate(1990, 6, 15);
                      m.mobilePrivate = QStringLiteral("0170 111");
                      m.emailAih = QStringLiteral("anna@aih.de");
                  });
        DashboardUi::SetUp();
        ASSERT_TRUE(activate(navigator.get()));
    }

    QString focusedTile() const
    {
        auto* tile = qobject_cast<DashboardTile*>(QApplication::focusWidget());
        return tile ? tile->tileId() : QString();
    }

    MemberEntry* anna() const { return screen->birthdayCard()->entries().value(0); }

    ScopedKeyboardAids aids;
};

} // namespace

TEST_F(DashboardKeyboard, TabReachesEveryTileAndEveryButtonOfTheEntries)
{
    ASSERT_NE(anna(), nullptr);
    navigator->findChild<QToolButton*>(QStringLiteral("menuButton"))->setFocus(Qt::TabFocusReason);
    QSet<QString> tilesReached;
    QSet<int> entryPartsReached;
    for (int i = 0; i < 200; ++i) {
        press(Qt::Key_Tab);
        if (const QString tile = focusedTile(); !tile.isEmpty())
            tilesReached << tile;
        if (QApplication::focusWidget() == anna()) {
            entryPartsReached << anna()->focusedPart();
            EXPECT_NE(aids.ring().shownAround(), anna()) << "the entry draws its own mark";
        } else if (QApplication::focusWidget()->isVisible()) {
            // Scrolled into view, with the ring round it.
            EXPECT_EQ(aids.ring().shownAround(), QApplication::focusWidget())
                << QApplication::focusWidget()->metaObject()->className();
        }
    }
    QSet<QString> tiles;
    for (DashboardTile* tile : screen->tiles())
        tiles << tile->tileId();
    EXPECT_FALSE(tiles.isEmpty());
    EXPECT_EQ(tilesReached, tiles);
    // The entry itself and its four buttons: call, message, e-mail, copy.
    EXPECT_EQ(entryPartsReached, (QSet<int>{-1, 0, 1, 2, 3}));
}

TEST_F(DashboardKeyboard, ArrowsGoFromTileToTileAndEnterOrSpaceOpens)
{
    const QList<DashboardTile*> tiles = screen->tiles();
    ASSERT_GE(tiles.size(), 3);
    const QString first = tiles[0]->tileId();
    const QString second = tiles[1]->tileId();
    const QString third = tiles[2]->tileId();
    tiles[0]->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Down);
    EXPECT_EQ(focusedTile(), second);
    press(Qt::Key_Right);
    EXPECT_EQ(focusedTile(), third);
    press(Qt::Key_Up);
    press(Qt::Key_Left);
    EXPECT_EQ(focusedTile(), first);

    press(Qt::Key_Down);
    press(Qt::Key_Return);
    ASSERT_EQ(navigator->depth(), 2);
    EXPECT_NE(navigator->current(), screen);
    // Escape goes back, and the keyboard is on the tile again.
    press(Qt::Key_Escape);
    ASSERT_EQ(navigator->depth(), 1);
    settle();
    EXPECT_EQ(focusedTile(), second);
    press(Qt::Key_Space);
    EXPECT_EQ(navigator->depth(), 2);
}

TEST_F(DashboardKeyboard, TheButtonsOfAnEntryRunFromTheKeyboard)
{
    anna()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(anna()->focusedPart(), -1);
    press(Qt::Key_Right);
    EXPECT_EQ(anna()->focusedPart(), 0);
    press(Qt::Key_Return);
    ASSERT_EQ(fakes.urlLauncher.launched.size(), 1);
    EXPECT_TRUE(fakes.urlLauncher.launched[0].startsWith(QStringLiteral("tel:")));
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    EXPECT_EQ(anna()->focusedPart(), 2);
    press(Qt::Key_Space);
    ASSERT_EQ(fakes.urlLauncher.launched.size(), 2);
    EXPECT_TRUE(fakes.urlLauncher.launched[1].startsWith(QStringLiteral("mailto:anna@aih.de")));
    // Shift+Tab comes back through the buttons to the entry, whose Enter opens the card.
    press(Qt::Key_Backtab);
    press(Qt::Key_Backtab);
    press(Qt::Key_Backtab);
    EXPECT_EQ(anna()->focusedPart(), -1);
    press(Qt::Key_Return);
    EXPECT_TRUE(qobject_cast<MemberCardScreen*>(navigator->current()));
}

// F5 rebuilds the dashboard; the keyboard stays on its tile.
TEST_F(DashboardKeyboard, TheFocusStaysOnItsTileThroughARebuild)
{
    DashboardTile* exits = screen->tile(QStringLiteral("exits"));
    ASSERT_NE(exits, nullptr);
    exits->setFocus(Qt::TabFocusReason);
    press(Qt::Key_F5);
    settle();
    EXPECT_EQ(focusedTile(), QStringLiteral("exits"));
}

// In customising, Up and Down on a row's grip move the row, and the grip keeps the focus.
TEST_F(DashboardKeyboard, GripsMoveTheirRowsFromTheKeyboard)
{
    screen->editAction()->trigger();
    settle();
    ReorderableColumn* column = screen->tileColumn(QStringLiteral("section_kommunikation"));
    ASSERT_NE(column, nullptr);
    ASSERT_GE(column->rowCount(), 2);
    const auto idAt = [&](int row) {
        return screen->tileColumn(QStringLiteral("section_kommunikation"))
            ->rowAt(row)
            ->findChild<DashboardTile*>()
            ->tileId();
    };
    const QString firstId = idAt(0);
    const QString secondId = idAt(1);
    column->rowAt(0)->findChild<DragHandle*>()->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Down);
    settle();
    EXPECT_EQ(idAt(0), secondId);
    EXPECT_EQ(idAt(1), firstId);
    EXPECT_EQ(QApplication::focusWidget()->property("focusKey").toString(), QStringLiteral("handle:") + firstId);
    press(Qt::Key_Up);
    settle();
    EXPECT_EQ(idAt(0), firstId);
}

// The menu opens from the keyboard with the focus in it, Tab goes round its entries only,
// Enter opens an entry, and Escape closes the menu with the focus back on its button.
TEST_F(DashboardKeyboard, TheMenuKeepsTheKeyboardUntilItCloses)
{
    screen->menuButton()->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    ASSERT_TRUE(screen->isMenuOpen());
    EXPECT_TRUE(screen->menu()->isAncestorOf(QApplication::focusWidget()));
    for (int i = 0; i < 40; ++i) {
        press(Qt::Key_Tab);
        EXPECT_TRUE(screen->menu()->isAncestorOf(QApplication::focusWidget())) << "after " << i + 1 << " presses";
    }
    press(Qt::Key_Escape);
    EXPECT_FALSE(screen->isMenuOpen());
    EXPECT_EQ(QApplication::focusWidget(), screen->menuButton());

    press(Qt::Key_Return);
    // Down the entries to "Datenverwaltung", which Enter opens.
    QWidget* entry = nullptr;
    for (int i = 0; i < 40 && !entry; ++i) {
        QWidget* focused = QApplication::focusWidget();
        if (focused->property("label").toString() == QStringLiteral("Datenverwaltung"))
            entry = focused;
        else
            press(Qt::Key_Tab);
    }
    ASSERT_NE(entry, nullptr);
    press(Qt::Key_Return);
    EXPECT_FALSE(screen->isMenuOpen());
    EXPECT_EQ(navigator->depth(), 2);
}
