// The movements screen: the local group's three tabs opened where the dashboard asked,
// the election unit's exits alone, the cards' lines and contact buttons, the banner of
// the changes of local group, and the empty states.

#include "committee_ui_support.h"
#include "core/data_mode.h"
#include "core/theme/app_theme.h"
#include "data/database/tables/auditors_table.h"
#include "data/database/tables/board_members_table.h"
#include "data/database/tables/movements_table.h"
#include "data/database/tables/settings_table.h"
#include "presentation/auditor/providers/auditor_providers.h"
#include "presentation/board/board_screen.h"
#include "presentation/common/contact_button.h"
#include "presentation/dashboard/providers/dashboard_providers.h"
#include "presentation/import/providers/import_providers.h"
#include "presentation/movements/movement_list.h"
#include "presentation/movements/movements_screen.h"

#include <QTabWidget>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// Fixture on CommitteeUi that seeds movement rows straight into the database and reads back the
// cards a movement list shows.
class MovementsUi : public CommitteeUi {
protected:
    // Every row gets the last name "Muster", so a card's name line reads "<first> Muster". The
    // optional callback fills dates, reasons, contacts or groups before the insert. The mode
    // defaults to "og", the rows the local group's tabs list.
    void addMovement(const QString& first, const QString& type, const std::function<void(MovementChanges&)>& more = {},
                     const QString& mode = QStringLiteral("og"))
    {
        MovementChanges row = MovementChanges::insert(first, QStringLiteral("Muster"), first, type);
        row.dataMode = mode;
        if (more)
            more(row);
        db->insert(db->movements, row);
    }

    // Collects the first text of each card, which is the full name line; a card without texts
    // gives an empty string through value(0) instead of failing.
    static QStringList names(const MovementList* list)
    {
        QStringList result;
        for (const MovementCard* card : list->cards())
            result << card->texts().value(0);
        return result;
    }
};

TEST_F(MovementsUi, TheLocalGroupHasThreeTabsAndOpensOnTheOneAskedFor)
{
    // "Neu" has only a private landline and a company, which the entries card turns into the
    // company lines and a single call button.
    addMovement(QStringLiteral("Neu"), QStringLiteral("entry"), [](MovementChanges& m) {
        m.entryDate = on(2025, 3, 1);
        m.phonePrivate = QStringLiteral("030 1");
        m.company1 = QStringLiteral("Bahn AG");
    });
    // "Alt" entered one day before "Neu", yet the entries tab is expected to list "Neu" alone.
    addMovement(QStringLiteral("Alt"), QStringLiteral("entry"), [](MovementChanges& m) { m.entryDate = on(2025, 2, 28); });
    addMovement(QStringLiteral("Weg"), QStringLiteral("exit"), [](MovementChanges& m) {
        m.exitDate = on(2024, 12, 31);
        m.exitReason = QStringLiteral("Ruhestand");
        m.mobilePrivate = QStringLiteral("0171 2");
        m.emailPrivate = QStringLiteral("weg@privat.de");
    });
    // An "lf" exit, which the local group's exits tab must leave out, so that tab shows one card.
    addMovement(QStringLiteral("Wb"), QStringLiteral("exit"), {}, QStringLiteral("lf"));

    // The second constructor argument picks the starting tab: 2 opens on "Austritte", the third of
    // the three tabs.
    MovementsScreen* screen = open(new MovementsScreen(*container, 2));
    EXPECT_EQ(screen->title(), QStringLiteral("Bewegungen"));
    // The local group screen has no accent, unlike the election unit screen, which uses
    // AppTheme::lfAccent.
    EXPECT_EQ(screen->accent(), std::nullopt);
    ASSERT_NE(screen->tabs(), nullptr);
    EXPECT_EQ(screen->tabs()->tabText(0), QStringLiteral("Neueintritte"));
    EXPECT_EQ(screen->tabs()->tabText(1), QStringLiteral("OG-Wechsel"));
    EXPECT_EQ(screen->tabs()->tabText(2), QStringLiteral("Austritte"));
    EXPECT_EQ(screen->tabs()->currentIndex(), 2);

    MovementList* exits = screen->currentList();
    ASSERT_EQ(exits->cards().size(), 1);
    // An exit card lists the name, then the exit date as dd.MM.yyyy after "Austritt: ", then the
    // label "Austrittsgrund" followed by the reason.
    EXPECT_EQ(exits->cards()[0]->texts(), (QStringList{QStringLiteral("Weg Muster"), QStringLiteral("Austritt: 31.12.2024"),
                                                       QStringLiteral("Austrittsgrund"), QStringLiteral("Ruhestand")}));
    // A mobile number gives both a call and a message button, and the private e-mail a third; the
    // tooltips come in that order.
    EXPECT_EQ(exits->cards()[0]->contactTooltips(),
              (QStringList{QStringLiteral("Anrufen"), QStringLiteral("Nachricht senden"), QStringLiteral("E-Mail senden")}));

    screen->tabs()->setCurrentIndex(0);
    MovementList* entries = screen->currentList();
    EXPECT_EQ(names(entries), QStringList{QStringLiteral("Neu Muster")});
    EXPECT_EQ(entries->cards()[0]->texts(), (QStringList{QStringLiteral("Neu Muster"), QStringLiteral("Eintritt: 01.03.2025"),
                                                         QStringLiteral("Unternehmen: "), QStringLiteral("Bahn AG")}));
    // A landline only: a call, but no message.
    EXPECT_EQ(entries->cards()[0]->contactTooltips(), QStringList{QStringLiteral("Anrufen")});
    // The call button launches a tel: URL with the space dropped from the number, so "030 1"
    // becomes "tel:0301".
    entries->cards()[0]->findChild<ContactButton*>()->click();
    EXPECT_EQ(fakes.urlLauncher.launched, QStringList{QStringLiteral("tel:0301")});

    screen->tabs()->setCurrentIndex(1);
    // With no changes of local group the list shows its empty state, title and text joined by a
    // newline. No local group name is set in the settings here, and the banner stays empty.
    EXPECT_EQ(screen->currentList()->stateText(),
              QStringLiteral("Keine OG-Wechsel\nEs sind keine Ortsguppenwechsel vorhanden."));
    EXPECT_EQ(screen->currentList()->bannerText(), QString());
}

TEST_F(MovementsUi, TheElectionUnitShowsItsExitsAlone)
{
    addMovement(QStringLiteral("Og"), QStringLiteral("exit"));
    addMovement(QStringLiteral("Wb"), QStringLiteral("exit"), {}, QStringLiteral("lf"));
    addMovement(QStringLiteral("WbNeu"), QStringLiteral("entry"), [](MovementChanges& m) { m.entryDate = on(2025, 3, 2); },
                QStringLiteral("lf"));
    // With the mode switched before opening, the screen is a single exits list: there are no tabs,
    // so the tab index passed has nothing to select.
    useMode(DataMode::electionUnit);
    MovementsScreen* screen = open(new MovementsScreen(*container, 0));
    EXPECT_EQ(screen->title(), QStringLiteral("WB Austritte"));
    EXPECT_EQ(screen->accent(), AppTheme::lfAccent);
    EXPECT_EQ(screen->tabs(), nullptr);
    ASSERT_NE(screen->currentList(), nullptr);
    EXPECT_EQ(screen->currentList()->kind(), MovementKind::exit);
    // Only the "lf" exit is listed; the "og" exit and the "lf" entry stay out.
    EXPECT_EQ(names(screen->currentList()), QStringList{QStringLiteral("Wb Muster")});
    // An exit without date shows no date line, without reason no reason box.
    EXPECT_EQ(screen->currentList()->cards()[0]->texts(), QStringList{QStringLiteral("Wb Muster")});
}

TEST_F(MovementsUi, ChangesOfLocalGroupCarryTheBannerAndTheirGroups)
{
    // The banner takes the local group's name from the settings, so it is written before the
    // screen opens.
    SettingsChanges settings;
    settings.ogName = QStringLiteral("Musterstadt");
    db->updateSettings(settings);
    addMovement(QStringLiteral("Zu"), QStringLiteral("og_change"),
                [](MovementChanges& m) { m.toOg = QStringLiteral("Musterstadt"); });
    MovementsScreen* screen = open(new MovementsScreen(*container, 1));
    MovementList* changes = screen->currentList();
    EXPECT_EQ(changes->kind(), MovementKind::ogChange);
    EXPECT_EQ(changes->bannerText(), QStringLiteral("Zeigt alle Wechsel von/zu: Musterstadt"));
    ASSERT_EQ(changes->cards().size(), 1);
    // A change card shows the name and the group the member moved to, with a label named
    // "changeArrow" between them. The row has no contacts, so there are no contact buttons.
    EXPECT_EQ(changes->cards()[0]->texts(), (QStringList{QStringLiteral("Zu Muster"), QStringLiteral("Musterstadt")}));
    EXPECT_NE(changes->cards()[0]->findChild<QLabel*>(QStringLiteral("changeArrow")), nullptr);
    EXPECT_TRUE(changes->cards()[0]->contactTooltips().isEmpty());

    // A new import's movements appear after the lists are invalidated.
    addMovement(QStringLiteral("Von"), QStringLiteral("og_change"),
                [](MovementChanges& m) { m.fromOg = QStringLiteral("Nachbarort"); });
    // The lists load asynchronously, so after the refresh the test polls until the second card
    // arrives instead of checking at once.
    screen->refresh();
    ASSERT_TRUE(waitUntil([&] { return changes->cards().size() == 2; }));
}

TEST_F(MovementsUi, ImportsAndDeletingAModeRefreshTheListsAndCommittees)
{
    // A board member and an auditor both point at member number "4711", which no member row has
    // yet, so both show the number with "(Nicht gefunden)".
    db->insert(db->boardMembers, BoardMemberChanges::insert(QStringLiteral("4711"), QString(), on(2020, 1, 1)));
    db->insert(db->auditors, AuditorChanges::insert(QStringLiteral("4711"), on(2020, 1, 1)));
    BoardScreen* board = open(new BoardScreen(*container));
    EXPECT_EQ(cardNames(board->cards()), QStringList{QStringLiteral("4711 (Nicht gefunden)")});
    const auto auditorName = [&] {
        return valueOf(*container, activeAuditorsProvider).value(0).displayName();
    };
    EXPECT_EQ(auditorName(), QStringLiteral("4711 (Nicht gefunden)"));
    // Opened on the exits tab, which starts empty.
    MovementsScreen* movements = open(new MovementsScreen(*container, 2));
    EXPECT_EQ(movements->currentList()->cards().size(), 0);

    // A member workbook brings the member and an exit.
    addMember(QStringLiteral("4711"), QStringLiteral("Anna"), QStringLiteral("Adler"));
    // Adding the member and an exit, with no refresh call, is expected to reach the open movements
    // list, the board and the auditors.
    addMovement(QStringLiteral("Weg"), QStringLiteral("exit"));
    ASSERT_TRUE(waitUntil([&] { return movements->currentList()->cards().size() == 1; }));
    // Popping the movements screen brings the board back to the front before its cards are
    // checked.
    navigator->pop();
    ASSERT_TRUE(waitUntil([&] { return cardNames(board->cards()) == QStringList{QStringLiteral("Anna Adler")}; }));
    EXPECT_EQ(auditorName(), QStringLiteral("Anna Adler"));

    // Deleting the mode's data leaves the committees, but their member is gone.
    deleteModeData(*container, DataMode::localGroup);
    // After the local group's data is deleted, the board member row remains, counted as 1, but its
    // member is gone again. The exits count drops to 0.
    ASSERT_TRUE(waitUntil([&] { return cardNames(board->cards()) == QStringList{QStringLiteral("4711 (Nicht gefunden)")}; }));
    EXPECT_EQ(valueOf(*container, exitsCountProvider), 0);
    EXPECT_EQ(valueOf(*container, boardMembersCountProvider), 1);
}

} // namespace
