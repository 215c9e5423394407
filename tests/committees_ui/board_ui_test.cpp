// The board screens driven as an officer would: adding from the member list, moving,
// ending an office, the history; edits that leave an untouched date alone, failures
// that are told and leave the dialog usable, the mode's own texts and addresses.

#include "committee_ui_support.h"
#include "core/data_mode.h"
#include "core/theme/app_theme.h"
#include "data/database/tables/board_members_table.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/position_history_table.h"
#include "presentation/board/add_board_member_screen.h"
#include "presentation/board/board_member_card.h"
#include "presentation/board/board_screen.h"
#include "presentation/committees/committee_date.h"
#include "presentation/common/background_write.h"
#include "presentation/dashboard/providers/dashboard_providers.h"
#include "presentation/member/member_card_screen.h"

#include <QPlainTextEdit>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// Two members for every test. Anna (11) has an AIH address; Bernd (22) has a private address, a
// phone number and the activity "Lokführer".
class BoardUi : public CommitteeUi {
protected:
    void SetUp() override
    {
        CommitteeUi::SetUp();
        addMember(QStringLiteral("11"), QStringLiteral("Anna"), QStringLiteral("Adler"),
                  [](MemberChanges& m) { m.emailAih = QStringLiteral("anna@aih.de"); });
        addMember(QStringLiteral("22"), QStringLiteral("Bernd"), QStringLiteral("Bauer"), [](MemberChanges& m) {
            m.emailPrivate = QStringLiteral("bernd@privat.de");
            m.phonePrivate = QStringLiteral("0301234");
            m.activity = QStringLiteral("Lokführer");
        });
    }

    // value() yields null for an index out of range, and static_cast keeps the null, so a missing
    // card shows up as a null pointer.
    BoardMemberCard* card(BoardScreen* board, int index) const
    {
        return static_cast<BoardMemberCard*>(board->cards().value(index));
    }

    // The board count as the dashboard's provider reports it.
    int boardCount() { return valueOf(*container, boardMembersCountProvider); }
};

TEST_F(BoardUi, AddReorderEndAnOfficeAndKeepItsHistory)
{
    BoardScreen* board = open(new BoardScreen(*container));
    EXPECT_EQ(board->title(), QStringLiteral("Vorstand"));
    EXPECT_EQ(board->stateText(), QStringLiteral("Keine Vorstandsmitglieder\nTippe auf + um welche hinzuzufügen"));
    EXPECT_EQ(boardCount(), 0);

    board->addButton()->click();
    auto* add = qobject_cast<AddBoardMemberScreen*>(navigator->current());
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->title(), QStringLiteral("Vorstandsmitglied hinzufügen"));
    // "anna adl" matches parts of the first and last name in any case. The position "Vorsitz" is
    // set before adding.
    addThrough(add, QStringLiteral("anna adl"), [&] { add->positionField()->setText(QStringLiteral("Vorsitz")); });
    EXPECT_TRUE(notices().contains(QStringLiteral("Vorstandsmitglied hinzugefügt")));

    board->addButton()->click();
    add = qobject_cast<AddBoardMemberScreen*>(navigator->current());
    // Searching by a part of the member number finds the member.
    addThrough(add, QStringLiteral("2"));
    // The second add is also awaited, because the list reloads in the background.
    ASSERT_TRUE(waitUntil([&] { return board->cards().size() == 2; }));
    EXPECT_EQ(cardNames(board->cards()), (QStringList{QStringLiteral("Anna Adler"), QStringLiteral("Bernd Bauer")}));
    // Anna's lines are her position, then her start. Bernd, who has no position, shows his start
    // and then his activity.
    EXPECT_EQ(card(board, 0)->lineTexts(),
              (QStringList{QStringLiteral("Vorsitz"), QStringLiteral("Im Amt seit: 15.03.2025")}));
    EXPECT_EQ(card(board, 1)->lineTexts(),
              (QStringList{QStringLiteral("Im Amt seit: 15.03.2025"), QStringLiteral("Lokführer")}));
    EXPECT_EQ(boardCount(), 2);
    // Not picking a date keeps the time of day of the moment the screen opened.
    EXPECT_EQ(db->select(db->boardMembers).orderBy({db->boardMembers.id.asc()}).get()[0].startDate, clock.now());

    // Edit mode: the ends cannot move further; a double press moves once.
    board->editAction()->trigger();
    EXPECT_EQ(board->editAction()->toolTip(), QStringLiteral("Bearbeitung beenden"));
    // The top card cannot move up and the bottom card cannot move down.
    EXPECT_FALSE(card(board, 0)->editButton(QStringLiteral("Nach oben"))->isEnabled());
    EXPECT_FALSE(card(board, 1)->editButton(QStringLiteral("Nach unten"))->isEnabled());
    QToolButton* down = card(board, 0)->editButton(QStringLiteral("Nach unten"));
    down->click();
    // The second click lands while the first move is still running and must not start another
    // swap.
    down->click();
    ASSERT_TRUE(waitUntil([&] {
        return !board->listGate()->isBusy()
            && cardNames(board->cards()) == QStringList{QStringLiteral("Bernd Bauer"), QStringLiteral("Anna Adler")};
    }));
    // Had the second press started a second move, it would have ended by now.
    ASSERT_TRUE(waitUntil([&] { return !board->listGate()->isBusy(); }));
    // Lets any queued work run before the order is checked once more.
    settle();
    EXPECT_EQ(cardNames(board->cards()), (QStringList{QStringLiteral("Bernd Bauer"), QStringLiteral("Anna Adler")}));

    // Ending Anna's office keeps her row with the end date.
    QString question;
    // Captures the question, read from the dialog's last label, and confirms the removal.
    answerDialog([&](QDialog& dialog) {
        question = dialog.findChildren<QLabel*>().last()->text();
        return confirmAndWait(dialog);
    });
    // After the swap Anna is the card at index 1.
    card(board, 1)->editButton(QStringLiteral("Entfernen"))->click();
    EXPECT_EQ(question, QStringLiteral("Anna Adler wird aus dem Vorstand entfernt.\n\n"
                                       "Das Mitglied bleibt in der Datenbank erhalten."));
    ASSERT_TRUE(waitUntil([&] { return board->cards().size() == 1; }));
    const BoardMemberData ended =
        db->select(db->boardMembers).where(db->boardMembers.memberId.equals(QStringLiteral("11"))).getSingle();
    // Anna's row is kept and her end date is set to the clock's now.
    EXPECT_EQ(ended.endDate, clock.now());
    EXPECT_EQ(boardCount(), 1);
    EXPECT_TRUE(notices().contains(QStringLiteral("Vorstandsmitglied entfernt")));

    // The history of the remaining holder: empty, then one entry.
    std::optional<QString> emptyText;
    QList<PositionHistoryData> shown;
    // While the history dialog is open, the handler waits for the load, records the empty text,
    // queues the entry dialog's reply, adds one entry and waits until it is listed.
    answerDialog([&](QDialog& dialog) {
        auto& history = dynamic_cast<PositionHistoryDialog&>(dialog);
        waitUntil([&] { return !history.isLoading(); });
        emptyText = history.stateText();
        answerDialog([](QDialog& entry) {
            entry.findChild<QLineEdit*>()->setText(QStringLiteral("Kassenwart"));
            entry.findChild<QPlainTextEdit*>()->setPlainText(QStringLiteral("zwei Amtszeiten"));
            return confirmAndWait(entry);
        });
        history.addEntryButton()->click();
        waitUntil([&] { return !history.isLoading() && history.entries().size() == 1; });
        shown = history.entries();
        return int(QDialog::Accepted);
    });
    card(board, 0)->editButton(QStringLiteral("Historie"))->click();
    EXPECT_EQ(emptyText, QStringLiteral("Keine Historie vorhanden"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].memberId, QStringLiteral("22"));
    EXPECT_EQ(shown[0].type, QStringLiteral("board"));
    // With no end the period reads "seit" and the start, which defaults to today, 15.03.2025.
    EXPECT_EQ(PositionHistoryDialog::periodText(shown[0]), QStringLiteral("seit 15.03.2025"));
    EXPECT_EQ(shown[0].notes, QStringLiteral("zwei Amtszeiten"));
}

TEST_F(BoardUi, HistoryRefusesAnEndBeforeTheStart)
{
    // Anna has been on the board since 2020, with no position.
    db->insert(db->boardMembers, BoardMemberChanges::insert(QStringLiteral("11"), QString(), on(2020, 1, 1)));
    BoardScreen* board = open(new BoardScreen(*container));
    board->editAction()->trigger();
    int stored = -1;
    answerDialog([&](QDialog& dialog) {
        auto& history = dynamic_cast<PositionHistoryDialog&>(dialog);
        waitUntil([&] { return !history.isLoading(); });
        answerDialog([&](QDialog& entry) {
            auto& committee = dynamic_cast<CommitteeDialog&>(entry);
            const QList<DateRow*> rows = entry.findChildren<DateRow*>();
            // A start on the 5th, an end on the 10th, then the start moved to the 12th.
            answerPicker(QDate(2025, 3, 5));
            rows[0]->openPicker();
            answerPicker(QDate(2025, 3, 10));
            rows[1]->openPicker();
            answerPicker(QDate(2025, 3, 12));
            rows[0]->openPicker();
            // Moving the start to the 12th leaves the end on the 10th, so the end now lies before
            // the start.
            EXPECT_EQ(rows[1]->shownText(), QStringLiteral("10.03.2025"));
            entry.findChild<QLineEdit*>()->setText(QStringLiteral("Vorsitz"));
            // Confirming is refused at once: the dialog is not busy and its result is still
            // Rejected.
            committee.confirmButton()->click();
            EXPECT_FALSE(committee.isBusy());
            EXPECT_EQ(entry.result(), int(QDialog::Rejected));
            // An empty position is refused as well.
            rows[1]->clear();
            entry.findChild<QLineEdit*>()->clear();
            // A second confirm with an empty position is refused with its own notice.
            committee.confirmButton()->click();
            return int(QDialog::Rejected);
        });
        history.addEntryButton()->click();
        // The entry count is read while the history dialog is still open, after both refusals.
        stored = static_cast<int>(history.entries().size());
        return int(QDialog::Accepted);
    });
    board->cards()[0]->editButton(QStringLiteral("Historie"))->click();
    EXPECT_EQ(stored, 0);
    EXPECT_EQ(db->select(db->positionHistory).count(), 0);
    EXPECT_TRUE(notices().contains(QStringLiteral("Das Enddatum darf nicht vor dem Startdatum liegen.")));
    EXPECT_TRUE(notices().contains(QStringLiteral("Bitte Amt/Position eingeben")));
}

TEST_F(BoardUi, EditingLeavesAnUntouchedDateAloneAndSurvivesAFailure)
{
    // A start date before the first day the picker offers.
    const QDateTime stored = on(1987, 5, 4, 13, 45);
    // The start date lies before the picker's first day, so the picker could not reproduce it.
    db->insert(db->boardMembers, BoardMemberChanges::insert(QStringLiteral("11"), QStringLiteral("Kasse"), stored));
    BoardScreen* board = open(new BoardScreen(*container));
    board->editAction()->trigger();
    // The second line shows the start date.
    EXPECT_EQ(board->cards()[0]->lineTexts()[1], QStringLiteral("Im Amt seit: 04.05.1987"));

    bool failedFirst = false;
    answerDialog([&](QDialog& dialog) {
        auto& committee = dynamic_cast<CommitteeDialog&>(dialog);
        dialog.findChild<QLineEdit*>()->setText(QStringLiteral("Kassenwart"));
        // The picker is opened and confirmed without choosing a day.
        answerDialog([](QDialog&) { return int(QDialog::Accepted); });
        // The picker is accepted without a choice and the row still shows the stored date.
        dialog.findChild<DateRow*>()->openPicker();
        EXPECT_EQ(dialog.findChild<DateRow*>()->shownText(), QStringLiteral("04.05.1987"));

        // The first save fails: the dialog stays open and usable.
        db->customStatement(QStringLiteral("ALTER TABLE board_members RENAME TO board_members_away"));
        // Renaming the table makes the first save fail, so confirmAndWait reports something other
        // than Accepted.
        failedFirst = confirmAndWait(dialog) != QDialog::Accepted;
        // After the failure both buttons are enabled again, so the dialog can be retried.
        EXPECT_TRUE(committee.confirmButton()->isEnabled());
        EXPECT_TRUE(committee.cancelButton()->isEnabled());
        // Restores the table so that the second confirm can succeed.
        db->customStatement(QStringLiteral("ALTER TABLE board_members_away RENAME TO board_members"));
        return confirmAndWait(dialog);
    });
    board->cards()[0]->editButton(QStringLiteral("Bearbeiten"))->click();
    EXPECT_TRUE(failedFirst);
    const QStringList told = notices();
    ASSERT_FALSE(told.isEmpty());
    // The first notice is the failure's error text.
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("Fehler: "))) << told[0].toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("Änderungen gespeichert")));
    const BoardMemberData row = db->select(db->boardMembers).getSingle();
    EXPECT_EQ(row.position, QStringLiteral("Kassenwart"));
    // The start date is unchanged, its 13:45 included.
    EXPECT_EQ(row.startDate, stored);
    ASSERT_TRUE(waitUntil([&] { return board->cards()[0]->lineTexts()[0] == QStringLiteral("Kassenwart"); }));
}

TEST_F(BoardUi, AHolderWhoseMemberIsGoneIsShownAndStillEditable)
{
    // Number 4711 belongs to none of this fixture's members.
    db->insert(db->boardMembers, BoardMemberChanges::insert(QStringLiteral("4711"), QString(), on(2020, 1, 1)));
    BoardScreen* board = open(new BoardScreen(*container));
    ASSERT_EQ(board->cards().size(), 1);
    CommitteeCard* gone = board->cards()[0];
    // The card shows the number with a not-found mark and has no contact buttons.
    EXPECT_EQ(gone->nameText(), QStringLiteral("4711 (Nicht gefunden)"));
    EXPECT_TRUE(gone->showsNotFound());
    EXPECT_TRUE(gone->contactButtons().isEmpty());
    gone->openMember();
    // Opening the missing member leaves the board screen current.
    EXPECT_EQ(navigator->current(), board);
    board->editAction()->trigger();
    // The card still offers its history in edit mode.
    EXPECT_NE(board->cards()[0]->editButton(QStringLiteral("Historie")), nullptr);

    // No address: the group e-mail opens nothing and says so.
    board->emailAction()->trigger();
    // Nothing is launched, and a notice reports that no address was found.
    EXPECT_TRUE(fakes.urlLauncher.launched.isEmpty());
    EXPECT_TRUE(notices().contains(QStringLiteral("Keine Email-Adressen gefunden")));
}

TEST_F(BoardUi, TheFactionKeepsItsOwnTextsRowsAndRecipientLine)
{
    // Number 11 is stored again as an lf member, next to the og Anna. The mode is the fifth
    // argument, after the callback.
    addMember(QStringLiteral("11"), QStringLiteral("Wanda"), QStringLiteral("Werk"),
              [](MemberChanges& m) { m.emailPrivate = QStringLiteral("wanda@werk.de"); }, QStringLiteral("lf"));
    addMember(QStringLiteral("33"), QStringLiteral("Wim"), QStringLiteral("Werk"),
              [](MemberChanges& m) { m.emailAih = QStringLiteral("wim@aih.de"); }, QStringLiteral("lf"));
    // Bernd holds an og board seat; the election unit's screen must still show its empty state.
    db->insert(db->boardMembers, BoardMemberChanges::insert(QStringLiteral("22"), QString(), on(2020, 1, 1)));
    useMode(DataMode::electionUnit);
    BoardScreen* board = open(new BoardScreen(*container));
    EXPECT_EQ(board->title(), QStringLiteral("Fraktionsmitglieder"));
    EXPECT_EQ(board->accent(), AppTheme::lfAccent);
    EXPECT_EQ(board->stateText(), QStringLiteral("Keine Fraktionsmitglieder\nTippe auf + um welche hinzuzufügen"));

    board->addButton()->click();
    auto* add = qobject_cast<AddBoardMemberScreen*>(navigator->current());
    settle();
    EXPECT_EQ(add->title(), QStringLiteral("Fraktionsmitglied hinzufügen"));
    // Only the election unit's members are offered.
    add->picker()->searchField()->setText(QStringLiteral(" "));
    EXPECT_EQ(add->picker()->resultNames(), (QStringList{QStringLiteral("Wanda Werk"), QStringLiteral("Wim Werk")}));
    add->picker()->searchField()->setText(QStringLiteral("Bauer"));
    EXPECT_EQ(add->picker()->resultMessage(), QStringLiteral("Keine Mitglieder gefunden"));
    addThrough(add, QStringLiteral("wanda"));
    board->addButton()->click();
    addThrough(qobject_cast<AddBoardMemberScreen*>(navigator->current()), QStringLiteral("wim"));
    ASSERT_TRUE(waitUntil([&] { return board->cards().size() == 2; }));
    // Both new board rows are stored with data mode lf.
    EXPECT_EQ(db->select(db->boardMembers).where(db->boardMembers.dataMode.equals(QStringLiteral("lf"))).count(), 2);

    // The faction writes to all openly: every address in the recipient line.
    board->emailAction()->trigger();
    ASSERT_EQ(fakes.urlLauncher.launched.size(), 1);
    // Exact link: both addresses joined by an encoded comma (%2C) in the recipient part, with no
    // bcc.
    EXPECT_EQ(fakes.urlLauncher.launched[0],
              QStringLiteral("mailto:wanda@werk.de%2Cwim@aih.de?subject=Nachricht%20an%20Fraktionsmitglieder"));

    // Without a mail program "Email an alle" says so; the addresses wait in the clipboard.
    fakes.urlLauncher.canHandle.insert(QStringLiteral("mailto"), false);
    // With mailto unhandled nothing more is launched, the count stays 1, and the addresses joined
    // by ", " go to the clipboard.
    board->emailAction()->trigger();
    EXPECT_EQ(fakes.urlLauncher.launched.size(), 1);
    EXPECT_EQ(fakes.clipboard.current, QStringLiteral("wanda@werk.de, wim@aih.de"));
    ASSERT_FALSE(notices().isEmpty());
    EXPECT_EQ(notices().last(),
              QStringLiteral("Kein E-Mail-Programm eingerichtet – die Adressen wurden in die Zwischenablage kopiert."));
}

TEST_F(BoardUi, LeavingTheAddScreenWhileItWritesStillRefreshesTheList)
{
    BoardScreen* board = open(new BoardScreen(*container));
    board->addButton()->click();
    auto* add = qobject_cast<AddBoardMemberScreen*>(navigator->current());
    settle();
    // Searches for Bernd and picks the first result.
    add->picker()->searchField()->setText(QStringLiteral("bauer"));
    add->picker()->choose(0);
    add->addButton()->click();
    // A double press of add.
    add->addButton()->click();
    navigator->pop(); // the add screen's end awaits its write
    // The list still refreshes after the add screen is gone.
    ASSERT_TRUE(waitUntil([&] { return board->cards().size() == 1; }));
    EXPECT_EQ(boardCount(), 1);
    // The double press stored only one row.
    EXPECT_EQ(db->select(db->boardMembers).count(), 1);
    // The notice of a screen that is gone is not shown.
    EXPECT_FALSE(notices().contains(QStringLiteral("Vorstandsmitglied hinzugefügt")));
}

} // namespace
