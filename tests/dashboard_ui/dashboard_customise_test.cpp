// Customising the dashboard: hiding and reordering blocks and tiles, storing it per
// mode across a restart, dragging with the mouse, and resetting one mode.

#include "core/data_mode.h"
#include "dashboard_ui_support.h"
#include "data/database/tables/settings_table.h"
#include "domain/providers/active_view_provider.h"
#include "presentation/dashboard/dashboard_tiles.h"
#include "presentation/dashboard/providers/dashboard_providers.h"
#include "presentation/dashboard/reorderable_column.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// One og member and one lf member, so each mode's dashboard has data.
class Customise : public DashboardUi {
protected:
    void SetUp() override
    {
        addMember(QStringLiteral("1"), QStringLiteral("Adler"), QStringLiteral("Anna"));
        addMember(QStringLiteral("2"), QStringLiteral("Wolf"), QStringLiteral("Wera"), QStringLiteral("lf"));
        // The members are added before the base SetUp runs.
        DashboardUi::SetUp();
    }

    // Lists a section's tile ids in screen order, skipping tiles that have no og definition.
    QStringList tileOrder(const QString& section) const
    {
        QStringList ids;
        for (DashboardTile* tile : screen->tiles())
            if (tileDef(tile->tileId(), DataMode::localGroup) && sectionOf(tile->tileId()) == section)
                ids << tile->tileId();
        return ids;
    }

    // Looks the tile up in kDefaultTiles and returns an empty string when no section contains it.
    static QString sectionOf(const QString& tile)
    {
        for (const SectionTiles& section : kDefaultTiles)
            if (section.tiles.contains(tile))
                return section.section;
        return QString();
    }

    // One action toggles editing both ways; its tooltip reads "Fertig" while editing.
    void toggleEditMode()
    {
        screen->editAction()->trigger();
        settle();
    }

    // Empty when nothing is stored for that mode; after a reset the mode's layout is gone from the
    // settings.
    std::optional<DashboardLayout> stored(DataMode mode)
    {
        return DashboardLayout::parseForMode(db->getSettings().dashboardLayout, mode);
    }
};

TEST_F(Customise, HiddenAndReorderedSurviveARestartAndStayWithTheirMode)
{
    ASSERT_EQ(screen->bodyKind(), QStringLiteral("dashboardContent"));
    EXPECT_EQ(screen->titleBarActions().size(), 2);
    toggleEditMode();
    ASSERT_EQ(screen->bodyKind(), QStringLiteral("dashboardEditList"));
    EXPECT_EQ(screen->editAction()->toolTip(), QStringLiteral("Fertig"));
    EXPECT_EQ(screen->titleBarActions().first(), screen->resetAction());
    EXPECT_EQ(screen->blockIds(), kDefaultBlocks);

    // Hiding keeps the block in the edit list and flips its button to "Einblenden", so it can be
    // shown again.
    screen->visibilityButton(QStringLiteral("card_jubilees"))->click();
    settle();
    EXPECT_EQ(screen->visibilityButton(QStringLiteral("card_jubilees"))->toolTip(), QStringLiteral("Einblenden"));
    // Still offered while hidden, so it can be shown again.
    EXPECT_EQ(screen->blockIds(), kDefaultBlocks);

    // Moves a block and a tile by row index, the same path dragging ends in.
    screen->blockColumn()->moveRow(0, 3);
    settle();
    screen->tileColumn(QStringLiteral("section_kommunikation"))->moveRow(3, 0);
    settle();
    screen->visibilityButton(QStringLiteral("phone_list"))->click();
    settle();
    const QStringList customised = {"card_jubilees",         "section_vorstand",  "card_birthdays",
                                    "section_mitglieder",    "section_kommunikation", "section_bewegungen"};
    EXPECT_EQ(screen->blockIds(), customised);
    // Hidden tiles stay in the customisation list, dimmed.
    EXPECT_NE(screen->tile(QStringLiteral("phone_list")), nullptr);
    EXPECT_FALSE(screen->tile(QStringLiteral("phone_list"))->isInteractive());

    // Leaving edit mode drops the hidden card_jubilees and the hidden phone_list tile from the
    // content.
    toggleEditMode();
    ASSERT_EQ(screen->bodyKind(), QStringLiteral("dashboardContent"));
    const QStringList shown = {"section_vorstand", "card_birthdays", "section_mitglieder", "section_kommunikation",
                               "section_bewegungen"};
    EXPECT_EQ(screen->blockIds(), shown);
    const QStringList kommunikation = {"outdated_data", "group_email", "familienrs"};
    EXPECT_EQ(tileOrder(QStringLiteral("section_kommunikation")), kommunikation);

    // After a restart the layout is read back from the settings; the lf mode still has nothing
    // stored.
    restart();
    EXPECT_EQ(screen->bodyKind(), QStringLiteral("dashboardContent"));
    EXPECT_EQ(screen->blockIds(), shown);
    EXPECT_EQ(tileOrder(QStringLiteral("section_kommunikation")), kommunikation);
    EXPECT_FALSE(stored(DataMode::electionUnit));

    // Switching the active view to lf shows that mode's default blocks, untouched by the og
    // changes.
    ActiveViewNotifier(*container).setActiveView(DataMode::electionUnit);
    settle();
    EXPECT_EQ(screen->blockIds(), kDefaultBlocks);
}

TEST_F(Customise, DraggingABlockByItsHandleMovesIt)
{
    toggleEditMode();
    ReorderableColumn* column = screen->blockColumn();
    ASSERT_NE(column, nullptr);
    QWidget* first = column->rowAt(0);
    auto* handle = first->findChild<DragHandle*>(QStringLiteral("blockHandle"));
    ASSERT_NE(handle, nullptr);
    // Dropped below the third row's middle: into the gap after it.
    QWidget* third = column->rowAt(2);
    // Maps a point two pixels below the third row's centre from column coordinates into the
    // handle's coordinates.
    const QPoint target = handle->mapFromGlobal(column->mapToGlobal(
        QPoint(column->width() / 2, third->geometry().center().y() + 2)));
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, handle->rect().center());
    QTest::mouseMove(handle, target);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, target);
    settle();
    EXPECT_EQ(screen->blockIds(), (QStringList{"card_jubilees", "section_vorstand", "card_birthdays",
                                               "section_mitglieder", "section_kommunikation", "section_bewegungen"}));
    // The drag is stored right away, without leaving edit mode.
    EXPECT_EQ(stored(DataMode::localGroup)->blocks, screen->blockIds());
}

TEST_F(Customise, ResetRestoresOnlyTheActiveMode)
{
    toggleEditMode();
    screen->visibilityButton(QStringLiteral("card_birthdays"))->click();
    settle();
    ActiveViewNotifier(*container).setActiveView(DataMode::electionUnit);
    settle();
    // The customisation flag outlives the mode switch.
    ASSERT_EQ(screen->bodyKind(), QStringLiteral("dashboardEditList"));
    screen->visibilityButton(QStringLiteral("exits"))->click();
    settle();
    ASSERT_TRUE(stored(DataMode::electionUnit));

    QString title;
    QString text;
    // Rejecting the dialog must leave the stored lf layout in place; the heading and text are
    // captured for checking.
    answerDialog([&](QDialog& dialog) {
        title = dialog.findChild<QLabel*>(QStringLiteral("dialogHeading"))->text();
        text = dialog.findChild<QLabel*>(QStringLiteral("confirmText"))->text();
        return int(QDialog::Rejected);
    });
    screen->resetAction()->trigger();
    settle();
    EXPECT_EQ(title, QStringLiteral("Dashboard zurücksetzen?"));
    EXPECT_EQ(text, QStringLiteral("Die Anordnung des WB-Dashboards wird auf den Standard zurückgesetzt. Der andere "
                                   "Modus bleibt unverändert."));
    EXPECT_TRUE(stored(DataMode::electionUnit));

    // Accepting clears only the lf layout, and the og hidden list keeps card_birthdays.
    answerDialog([](QDialog& dialog) {
        dialog.findChild<QPushButton*>(QStringLiteral("acceptButton"))->click();
        return dialog.result();
    });
    screen->resetAction()->trigger();
    settle();
    EXPECT_FALSE(stored(DataMode::electionUnit));
    EXPECT_EQ(screen->visibilityButton(QStringLiteral("exits"))->toolTip(), QStringLiteral("Ausblenden"));
    ASSERT_TRUE(stored(DataMode::localGroup));
    EXPECT_EQ(stored(DataMode::localGroup)->hidden, QStringList{QStringLiteral("card_birthdays")});
}

} // namespace
