// The data management screen: the data status (newest successful member-data import,
// whatever movement imports or unfinished imports followed it), the import cards, and
// deleting one mode's data in one transaction.

#include "core/data_mode.h"
#include "dashboard_ui_support.h"
#include "data/database/tables/board_members_table.h"
#include "data/database/tables/import_records_table.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/movements_table.h"
#include "domain/providers/active_view_provider.h"
#include "presentation/dashboard/dashboard_menu.h"
#include "presentation/dashboard/data_management_screen.h"
#include "presentation/dashboard/providers/dashboard_providers.h"

#include <QLabel>
#include <QPushButton>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// Tests reach the data management page through the dashboard menu, fill the temporary database
// with members, movements, board members and import records per data mode, and then check the
// page's status lines, its import cards, its delete dialog and the rows left in each mode.
// DataManagement adds opening the page, counting a mode's rows and a fill of both modes.
// DataStatus runs one case per StatusCase and restarts first, so the menu and page read the data
// from a new provider scope. The deletion tests queue a dialog answer before each click on the
// delete button and read the window's notices afterwards.
class DataManagement : public DashboardUi {
protected:
    // Activates the "Datenverwaltung" menu entry and settles so the pushed page has loaded; the
    // result is null if the page on top is no DataManagementScreen, which every caller asserts
    // against.
    DataManagementScreen* open()
    {
        screen->openMenu();
        EXPECT_TRUE(screen->menu()->activate(QStringLiteral("Datenverwaltung")));
        settle();
        return qobject_cast<DataManagementScreen*>(navigator->current());
    }

    // Counts the rows of a table with a dataMode column in that mode, e.g. 2 for members in "og"
    // after fillBothModes.
    template <typename Table>
    int rows(const Table& table, const QString& mode)
    {
        return int(db->select(table).where(table.dataMode.equals(mode)).count());
    }

    // Gives "og" two members and "lf" one, gives each mode one exit movement and one successful
    // member-data import for Musterstadt dated 1 June 2026, and adds one board member.
    void fillBothModes()
    {
        addMember(QStringLiteral("1"), QStringLiteral("Adler"), QStringLiteral("Anna"));
        addMember(QStringLiteral("2"), QStringLiteral("Berg"), QStringLiteral("Bert"));
        addMember(QStringLiteral("3"), QStringLiteral("Wolf"), QStringLiteral("Wera"), QStringLiteral("lf"));
        for (const QString& mode : {QStringLiteral("og"), QStringLiteral("lf")}) {
            auto movement = MovementChanges::insert(QStringLiteral("9"), QStringLiteral("Muster"),
                                                       QStringLiteral("Max"), QStringLiteral("exit"));
            movement.dataMode = mode;
            db->insert(db->movements, movement);
            addImport(QStringLiteral("stammdaten"), mode, localDate(2026, 6, 1), QStringLiteral("success"),
                      QStringLiteral("Musterstadt"));
        }
        // The board member is inserted without setting a mode, and the deletion test expects it to
        // remain as the one "og" row after that mode is deleted.
        db->insert(db->boardMembers, BoardMemberChanges::insert(QStringLiteral("1"), QStringLiteral("Vorsitz"),
                                                                    localDate(2020, 1, 1)));
        // These rows were written after the dashboard had loaded in SetUp, so the member count and
        // latest imports are invalidated to make the dashboard read them again.
        container->invalidate(memberCountProvider);
        container->invalidate(latestImportRecordsProvider);
        settle();
    }
};

// One status case: the "og" imports to record, then the lines expected on the page and those
// expected in the menu header.
struct StatusCase {
    std::string name;
    // type, status, day of June 2026, group name
    QList<std::tuple<QString, QString, int, QString>> imports;
    QStringList statusLines;
    QStringList menuStatus;
};

class DataStatus : public DataManagement, public ::testing::WithParamInterface<StatusCase> {};

// One "og" member is added in every case, so the page shows "Mitglieder: 1" whenever any member
// data import counts.
TEST_P(DataStatus, NewestSuccessfulMemberDataImport)
{
    addMember(QStringLiteral("1"), QStringLiteral("Adler"), QStringLiteral("Anna"));
    // An empty group name records the import without an ogName; in workbookWithoutGroupName the
    // status then has no "Ortsgruppe" line.
    for (const auto& [type, status, day, name] : GetParam().imports)
        addImport(type, QStringLiteral("og"), localDate(2026, 6, day), status,
                  name.isEmpty() ? std::nullopt : std::optional<QString>(name));
    restart();
    screen->openMenu();
    EXPECT_EQ(screen->menu()->headerStatus(), GetParam().menuStatus);
    DataManagementScreen* page = open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->statusLines(), GetParam().statusLines);
}

const QString kB = QStringLiteral("bewegungen");
const QString kS = QStringLiteral("stammdaten");
const QString kOk = QStringLiteral("success");
const QString kRunning = QStringLiteral("in_progress");

// Traced cases: in sixMovementImportsAfterTheMemberData, the member data of 1 June named "Alt"
// stays the data despite six later movement imports, giving "Importiert am: 01.06.2026". In
// unfinishedImportIsNotTheData, the xlsx import of 9 June is still in progress and does not
// replace "Fertig". In onlyMovementImports, the page shows no data although a member exists.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataStatus,
    ::testing::Values(
        StatusCase{"onlyMovementImports",
                   {{kB, kOk, 1, ""}, {kB, kOk, 2, ""}},
                   {"Noch keine Daten importiert"},
                   {"Keine Daten"}},
        StatusCase{"sixMovementImportsAfterTheMemberData",
                   {{kS, kOk, 1, "Alt"}, {kB, kOk, 2, ""}, {kB, kOk, 3, ""}, {kB, kOk, 4, ""}, {kB, kOk, 5, ""},
                    {kB, kOk, 6, ""}, {kB, kOk, 7, ""}},
                   {"Ortsgruppe: Alt", "Importiert am: 01.06.2026", "Mitglieder: 1"},
                   {"Alt", "Stand: 06/26"}},
        StatusCase{"unfinishedImportIsNotTheData",
                   {{kS, kOk, 1, "Fertig"}, {QStringLiteral("xlsx"), kRunning, 9, "Halb"}},
                   {"Ortsgruppe: Fertig", "Importiert am: 01.06.2026", "Mitglieder: 1"},
                   {"Fertig", "Stand: 06/26"}},
        StatusCase{"workbookWithoutGroupName",
                   {{QStringLiteral("xlsx"), kOk, 4, ""}},
                   {"Importiert am: 04.06.2026", "Mitglieder: 1"},
                   {"Stand: 06/26"}}),
    [](const auto& info) { return info.param.name; });

// The card opens the movement import, whose title is read only after it stops showing "Laden...";
// popping it returns to this page.
TEST_F(DataManagement, ImportCardsOfTheModeOpenTheirScreens)
{
    DataManagementScreen* page = open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), QStringLiteral("Datenverwaltung"));
    EXPECT_EQ(page->importCardTitles(), (QStringList{"CSV Import — Stammdaten", "CSV Import — Bewegungen", "XLSX Import"}));
    page->openImport(Destination::importBewegungen);
    EXPECT_EQ(loadedTitle(), QStringLiteral("Bewegungen importieren"));
    navigator->pop();

    // Switching the active view to electionUnit retitles the page that is already open and leaves
    // it a single import card.
    ActiveViewNotifier(*container).setActiveView(DataMode::electionUnit);
    settle();
    EXPECT_EQ(page->title(), QStringLiteral("WB Datenverwaltung"));
    EXPECT_EQ(page->importCardTitles(), QStringList{QStringLiteral("WB Daten importieren")});
}

TEST_F(DataManagement, DeletingOneModeLeavesTheOther)
{
    fillBothModes();
    DataManagementScreen* page = open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->statusLines(),
              (QStringList{"Ortsgruppe: Musterstadt", "Importiert am: 01.06.2026", "Mitglieder: 2"}));

    // "Abbrechen" deletes nothing.
    answerDialog([](QDialog&) { return int(QDialog::Rejected); });
    // The first click is answered with Rejected, so the "og" members are still there.
    page->findChild<QPushButton*>(QStringLiteral("deleteButton"))->click();
    EXPECT_EQ(rows(db->members, QStringLiteral("og")), 2);

    QString title;
    QString text;
    // The second handler records the title and text, accepts through the dialog's own button and
    // passes on the result that click set.
    answerDialog([&](QDialog& dialog) {
        title = dialog.windowTitle();
        text = dialog.findChild<QLabel*>(QStringLiteral("confirmText"))->text();
        dialog.findChild<QPushButton*>(QStringLiteral("acceptButton"))->click();
        return dialog.result();
    });
    page->findChild<QPushButton*>(QStringLiteral("deleteButton"))->click();
    settle();
    EXPECT_EQ(title, QStringLiteral("Ortsgruppe-Daten löschen"));
    // The fake message boxes record each question; the last one must be flagged destructive.
    EXPECT_TRUE(fakes.messageBoxes.questions.last().destructive) << "the red button, Enter cancels";
    EXPECT_EQ(text, DataManagementScreen::deleteDialogText(DataMode::localGroup));
    EXPECT_TRUE(text.contains(QStringLiteral("• Vorstandsmitglieder\n• Kassenprüfer\n• Streikleiter\n• Daten des "
                                             "anderen Bereichs")));

    // The "og" members, movements and import records are gone, the "lf" rows keep their counts,
    // and the board member stays.
    EXPECT_EQ(rows(db->members, QStringLiteral("og")), 0);
    EXPECT_EQ(rows(db->movements, QStringLiteral("og")), 0);
    EXPECT_EQ(rows(db->importRecords, QStringLiteral("og")), 0);
    EXPECT_EQ(rows(db->members, QStringLiteral("lf")), 1);
    EXPECT_EQ(rows(db->movements, QStringLiteral("lf")), 1);
    EXPECT_EQ(rows(db->importRecords, QStringLiteral("lf")), 1);
    EXPECT_EQ(rows(db->boardMembers, QStringLiteral("og")), 1);
    // With the "og" import record deleted, the status falls back to the line for no data.
    EXPECT_EQ(page->statusLines(), QStringList{QStringLiteral("Noch keine Daten importiert")});
    EXPECT_EQ(notices(), (QStringList{"Lösche Ortsgruppe-Daten...", "Ortsgruppe-Daten wurden erfolgreich gelöscht"}));

    // The dashboard below shows the emptied mode at once, the other mode keeps its data.
    navigator->pop();
    settle();
    // The emptied "og" view shows the welcome page. The electionUnit view, whose rows are the "lf"
    // ones in these tests, still shows dashboard content.
    EXPECT_EQ(screen->bodyKind(), QStringLiteral("welcomePage"));
    ActiveViewNotifier(*container).setActiveView(DataMode::electionUnit);
    settle();
    EXPECT_EQ(screen->bodyKind(), QStringLiteral("dashboardContent"));
}

// The deletion runs with the electionUnit view active, so the "lf" rows are the ones targeted.
TEST_F(DataManagement, FailedDeletionKeepsEverything)
{
    fillBothModes();
    ActiveViewNotifier(*container).setActiveView(DataMode::electionUnit);
    DataManagementScreen* page = open();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(DataManagementScreen::deleteDialogText(DataMode::electionUnit)
                    .contains(QStringLiteral("Folgende Daten bleiben erhalten:\n• Fraktionsmitglieder\n• Daten des "
                                             "anderen Bereichs\n")));
    // The import records cannot be deleted: the members and movements deleted before
    // them must come back.
    runSqlOnFile(db.path(), QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON import_records "
                                           "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END;"));
    // The handler returns Accepted without clicking, which is enough to confirm the deletion.
    answerDialog([](QDialog&) { return int(QDialog::Accepted); });
    page->findChild<QPushButton*>(QStringLiteral("deleteButton"))->click();
    settle();
    // The trigger aborts the import record delete, and because the deletion is one transaction the
    // "lf" member and movement deleted before it are back.
    EXPECT_EQ(rows(db->members, QStringLiteral("lf")), 1);
    EXPECT_EQ(rows(db->movements, QStringLiteral("lf")), 1);
    // There are exactly two notices: the progress message and then the error, which carries the
    // database message after its prefix.
    const QStringList shown = notices();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], QStringLiteral("Lösche Wahlbetrieb-Daten..."));
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("Fehler beim Löschen der Daten: "))) << shown[1].toStdString();
}

} // namespace
