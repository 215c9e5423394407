// The committee screens worked from the keyboard alone: the member picker, the add form
// that Enter submits, the edit dialog that opens in its field and takes a typed date,
// and the question before an office ends, which Enter and Escape cancel.

#include "committee_ui_support.h"
#include "core/widgets/date_field.h"
#include "data/database/tables/board_members_table.h"
#include "presentation/board/add_board_member_screen.h"
#include "presentation/board/board_member_card.h"
#include "presentation/board/board_screen.h"
#include "presentation/committees/committee_date.h"
#include "support/keyboard.h"

#include <QApplication>
#include <QListWidget>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// Every test here starts with three members: 11 Anna Adler, 22 Bernd Bauer and 33 Berta Braun.
// Only Bernd and Berta contain a "b", so the search for "b" has to move past a result before it
// reaches Berta.
class CommitteeKeyboard : public CommitteeUi {
protected:
    void SetUp() override
    {
        CommitteeUi::SetUp();
        addMember(QStringLiteral("11"), QStringLiteral("Anna"), QStringLiteral("Adler"));
        addMember(QStringLiteral("22"), QStringLiteral("Bernd"), QStringLiteral("Bauer"));
        addMember(QStringLiteral("33"), QStringLiteral("Berta"), QStringLiteral("Braun"));
        // The navigator window must be the active window before any key is pressed or the focus
        // widget is compared. The assert stops the test at once if that fails.
        ASSERT_TRUE(activate(navigator.get()));
    }

    // Opens the add screen from the board screen by its "+" button, from the keyboard.
    AddBoardMemberScreen* openAddScreen(BoardScreen* board)
    {
        // Return on the focused "+" button triggers it, which pushes the add screen. The cast
        // gives null if another page ends up on top, and every caller asserts against that.
        board->addButton()->setFocus();
        press(Qt::Key_Return);
        auto* add = qobject_cast<AddBoardMemberScreen*>(navigator->current());
        // Settling after the push lets the member list of the picker load before anything is typed
        // into it.
        settle();
        return add;
    }

    // Member 11 holds "Kasse" from 1 January 2020, 08:00. Triggering the edit action puts the
    // board into the mode whose card buttons "Bearbeiten" and "Entfernen" the tests click.
    BoardScreen* boardWithOneHolder()
    {
        db->insert(db->boardMembers, BoardMemberChanges::insert(QStringLiteral("11"), QStringLiteral("Kasse"),
                                                                on(2020, 1, 1, 8, 0)));
        BoardScreen* board = open(new BoardScreen(*container));
        board->editAction()->trigger();
        return board;
    }

    ScopedKeyboardAids aids;
};

} // namespace

TEST_F(CommitteeKeyboard, ABoardMemberIsAddedWithTheKeyboardAlone)
{
    BoardScreen* board = open(new BoardScreen(*container));
    AddBoardMemberScreen* add = openAddScreen(board);
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), add->picker()->searchField()) << "the form opens in its first field";

    type(QStringLiteral("b"));
    const QStringList found = add->picker()->resultNames();
    ASSERT_TRUE(found.contains(QStringLiteral("Berta Braun"))) << found.join(u',').toStdString();
    // Down moves into the results, on to Berta; Enter takes her.
    press(Qt::Key_Down);
    auto* results = add->picker()->findChild<QListWidget*>(QStringLiteral("memberResults"));
    EXPECT_EQ(QApplication::focusWidget(), results);
    // The first Down lands on the first result. Berta at index 1 of the results therefore needs
    // one more press, and Berta at index 0 needs none.
    for (int i = 0; i < found.indexOf(QStringLiteral("Berta Braun")); ++i)
        press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_EQ(add->selectedName(), QStringLiteral("Berta Braun"));
    // Enter in the result list only chooses the member. The screen stays open and focus moves on,
    // with nothing written yet.
    EXPECT_EQ(navigator->current(), add) << "taking a member submits nothing yet";
    EXPECT_EQ(QApplication::focusWidget(), add->positionField()) << "on to the next field";

    type(QStringLiteral("Kasse"));
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), add->startDateRow()->field()->lineEdit());
    // The digits are typed without separators and are read as day, month and year, giving 1
    // December 2024.
    type(QStringLiteral("01122024"));
    press(Qt::Key_Return);
    // The assert keeps the row from being read before the write has ended and the board is back on
    // top.
    ASSERT_TRUE(waitUntil([&] { return navigator->current() == board; }));
    settle();
    const BoardMemberData row = db->select(db->boardMembers).getSingle();
    EXPECT_EQ(row.memberId, QStringLiteral("33"));
    EXPECT_EQ(row.position, QStringLiteral("Kasse"));
    EXPECT_EQ(row.startDate, on(2024, 12, 1));
    EXPECT_EQ(QApplication::focusWidget(), board->addButton()) << "back where the screen was opened from";
}

TEST_F(CommitteeKeyboard, EnterAddsNothingWithoutAMemberOrWithADateThatIsNone)
{
    BoardScreen* board = open(new BoardScreen(*container));
    AddBoardMemberScreen* add = openAddScreen(board);
    ASSERT_NE(add, nullptr);
    // Enter on an empty search, and on a search with no result, has nothing to take, so the add
    // screen stays.
    press(Qt::Key_Return);
    type(QStringLiteral("Nobody"));
    press(Qt::Key_Return);
    EXPECT_EQ(navigator->current(), add);

    // Setting the text leaves focus in the search field, and Enter there takes the single match.
    add->picker()->searchField()->setText(QStringLiteral("Anna"));
    press(Qt::Key_Return); // the only result is taken
    ASSERT_TRUE(add->hasSelection());
    press(Qt::Key_Tab);
    // There is no 31 February. The save is refused, no row is written, focus stays in the date
    // field and the row shows its problem text.
    type(QStringLiteral("31.02.2024"));
    press(Qt::Key_Return);
    settle();
    EXPECT_EQ(navigator->current(), add);
    EXPECT_EQ(db->select(db->boardMembers).count(), 0);
    EXPECT_EQ(QApplication::focusWidget(), add->startDateRow()->field()->lineEdit());
    ASSERT_TRUE(add->startDateRow()->problem().has_value());
    EXPECT_TRUE(add->startDateRow()->problem()->contains(QStringLiteral("kein gültiges Datum")));
}

// The edit dialog opens in the position field, Tab reaches the start date, and Enter
// saves what was typed.
TEST_F(CommitteeKeyboard, TheEditDialogOpensInItsFieldAndTakesATypedDate)
{
    BoardScreen* board = boardWithOneHolder();
    QStringList stops;
    bool openedInPosition = false;
    QString selected;
    // The handler runs when the click on "Bearbeiten" opens the dialog. What it records is
    // therefore checked only after that click.
    answerDialog([&](QDialog& dialog) {
        auto& committee = dynamic_cast<CommitteeDialog&>(dialog);
        EXPECT_TRUE(activate(&dialog));
        auto* position = dialog.findChild<QLineEdit*>();
        openedInPosition = QApplication::focusWidget() == position;
        // The whole old text "Kasse" starts out selected, so the typed text replaces it instead of
        // being appended.
        selected = position->selectedText();
        // Round the dialog and back in the position field.
        for (QWidget* stop : tabRound())
            stops << stop->objectName();
        type(QStringLiteral("Kassenwart"));
        press(Qt::Key_Tab);
        // The short form "1.12.24" gives the same 1 December 2024 as the full date.
        type(QStringLiteral("1.12.24"));
        press(Qt::Key_Return);
        // Waiting until the dialog is no longer busy lets the write end before its result is read.
        waitUntil([&] { return !committee.isBusy(); });
        return dialog.result();
    });
    board->cards()[0]->editButton(QStringLiteral("Bearbeiten"))->click();
    EXPECT_TRUE(openedInPosition);
    EXPECT_EQ(selected, QStringLiteral("Kasse")) << "typing replaces the old text";
    EXPECT_EQ(stops, (QStringList{QStringLiteral("dateInput"), QStringLiteral("dateCalendar"),
                                  QStringLiteral("cancelButton"), QStringLiteral("acceptButton")}));
    const BoardMemberData stored = db->select(db->boardMembers).getSingle();
    EXPECT_EQ(stored.position, QStringLiteral("Kassenwart"));
    EXPECT_EQ(stored.startDate, on(2024, 12, 1));
    EXPECT_TRUE(notices().contains(QStringLiteral("Änderungen gespeichert")));
}

// Ending an office: Enter and Escape keep the holder; the red button pressed from the
// keyboard ends the office.
TEST_F(CommitteeKeyboard, EndingAnOfficeNeedsThePressOfTheRedButton)
{
    BoardScreen* board = boardWithOneHolder();
    const auto askAndPress = [&](QList<Qt::Key> keys) {
        // The keys are copied into the handler, because the handler is stored and only called when
        // the click opens the dialog.
        answerDialog([keys](QDialog& dialog) {
            EXPECT_TRUE(activate(&dialog));
            EXPECT_EQ(QApplication::focusWidget(), dialog.findChild<QPushButton*>(QStringLiteral("cancelButton")));
            for (Qt::Key key : keys)
                press(key);
            auto& committee = dynamic_cast<CommitteeDialog&>(dialog);
            waitUntil([&] { return !committee.isBusy(); });
            return dialog.result();
        });
        board->cards()[0]->editButton(QStringLiteral("Entfernen"))->click();
        settle();
    };
    // Focus starts on the cancel button, so Return presses cancel. Escape rejects the dialog.
    // Neither of them ends the office.
    askAndPress({Qt::Key_Return});
    askAndPress({Qt::Key_Escape});
    EXPECT_FALSE(db->select(db->boardMembers).getSingle().endDate.has_value());
    EXPECT_EQ(board->cards().size(), 1);
    // Tab moves from cancel to the confirming button, and Space presses it.
    askAndPress({Qt::Key_Tab, Qt::Key_Space});
    ASSERT_TRUE(waitUntil([&] { return board->cards().isEmpty(); }));
    // The card goes away, but the row stays, with its end date set.
    EXPECT_TRUE(db->select(db->boardMembers).getSingle().endDate.has_value());
}
