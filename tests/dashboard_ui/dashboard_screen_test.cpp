// The dashboard driven as a user would: the welcome page, tiles and counts, the side
// menu with the mode switch and the mode choice, and the start of the program.

#include "app.h"
#include "core/data_mode.h"
#include "core/navigation/page.h"
#include "core/window_thread.h"
#include "core/theme/app_theme.h"
#include "core/widgets/error_view.h"
#include "dashboard_ui_support.h"
#include "data/database/tables/auditors_table.h"
#include "data/database/tables/board_members_table.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/movements_table.h"
#include "data/database/tables/settings_table.h"
#include "data/database/tables/strike_leaders_table.h"
#include "domain/providers/active_view_provider.h"
#include "main.h"
#include "presentation/auditor/auditor_screen.h"
#include "presentation/board/board_screen.h"
#include "presentation/committees/committee_screen.h"
#include "presentation/communication/communication_list_screen.h"
#include "presentation/dashboard/birthday_card.h"
#include "presentation/dashboard/dashboard_menu.h"
#include "presentation/dashboard/dashboard_tiles.h"
#include "presentation/dashboard/jubilee_card.h"
#include "presentation/dashboard/member_entry.h"
#include "presentation/dashboard/providers/dashboard_providers.h"
#include "presentation/import/import_screen.h"
#include "presentation/member/member_list_screen.h"
#include "presentation/movements/movement_list.h"
#include "presentation/movements/movements_screen.h"
#include "presentation/strike_leader/strike_leader_screen.h"

#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>

#include <sqlite3.h>

#include <algorithm>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// One welcome-page variant per mode: the heading, a line of text expected somewhere on the page,
// the object names of its buttons in order, the title of the screen the first button opens, and
// the accent colour, which is empty for the local group.
struct WelcomeCase {
    std::string name;
    DataMode mode;
    QString title;
    QString line;
    QStringList buttons;
    QString firstButtonOpens;
    std::optional<QColor> bar;
};

// Combines the dashboard fixture, with its database, container and navigator, with the per-mode
// parameters.
class WelcomePage : public DashboardUi, public ::testing::WithParamInterface<WelcomeCase> {};

TEST_P(WelcomePage, EmptyModeShowsImportsAndAUsableMenu)
{
    const WelcomeCase& c = GetParam();
    // Members of the other mode do not end the welcome state.
    addMember(QStringLiteral("1"), QStringLiteral("Anders"), QStringLiteral("Anna"),
              (c.mode == DataMode::localGroup ? DataMode::electionUnit : DataMode::localGroup).storedText());
    ActiveViewNotifier(*container).setActiveView(c.mode);
    settle();

    ASSERT_EQ(screen->bodyKind(), QStringLiteral("welcomePage"));
    QWidget* body = screen->bodyWidget();
    EXPECT_EQ(body->findChild<QLabel*>(QStringLiteral("welcomeTitle"))->text(), c.title);
    bool lineFound = false;
    // The line has no object name, so every label is scanned and one match is enough.
    for (QLabel* label : body->findChildren<QLabel*>())
        lineFound = lineFound || label->text() == c.line;
    EXPECT_TRUE(lineFound) << c.line.toStdString();
    EXPECT_EQ(screen->accent(), c.bar);
    QStringList buttons;
    // Object names are collected in child order, so the expected list checks the order of the
    // buttons as well as which are present.
    for (QPushButton* button : body->findChildren<QPushButton*>())
        buttons << button->objectName();
    EXPECT_EQ(buttons, c.buttons);

    // Each opened screen is popped again so the next button is clicked on the dashboard, with the
    // navigator back at its single page.
    body->findChild<QPushButton*>(c.buttons.first())->click();
    EXPECT_EQ(tavrel::testing::loadedTitle(*container, *navigator), c.firstButtonOpens);
    navigator->pop();
    body->findChild<QPushButton*>(QStringLiteral("openManual"))->click();
    EXPECT_EQ(tavrel::testing::loadedTitle(*container, *navigator),
              c.mode.isElectionUnit() ? QStringLiteral("WB Benutzerhandbuch") : QStringLiteral("Benutzerhandbuch"));
    navigator->pop();

    // The menu works on the welcome page too.
    screen->openMenu();
    // With no members in this mode the header status is a single "Keine Daten" line.
    EXPECT_EQ(screen->menu()->headerStatus(), QStringList{QStringLiteral("Keine Daten")});
    // activate looks the entry up by its label and reports whether it found one; the menu is
    // expected to close before the list screen is pushed.
    ASSERT_TRUE(screen->menu()->activate(QStringLiteral("Mitgliederverzeichnis")));
    EXPECT_FALSE(screen->isMenuOpen());
    EXPECT_NE(qobject_cast<MemberListScreen*>(navigator->current()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, WelcomePage,
    ::testing::Values(WelcomeCase{"og", DataMode::localGroup, "Willkommen beim\nTavrel",
                                  "Importieren Sie Ihre Mitgliederdaten, um zu beginnen.",
                                  {"importCsv", "importXlsx", "openManual"}, "Stammdaten importieren", std::nullopt},
                      WelcomeCase{"lf", DataMode::electionUnit, "Willkommen beim\nPellix",
                                  "Importieren Sie Ihre Wahlbetrieb-Daten, um zu beginnen.",
                                  {"importLf", "openManual"}, "WB Daten importieren", AppTheme::lfAccent}),
    [](const auto& info) { return info.param.name; });

// Dashboard fixture that can restart with a scripted member count, used to drive the error view
// and its retry.
class Dashboard : public DashboardUi {
protected:
    // The next start, with a member count that answers its `n`th question with
    // `count(n)`, shown once it has loaded.
    void restartWithMemberCount(std::function<state::AsyncValue<int>(int)> count)
    {
        // The running screen and container are torn down first; the new container still points at
        // the same test database, and only the member count is replaced.
        stop();
        container = std::make_unique<state::ProviderContainer>();
        container->overrideWithValue(databaseProvider, db.database());
        // Each time the provider is built the counter rises before the script sees it, so the
        // first read asks count(1) and a read after retry asks count(2).
        container->overrideWith(memberCountProvider, [this, count = std::move(count)](state::Ref&) {
            return count(++countCalls);
        });
        navigator = std::make_unique<Navigator>();
        screen = new DashboardScreen(*container);
        navigator->push(screen);
        navigator->show();
        settle();
    }

    // Lives in the fixture rather than in the lambda so the numbering goes on across every rebuild
    // of the provider.
    int countCalls = 0;
};

TEST_F(Dashboard, TilesCarryCountsOnceMembersArrive)
{
    // With no members yet the dashboard starts on the welcome page; the content below must appear
    // without a restart.
    ASSERT_EQ(screen->bodyKind(), QStringLiteral("welcomePage"));

    // Anna's birthday on 15 June gives the one birthday entry, aged 36, from 1990 to 2026.
    addMember(QStringLiteral("1"), QStringLiteral("Adler"), QStringLiteral("Anna"), QStringLiteral("og"),
              [](MemberChanges& m) {
                  m.birthDate = localDate(1990, 6, 15);
                  m.mobilePrivate = QStringLiteral("0170 1");
              });
    addMember(QStringLiteral("2"), QStringLiteral("Berg"), QStringLiteral("Bert"), QStringLiteral("og"),
              [](MemberChanges& m) {
                  // Bert's entry on 3 June 2001 gives the 25-year jubilee dated 03.06.2026, and
                  // his mteSince of 2024 makes him the one out-of-date member.
                  m.entryDate = localDate(2001, 6, 3);
                  m.mteSince = localDate(2024, 1, 1);
              });
    // An election-unit member, which the local-group counts below leave out.
    addMember(QStringLiteral("3"), QStringLiteral("Wolf"), QStringLiteral("Wera"), QStringLiteral("lf"));
    db->insert(db->boardMembers, BoardMemberChanges::insert(QStringLiteral("1"), QStringLiteral("Vorsitz"),
                                                                localDate(2020, 1, 1)));
    // This board post ended in 2021, so the board badge counts only the post of member 1 and shows
    // 1.
    auto ended = BoardMemberChanges::insert(QStringLiteral("2"), QStringLiteral("Kasse"), localDate(2019, 1, 1));
    ended.endDate = localDate(2021, 1, 1);
    db->insert(db->boardMembers, ended);
    db->insert(db->auditors, AuditorChanges::insert(QStringLiteral("2"), localDate(2022, 1, 1)));
    // Of the two entries only one is counted, as the new_entries badge expects 1: the entry of 1
    // June 2026 falls inside what the tile counts and that of 31 May 2026 does not.
    for (const auto& [type, date] : {std::pair{"entry", localDate(2026, 6, 1)}, std::pair{"entry", localDate(2026, 5, 31)},
                                     std::pair{"exit", localDate(2025, 1, 1)}, std::pair{"og_change", localDate(2024, 1, 1)}}) {
        auto movement = MovementChanges::insert(QStringLiteral("9"), QStringLiteral("Muster"), QStringLiteral("Max"),
                                                   QLatin1String(type));
        movement.entryDate = date;
        db->insert(db->movements, movement);
    }
    // The dashboard follows the commits without anyone invalidating its counts.
    settle();
    
    ASSERT_EQ(screen->bodyKind(), QStringLiteral("dashboardContent"));
    EXPECT_EQ(screen->blockIds(), kDefaultBlocks);
    // An empty badge means a tile with no number at all, unlike strike_leaders, which shows an
    // explicit 0.
    const std::map<QString, std::optional<QString>> badges = {
        {QStringLiteral("board"), QStringLiteral("1")},          {QStringLiteral("auditors"), QStringLiteral("1")},
        {QStringLiteral("strike_leaders"), QStringLiteral("0")}, {QStringLiteral("members"), std::nullopt},
        {QStringLiteral("sbv"), std::nullopt},                   {QStringLiteral("outdated_data"), QStringLiteral("1")},
        {QStringLiteral("new_entries"), QStringLiteral("1")},    {QStringLiteral("og_changes"), QStringLiteral("1")},
        {QStringLiteral("exits"), QStringLiteral("1")},
    };
    for (const auto& [id, badge] : badges) {
        DashboardTile* tile = screen->tile(id);
        ASSERT_NE(tile, nullptr) << id.toStdString();
        EXPECT_EQ(tile->badgeText(), badge) << id.toStdString();
    }
    // The default local-group view with a CSV import offers sixteen tiles in all.
    EXPECT_EQ(screen->tiles().size(), 16);

    ASSERT_NE(screen->birthdayCard(), nullptr);
    ASSERT_EQ(screen->birthdayCard()->entries().size(), 1);
    EXPECT_EQ(screen->birthdayCard()->entries()[0]->lines(), QStringList{QStringLiteral("wird 36 Jahre alt")});
    ASSERT_NE(screen->jubileeCard(), nullptr);
    ASSERT_EQ(screen->jubileeCard()->entries().size(), 1);
    EXPECT_EQ(screen->jubileeCard()->entries()[0]->lines(),
              (QStringList{QStringLiteral("25 Jahre Mitgliedschaft"), QStringLiteral("Jubiläum am 03.06.2026"),
                           QStringLiteral("Eintritt 03.06.2001")}));

    // Tiles open their screens; the dashboard stays below.
    QTest::mouseClick(screen->tile(QStringLiteral("members")), Qt::LeftButton);
    EXPECT_NE(qobject_cast<MemberListScreen*>(navigator->current()), nullptr);
    navigator->pop();
    QTest::mouseClick(screen->tile(QStringLiteral("og_changes")), Qt::LeftButton);
    auto* movements = qobject_cast<MovementsScreen*>(navigator->current());
    ASSERT_NE(movements, nullptr);
    EXPECT_EQ(movements->title(), QStringLiteral("Bewegungen"));
    // The og_changes tile opens the movements screen on its second tab, index 1, not on the first.
    EXPECT_EQ(movements->tabs()->currentIndex(), 1);
    navigator->pop();
    QTest::mouseClick(screen->tile(QStringLiteral("board")), Qt::LeftButton);
    EXPECT_NE(qobject_cast<BoardScreen*>(navigator->current()), nullptr);
    navigator->pop();
    QTest::mouseClick(screen->tile(QStringLiteral("auditors")), Qt::LeftButton);
    EXPECT_NE(qobject_cast<AuditorScreen*>(navigator->current()), nullptr);
    navigator->pop();
    QTest::mouseClick(screen->tile(QStringLiteral("strike_leaders")), Qt::LeftButton);
    EXPECT_NE(qobject_cast<StrikeLeaderScreen*>(navigator->current()), nullptr);
    navigator->pop();
    screen->searchAction()->trigger();
    EXPECT_NE(qobject_cast<MemberListScreen*>(navigator->current()), nullptr);
}

// Under another page the dashboard keeps reading what changes and shows it as soon as
// it is back on top, without loading again.
TEST_F(Dashboard, ACoveredDashboardShowsWhatChangedWhenItIsBackOnTop)
{
    // A member without a birth date, so the birthday card starts empty and the board badge at 0.
    addMember(QStringLiteral("1"), QStringLiteral("Adler"), QStringLiteral("Anna"));
    settle();
    ASSERT_EQ(screen->bodyKind(), QStringLiteral("dashboardContent"));
    ASSERT_EQ(screen->tile(QStringLiteral("board"))->badgeText(), QStringLiteral("0"));
    ASSERT_EQ(screen->birthdayCard()->entries().size(), 0);

    // The dashboard is covered by a plain page while the member and the board post are written;
    // settle lets it handle the commits while it is not on top.
    navigator->push(new Page);
    addMember(QStringLiteral("2"), QStringLiteral("Berg"), QStringLiteral("Bert"), QStringLiteral("og"),
              [](MemberChanges& m) { m.birthDate = localDate(1980, 6, 15); });
    db->insert(db->boardMembers, BoardMemberChanges::insert(QStringLiteral("2"), QStringLiteral("Vorsitz"),
                                                                localDate(2020, 1, 1)));
    settle();
    // Nothing is reloaded after the pop; the counts checked below must already be the updated
    // ones.
    navigator->pop();

    EXPECT_EQ(screen->bodyKind(), QStringLiteral("dashboardContent"));
    ASSERT_NE(screen->tile(QStringLiteral("board")), nullptr);
    EXPECT_EQ(screen->tile(QStringLiteral("board"))->badgeText(), QStringLiteral("1"));
    ASSERT_NE(screen->birthdayCard(), nullptr);
    EXPECT_EQ(screen->birthdayCard()->entries().size(), 1);
}

// A large group has hundreds of birthdays a day: the card shows every one of them, in
// one column as evenly spaced as a short list, though they arrive in several turns.
TEST_F(Dashboard, ALongBirthdayListShowsEveryEntry)
{
    // One hundred and fifty members all born on 15 June, enough to make the card fill in several
    // turns.
    for (int i = 0; i < 150; ++i)
        addMember(QString::number(1000 + i), QStringLiteral("Name%1").arg(i), QStringLiteral("Vorname"),
                  QStringLiteral("og"), [](MemberChanges& m) { m.birthDate = localDate(1970, 6, 15); });
    settle();
    ASSERT_NE(screen->birthdayCard(), nullptr);
    // Entries arrive in batches, so the test waits until all 150 are there rather than checking
    // after one settle.
    ASSERT_TRUE(waitFor([&] { return screen->birthdayCard()->entries().size() == 150; }))
        << screen->birthdayCard()->entries().size() << " entries";
    EXPECT_EQ(screen->birthdayCard()->emptyText(), QString());

    OccasionCard* card = screen->birthdayCard();
    QList<MemberEntry*> entries = card->entries();
    // Positions are mapped into the card's coordinates so entries inside nested layouts compare on
    // one scale.
    const auto top = [card](const MemberEntry* entry) { return entry->mapTo(card, QPoint(0, 0)); };
    // Sorting by vertical position turns the layout into a list that can be compared with the
    // provider's order.
    std::sort(entries.begin(), entries.end(), [&](auto* a, auto* b) { return top(a).y() < top(b).y(); });
    QStringList shown;
    for (const MemberEntry* entry : entries)
        shown << entry->member().memberId;
    QStringList listed;
    const QList<MemberData> birthdays = container->read(todayBirthdaysProvider).value();
    for (const MemberData& member : birthdays)
        listed << member.memberId;
    EXPECT_EQ(shown, listed) << "the entries follow the list's order from top to bottom";
    // The gap between the first two entries is the reference; every later pair must have the same
    // gap, the same left edge and the same width, which makes one evenly spaced column.
    const int gap = top(entries[1]).y() - (top(entries[0]).y() + entries[0]->height());
    for (qsizetype i = 1; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(entries[i]->isVisible());
        EXPECT_EQ(top(entries[i]).x(), top(entries[0]).x());
        EXPECT_EQ(entries[i]->width(), entries[0]->width());
        EXPECT_EQ(top(entries[i]).y() - (top(entries[i - 1]).y() + entries[i - 1]->height()), gap);
    }
}

TEST_F(Dashboard, ModeSwitchChangesTitleAccentTilesAndCounts)
{
    // Names for both modes, members in both modes, a board post for the local-group member and a
    // successful local-group import dated 2 May 2026; restart then reads them all at start.
    SettingsChanges names;
    names.ogName = QStringLiteral("Nord/Süd");
    names.lfWahlbetrieb = QStringLiteral("Werk Nord");
    writeSettings(names);
    addMember(QStringLiteral("1"), QStringLiteral("Adler"), QStringLiteral("Anna"));
    addMember(QStringLiteral("2"), QStringLiteral("Wolf"), QStringLiteral("Wera"), QStringLiteral("lf"));
    db->insert(db->boardMembers, BoardMemberChanges::insert(QStringLiteral("1"), QStringLiteral("Vorsitz"),
                                                                localDate(2020, 1, 1)));
    addImport(QStringLiteral("stammdaten"), QStringLiteral("og"), localDate(2026, 5, 2), QStringLiteral("success"),
              QStringLiteral("Nord/Süd"));
    restart();

    EXPECT_EQ(screen->title(), QStringLiteral("Ortsgruppe Nord/Süd"));
    EXPECT_EQ(screen->accent(), std::nullopt);
    EXPECT_EQ(screen->tile(QStringLiteral("board"))->badgeText(), QStringLiteral("1"));
    EXPECT_NE(screen->tile(QStringLiteral("auditors")), nullptr);
    screen->openMenu();
    EXPECT_EQ(screen->menu()->headerTitle(), QStringLiteral("Tavrel"));
    // The header shows the imported group name and the import date as month and year, 2 May 2026
    // giving "Stand: 05/26".
    EXPECT_EQ(screen->menu()->headerStatus(), (QStringList{QStringLiteral("Nord/Süd"), QStringLiteral("Stand: 05/26")}));
    EXPECT_EQ(screen->menu()->entryLabels(),
              (QStringList{"Modi-Auswahl", "Datenverwaltung", "Mitgliederverzeichnis", "Vorstand", "Kassenprüfer",
                           "Streikleiter", "Bewegungen", "Jugend", "SBV", "Senioren", "Beamte", "Frauenvertretung",
                           "Gruppen-Email", "Telefonliste", "Familienrechtsschutz", "Veraltete Daten", "Einstellungen",
                           "Benutzerhandbuch"}));

    // Switching to the election unit closes the menu, changes title and accent, and stores "lf" as
    // the active view in the settings.
    screen->menu()->modeSwitchPart(DataMode::electionUnit)->click();
    settle();
    EXPECT_FALSE(screen->isMenuOpen());
    EXPECT_EQ(screen->title(), QStringLiteral("Pellix: Werk Nord"));
    EXPECT_EQ(screen->accent(), AppTheme::lfAccent);
    EXPECT_EQ(db->getSettings().activeView, QStringLiteral("lf"));
    EXPECT_EQ(screen->tile(QStringLiteral("board"))->label(), QStringLiteral("Fraktion"));
    // The board post belongs to a local-group member, so the election-unit board, labelled
    // Fraktion, counts none.
    EXPECT_EQ(screen->tile(QStringLiteral("board"))->badgeText(), QStringLiteral("0"));
    for (const char* gone : {"auditors", "strike_leaders", "senioren", "beamte", "new_entries", "og_changes"})
        EXPECT_EQ(screen->tile(QLatin1String(gone)), nullptr) << gone;
    EXPECT_NE(screen->tile(QStringLiteral("exits")), nullptr);
    EXPECT_EQ(screen->menu()->headerTitle(), QStringLiteral("Pellix"));
    // No election-unit import was recorded, so this header shows "Keine Daten".
    EXPECT_EQ(screen->menu()->headerStatus(), QStringList{QStringLiteral("Keine Daten")});
    const QStringList lfEntries = screen->menu()->entryLabels();
    EXPECT_TRUE(lfEntries.contains(QStringLiteral("Fraktionsmitglieder")));
    EXPECT_TRUE(lfEntries.contains(QStringLiteral("Austritte")));
    for (const char* gone : {"Kassenprüfer", "Streikleiter", "Senioren", "Beamte", "Bewegungen"})
        EXPECT_FALSE(lfEntries.contains(QLatin1String(gone))) << gone;
    // The title bar of the navigator takes the teal accent, as the bar rule shades it.
    EXPECT_EQ(navigator->titleBar()->grab().toImage().pixelColor(4, 4),
              AppTheme::titleBarShade(AppTheme::lfAccent, AppTheme::current().brightness));

    // Tapping the part already selected only closes the menu.
    screen->openMenu();
    // The mode is already active, so the click only closes the menu and the active view stays on
    // the election unit.
    screen->menu()->modeSwitchPart(DataMode::electionUnit)->click();
    settle();
    EXPECT_FALSE(screen->isMenuOpen());
    EXPECT_EQ(container->read(activeViewProvider), DataMode::electionUnit);
}

// The content of the mode left behind is not styled again for the accent of the next
// one on its way out (with a large group that alone held up the window noticeably).
TEST_F(Dashboard, TheContentLeftBehindByAModeSwitchIsNotRestyled)
{
    addMember(QStringLiteral("1"), QStringLiteral("Adler"), QStringLiteral("Anna"));
    addMember(QStringLiteral("2"), QStringLiteral("Wolf"), QStringLiteral("Wera"), QStringLiteral("lf"));
    restart();
    // Counts style-change events on the watched tile; returning false lets every event through
    // unchanged.
    class StyleChanges : public QObject {
    public:
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            count += event->type() == QEvent::StyleChange;
            return false;
        }
    };
    // Switches to the election unit and back, so both directions of the switch are checked.
    for (const DataMode next : {DataMode::electionUnit, DataMode::localGroup}) {
        SCOPED_TRACE(familyKeyText(next).toStdString());
        StyleChanges changes;
        // QPointer turns null when the tile is deleted, which is how the test sees that the old
        // content went away.
        const QPointer<DashboardTile> leaving = screen->tile(QStringLiteral("board"));
        ASSERT_NE(leaving, nullptr);
        leaving->installEventFilter(&changes);
        screen->openMenu();
        screen->menu()->modeSwitchPart(next)->click();
        settle();
        // The old tile must be deleted, and the count must show it received no style change before
        // that.
        EXPECT_EQ(leaving, nullptr) << "the old content is gone";
        EXPECT_EQ(changes.count, 0);
        EXPECT_EQ(screen->accent(), next == DataMode::electionUnit ? std::optional<QColor>(AppTheme::lfAccent)
                                                                   : std::nullopt);
        ASSERT_NE(screen->tile(QStringLiteral("board")), nullptr);
        EXPECT_TRUE(screen->tile(QStringLiteral("board"))->isVisible());
    }
}

TEST_F(Dashboard, SingleModeChoiceForcesTheModeAndHidesTheSwitch)
{
    addMember(QStringLiteral("1"), QStringLiteral("Adler"), QStringLiteral("Anna"));
    screen->openMenu();
    QStringList offered;
    // Runs when the mode dialog opens: it records each radio's text with " *" on the checked one,
    // then clicks the current choice, which must leave nothing chosen, and then lf_only, which
    // closes the dialog.
    answerDialog([&](QDialog& dialog) {
        auto* modes = dynamic_cast<ModeConfigDialog*>(&dialog);
        for (QRadioButton* radio : dialog.findChildren<QRadioButton*>())
            offered << radio->text() + (radio->isChecked() ? QStringLiteral(" *") : QString());
        // The marked choice does nothing; another one closes the dialog.
        dialog.findChild<QRadioButton*>(QStringLiteral("mode_both"))->click();
        EXPECT_TRUE(modes->chosen().isEmpty());
        dialog.findChild<QRadioButton*>(QStringLiteral("mode_lf_only"))->click();
        return dialog.result();
    });
    ASSERT_TRUE(screen->menu()->activate(QStringLiteral("Modi-Auswahl")));
    settle();

    // Both modes was the stored choice, hence the mark on the first option.
    EXPECT_EQ(offered, (QStringList{"OG und WB *", "Nur Ortsgruppe", "Nur Wahlbetrieb"}));
    EXPECT_EQ(db->getSettings().enabledModes, QStringLiteral("lf_only"));
    EXPECT_EQ(container->read(activeViewProvider), DataMode::electionUnit);
    // After choosing a single mode the menu stays open, its mode switch lacks the local-group
    // part, and a notice names the new choice.
    EXPECT_TRUE(screen->isMenuOpen());
    EXPECT_EQ(screen->menu()->modeSwitchPart(DataMode::localGroup), nullptr);
    EXPECT_TRUE(notices().contains(QStringLiteral("Modi-Auswahl auf \"Nur Wahlbetrieb\" geändert")));
}

TEST_F(Dashboard, FailingMemberCountShowsTheErrorViewWithRetry)
{
    // The first read fails and any later one returns zero members, so after the retry the
    // dashboard shows the welcome page.
    restartWithMemberCount([](int call) {
        return call == 1 ? state::AsyncValue<int>::failure(QStringLiteral("kaputt")) : state::AsyncValue<int>::data(0);
    });
    ASSERT_EQ(screen->bodyKind(), QStringLiteral("dashboardError"));
    auto* retry = screen->bodyWidget()->findChild<QPushButton*>();
    ASSERT_NE(retry, nullptr);
    retry->click();
    settle();
    EXPECT_EQ(screen->bodyKind(), QStringLiteral("welcomePage"));
}

// A long failure (a database of a newer program, in a deep folder) shows whole, on the
// smallest window too: no line of its message is cut, and the retry button below it is
// reached by scrolling where the window is too low.
TEST_F(Dashboard, ALongFailureShowsItsWholeMessage)
{
    // A message long enough to wrap over several lines at every window size below.
    const QString failure = QStringLiteral(
        "Die Datenbank „/home/ortsgruppe-nordhessen/.local/share/Tavrel/tavrel.sqlite“ stammt von einer neueren "
        "Version von Tavrel (Schemaversion 37, diese Version kennt höchstens 36) und kann nicht geöffnet werden. "
        "Bitte die neuere Version von Tavrel verwenden. Die Datei wurde nicht verändert.");
    // Every read fails with the same message, so the error view stays through the resizes.
    restartWithMemberCount([failure](int) { return state::AsyncValue<int>::failure(failure); });
    ASSERT_EQ(screen->bodyKind(), QStringLiteral("dashboardError"));
    auto* view = screen->bodyWidget()->findChild<ErrorView*>();
    ASSERT_NE(view, nullptr);
    auto* message = view->findChild<QLabel*>(QStringLiteral("errorMessage"));
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->text().endsWith(QStringLiteral("Die Datei wurde nicht verändert.")));
    // Three window sizes, the last one low enough that the view needs scrolling.
    for (const QSize size : {QSize(1280, 800), QSize(800, 600), QSize(800, 360)}) {
        // The trace packs width and height into one number, 800 by 360 giving 8000360.
        SCOPED_TRACE(size.width() * 10000 + size.height());
        navigator->resize(size);
        QCoreApplication::sendPostedEvents();
        settle();
        // A label at least as tall as its height for its width has room for every wrapped line.
        EXPECT_GE(message->height(), message->heightForWidth(message->width()));
        EXPECT_LE(message->width(), size.width());
        // Every part of the view shows once scrolled to: the message's last line and the
        // retry button.
        for (QWidget* part : {static_cast<QWidget*>(message), static_cast<QWidget*>(view->retryButton())}) {
            // Each scroll area above the part scrolls it into view, with zero margins.
            for (QWidget* up = part->parentWidget(); up; up = up->parentWidget())
                if (auto* scroll = qobject_cast<QScrollArea*>(up))
                    scroll->ensureWidgetVisible(part, 0, 0);
            QCoreApplication::sendPostedEvents();
            // Fully shown means its visible region covers the whole widget rectangle.
            EXPECT_EQ(part->visibleRegion().boundingRect(), part->rect()) << part->objectName().toStdString();
        }
    }
}

TEST_F(Dashboard, DatabaseLockedAtStartRecoversOnRetry)
{
    // Another program (a second window importing) holds the file at start.
    stop();
    // The test's own connection is closed so that only the second connection below and the new
    // database touch the file.
    db->close();
    sqlite3* other = nullptr;
    sqlite3_open(db.path().toUtf8().constData(), &other);
    // BEGIN EXCLUSIVE plus a write keeps the file locked for every other connection until the
    // rollback below.
    sqlite3_exec(other, "BEGIN EXCLUSIVE; CREATE TABLE IF NOT EXISTS fremd(x)", nullptr, nullptr, nullptr);
    auto database = std::make_shared<AppDatabase>(db.path());
    // A short busy timeout lets the start fail quickly on the lock instead of waiting long.
    database->setBusyTimeout(50);
    container = std::make_unique<state::ProviderContainer>();
    container->overrideWithValue(databaseProvider, database);
    navigator = std::make_unique<Navigator>();
    screen = new DashboardScreen(*container);
    navigator->push(screen);
    navigator->show();
    // Loading runs off the window, so the test waits up to five seconds for the error page.
    ASSERT_TRUE(QTest::qWaitFor([this] { return screen->bodyKind() == QLatin1String("dashboardError"); }, 5000));
    auto* view = screen->bodyWidget()->findChild<ErrorView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->message().contains(QStringLiteral("wird gerade von einem anderen Programm verwendet")))
        << view->message().toStdString();

    // Releasing the lock and closing the other connection makes the retry find the file free.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    screen->bodyWidget()->findChild<QPushButton*>(QStringLiteral("retryButton"))->click();
    EXPECT_TRUE(QTest::qWaitFor([this] { return screen->bodyKind() == QLatin1String("welcomePage"); }, 5000))
        << screen->bodyKind().toStdString();
}

// The program's own start: the dashboard is the home screen, and after the first frame
// the birthday reminders of the coming week are handed to the notification facility.
TEST(DashboardStart, HomeScreenAndReminderSchedule)
{
    // The clock stands at 15 June 2026, 10:00, so a birthday on 17 June lies within the coming
    // week.
    FixedClock clock(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
    ScopedClockOverride clockOverride(clock);
    FakePlatform fakes;
    {
        // A database at its default location, set up with reminders at 07:30 and one member, then
        // closed before the program opens the same file.
        AppDatabase database;
        SettingsChanges on;
        on.birthdayNotificationsEnabled = true;
        on.birthdayNotificationTime = QStringLiteral("07:30");
        database.updateSettings(on);
        MemberChanges row = memberRow(QStringLiteral("1"), QStringLiteral("Adler"), QStringLiteral("Anna"));
        row.birthDate = localDate(1980, 6, 17);
        database.insert(database.members, row);
        database.close();
    }
    QMainWindow window;
    {
        // As the program's main() runs it: nothing of it may wait on the database.
        const window_thread::ProgramCodeScope programCode;
        runApp(window);
    }
    window.resize(1000, 760);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* app = window.findChild<TavrelApp*>();
    ASSERT_NE(app, nullptr);
    // The home screen is pushed only after loading, so the test waits for the navigator to hold a
    // page.
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->navigator()->depth() > 0; }, kWaitLimitMs));
    auto* home = qobject_cast<DashboardScreen*>(app->navigator()->pageAt(0));
    ASSERT_NE(home, nullptr);
    // The counts come from their workers after the first frame.
    EXPECT_TRUE(QTest::qWaitFor([&] { return home->bodyKind() == QLatin1String("dashboardContent"); },
                                kWaitLimitMs))
        << home->bodyKind().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !fakes.notifications.scheduled.isEmpty(); }, kWaitLimitMs));
    ASSERT_EQ(fakes.notifications.scheduled.size(), 1);
    const platform::NotificationRequest reminder = fakes.notifications.scheduled.first();
    EXPECT_EQ(reminder.body, QStringLiteral("Anna Adler hat heute Geburtstag"));
    // The reminder is due at 07:30 local time on the birthday itself, 17 June 2026.
    EXPECT_EQ(reminder.when.toLocalTime(), QDateTime(QDate(2026, 6, 17), QTime(7, 30)));
    window.close();
}

// A file of an old schema version is upgraded at the start on a worker, while the
// window shows its loading state; then the home screen shows the stored data mode.
TEST(DashboardStart, OldFileIsUpgradedWhileTheWindowShowsItsLoadingState)
{
    FakePlatform fakes;
    // The database file is put where the program looks for it, in the fake documents folder.
    const QString path = QDir(fakes.documentsDir()).filePath(AppDatabase::fileName());
    QString sql;
    // The fixture scripts run in order to build a file of an older schema with rows in it; the
    // active view is then set to the election unit.
    for (const char* script : {"schema_v01", "steps_02_15", "step_16", "step_17", "steps_18_25", "rows_v25"})
        sql += readFixtureText(QStringLiteral("database/%1.sql").arg(QLatin1String(script))) + QLatin1Char('\n');
    runSqlOnFile(path, sql + QStringLiteral("UPDATE settings SET active_view = 'lf';"));

    QMainWindow window;
    {
        const window_thread::ProgramCodeScope programCode;
        runApp(window);
    }
    auto* app = window.findChild<TavrelApp*>();
    ASSERT_NE(app, nullptr);
    // Right after runApp the navigator is still empty, because the upgrade has not finished.
    EXPECT_EQ(app->navigator()->depth(), 0);
    window.show();
    // The loading view shows until the upgrade is done and is hidden once the home screen is
    // there.
    EXPECT_TRUE(app->loadingView()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->navigator()->depth() > 0; }, kWaitLimitMs));
    auto* home = qobject_cast<DashboardScreen*>(app->navigator()->pageAt(0));
    ASSERT_NE(home, nullptr);
    EXPECT_FALSE(app->loadingView()->isVisible());
    // The first value every list saw was the stored mode.
    EXPECT_EQ(app->container().read(activeViewProvider), DataMode::electionUnit);
    EXPECT_TRUE(home->title().startsWith(QStringLiteral("Pellix"))) << home->title().toStdString();
    window.close();

    // The file is opened again after the window closes, to check that its user version now matches
    // the current schema version.
    AppDatabase upgraded(path);
    EXPECT_EQ(upgraded.connection().userVersion(), AppDatabase::schemaVersion);
}

} // namespace

// The main road of the program: from the welcome page through the master-data import
// back to a dashboard that counts the imported members.
TEST_F(Dashboard, WelcomePageCsvImportLeadsBackToCountedTiles)
{
    ASSERT_EQ(screen->bodyKind(), QStringLiteral("welcomePage"));
    screen->bodyWidget()->findChild<QPushButton*>(QStringLiteral("importCsv"))->click();
    ASSERT_EQ(loadedTitle(), QStringLiteral("Stammdaten importieren"));
    auto* import = qobject_cast<ImportScreen*>(navigator->current());
    ASSERT_NE(import, nullptr);

    // The next file dialog answers with this fixture file, so the choose-file button imports it
    // without user input.
    fakes.fileDialogs.answerWith(QStringLiteral(TAVREL_FIXTURES_DIR "/import/20240131_Musterstadt_all.csv"));
    import->chooseFileButton()->click();
    // The outcome of this wait is not checked; the assertion on the done button below fails if it
    // never appeared.
    waitFor([&] { return import->outcomeButton(QStringLiteral("Fertig")) != nullptr; });
    QPushButton* done = import->outcomeButton(QStringLiteral("Fertig"));
    ASSERT_NE(done, nullptr);
    done->click();
    settle();

    EXPECT_EQ(navigator->current(), screen);
    EXPECT_EQ(screen->bodyKind(), QStringLiteral("dashboardContent"));
    // The fixture file holds four members, and the member count must match once the import returns
    // to the dashboard.
    EXPECT_EQ(container->read(memberCountProvider).valueOr(-1), 4);
}

// A tile promises the number of the list it opens, with that list's defaults (the
// out-of-date and FamilienRS lists leave out seniors, widowed, parental leave and the
// minimum contribution until they are let in).
TEST_F(Dashboard, EveryCountingTileCountsWhatItsListShows)
{
    // Seven contribution groups, one of them unset; each gets an out-of-date and an up-to-date
    // member, so ids 1 to 14.
    const std::optional<QString> groups[] = {QStringLiteral("Vollzahler"), std::nullopt,
                                             QStringLiteral("Senioren 65+"), QStringLiteral("Rentner"),
                                             QStringLiteral("Witwe"), QStringLiteral("Elternzeit"),
                                             QStringLiteral("Mindestbeitrag")};
    int id = 0;
    for (const std::optional<QString>& group : groups) {
        for (const bool outdated : {true, false}) {
            ++id;
            addMember(QString::number(id), QStringLiteral("Name%1").arg(id), QStringLiteral("Vor"), QStringLiteral("og"),
                      [&](MemberChanges& m) {
                          m.contributionGroup = group;
                          // Odd ids are out of date with mteSince in 2024, even ids are up to date
                          // with May 2026.
                          m.mteSince = outdated ? localDate(2024, 1, 1) : localDate(2026, 5, 1);
                          // FamilienRS is "ja" for ids divisible by three, that is 3, 6, 9 and 12.
                          m.famRs = id % 3 == 0 ? QStringLiteral("ja") : QStringLiteral("nein");
                      });
        }
    }
    db->insert(db->boardMembers, BoardMemberChanges::insert(QStringLiteral("1"), QStringLiteral("Vorsitz"),
                                                                localDate(2020, 1, 1)));
    db->insert(db->auditors, AuditorChanges::insert(QStringLiteral("2"), localDate(2022, 1, 1)));
    db->insert(db->strikeLeaders, StrikeLeaderChanges::insert(QStringLiteral("3")));
    for (const char* type : {"entry", "exit", "og_change"}) {
        auto movement = MovementChanges::insert(QStringLiteral("9"), QStringLiteral("Muster"), QStringLiteral("Max"),
                                                   QLatin1String(type));
        movement.entryDate = localDate(2026, 6, 1);
        db->insert(db->movements, movement);
    }
    settle();

    // What the opened list shows: members counted by the list, cards of a committee,
    // the cards of the movement tab the tile opens.
    const auto listed = [&]() -> int {
        Page* page = navigator->current();
        if (auto* list = qobject_cast<CommunicationListScreen*>(page)) {
            bool ok = false;
            const int count = list->countLabel()->text().section(QLatin1Char(' '), 0, 0).toInt(&ok);
            return ok ? count : -1;
        }
        if (auto* committee = qobject_cast<CommitteeScreen*>(page))
            return int(committee->cards().size());
        if (auto* movements = qobject_cast<MovementsScreen*>(page))
            return int(movements->currentList()->cards().size());
        return -1;
    };
    int counting = 0;
    // Only tiles with a badge are opened; each must show the same number as the list it opens.
    for (DashboardTile* tile : screen->tiles()) {
        const std::optional<QString> badge = tile->badgeText();
        if (!badge)
            continue;
        ++counting;
        SCOPED_TRACE(tile->tileId().toStdString());
        QTest::mouseClick(tile, Qt::LeftButton);
        settle();
        EXPECT_EQ(QString::number(listed()), *badge);
        navigator->pop();
        settle();
    }
    // The message names the eight counting tiles expected at the least.
    EXPECT_GE(counting, 8) << "board, auditors, strike leaders, FamilienRS, out of date, entries, changes, exits";
    // Of the seven out-of-date members only the Vollzahler one and the one without a group are
    // counted; the other five are in groups the list leaves out by default.
    EXPECT_EQ(screen->tile(QStringLiteral("outdated_data"))->badgeText(), QStringLiteral("2"));
    EXPECT_EQ(screen->tile(QStringLiteral("auditors"))->label(), QStringLiteral("Kassenprüfer"));
}
