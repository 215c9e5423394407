// How the committee screens are laid out: notices that leave the add button free, empty
// states that show their whole texts at the smallest window, edit symbols that line up
// from card to card, roomy rows in the member search, and the message button of the
// faction in the election unit's teal.

#include "committee_ui_support.h"
#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/notice_host.h"
#include "data/database/tables/auditors_table.h"
#include "data/database/tables/board_members_table.h"
#include "presentation/auditor/add_auditor_screen.h"
#include "presentation/auditor/auditor_screen.h"
#include "presentation/board/board_member_card.h"
#include "presentation/board/board_screen.h"
#include "presentation/common/card_row_delegate.h"
#include "presentation/common/contact_button.h"
#include "presentation/strike_leader/strike_leader_screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// Each test is drawn in the light theme. Passing nullopt in TearDown drops that choice before the
// base fixture tears down, so it does not carry over into later tests.
class CommitteeLayout : public CommitteeUi {
protected:
    void SetUp() override
    {
        CommitteeUi::SetUp();
        showTheme(Brightness::light);
    }
    void TearDown() override
    {
        showTheme(std::nullopt);
        CommitteeUi::TearDown();
    }

    // The controls of the window that the shown notice covers.
    QStringList coveredControls() const
    {
        // The host is only looked up, not made. With no notice, or a hidden one, the result is
        // empty, so the test's wait also checks the host is visible.
        const NoticeHost* host = NoticeHost::existingFor(navigator.get());
        QStringList covered;
        if (!host || !host->isVisible())
            return covered;
        for (QWidget* control : navigator->findChildren<QWidget*>()) {
            const bool isControl = qobject_cast<QAbstractButton*>(control) || qobject_cast<QLineEdit*>(control);
            if (!isControl || !control->isVisible() || host->isAncestorOf(control))
                continue;
            // Every control is mapped into the navigator's coordinates so that controls from
            // nested pages can be compared with the host's geometry. A control is named by its
            // object name, or by its tooltip when it has none.
            const QRect area(control->mapTo(navigator.get(), QPoint()), control->size());
            if (area.intersects(host->geometry()))
                covered << (control->objectName().isEmpty() ? control->toolTip() : control->objectName());
        }
        return covered;
    }

    // The texts of the empty state inside `widget` that do not show whole: cut off at
    // the bottom, squeezed into more lines than they need, or outside the window.
    static QStringList cutTexts(QWidget* widget)
    {
        QStringList cut;
        auto* empty = widget->findChild<EmptyState*>();
        // The marker text makes a screen without an empty state fail the comparison with an empty
        // list instead of passing it.
        if (!empty)
            return {QStringLiteral("no empty state")};
        for (QLabel* label : empty->findChildren<QLabel*>()) {
            if (label->text().isEmpty())
                continue;
            const int natural = QFontMetrics(label->font()).horizontalAdvance(label->text());
            // A text counts as fitting on one line when its natural width plus 64 pixels fits the
            // empty state. For example, with a natural width of 600 and an empty state 700 wide,
            // 664 is no more than 700. A label only 500 wide then counts as squeezed into extra
            // lines.
            const bool fitsOnOneLine = natural + 64 <= empty->width();
            const QRect inWindow(label->mapTo(label->window(), QPoint()), label->size());
            if (label->height() < label->heightForWidth(label->width()) || (fitsOnOneLine && label->width() < natural)
                || !label->window()->rect().contains(inWindow))
                cut << label->text();
        }
        return cut;
    }
};

TEST_F(CommitteeLayout, NoticeLeavesTheAddButtonFree)
{
    AuditorScreen* screen = open(new AuditorScreen(*container));
    // The button's place before the notice is kept, so that its return can be checked exactly.
    const QRect before(screen->addButton()->mapTo(navigator.get(), QPoint()), screen->addButton()->size());
    // A notice that stays until closed remains shown while the test waits on it, and goes only
    // when dismissed.
    SnackBarUtils::showActionSnackBar(screen, QStringLiteral("Kassenprüfer hinzugefügt"), SnackBarUtils::successColor,
                                      {QStringLiteral("Öffnen"), {}}, SnackBarUtils::ActionNoticeStay::untilClosed);
    const NoticeHost* host = NoticeHost::existingFor(navigator.get());
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(waitUntil([&] { return host->isVisible() && coveredControls().isEmpty(); }))
        << coveredControls().join(u", ").toStdString();

    // The room comes back when the notice has gone.
    NoticeHost::existingFor(navigator.get())->dismissCurrent();
    EXPECT_TRUE(waitUntil([&] {
        return QRect(screen->addButton()->mapTo(navigator.get(), QPoint()), screen->addButton()->size()) == before;
    }));
}

// The smallest window the program supports, 800 x 600.
TEST_F(CommitteeLayout, EmptyStatesShowTheirWholeTexts)
{
    navigator->resize(800, 600);
    // Each screen is opened on an empty table and then popped, so the three are checked one after
    // another at 800 x 600.
    for (CommitteeScreen* screen : std::initializer_list<CommitteeScreen*>{
             new AuditorScreen(*container), new StrikeLeaderScreen(*container), new BoardScreen(*container)}) {
        open(screen);
        EXPECT_EQ(cutTexts(screen), QStringList()) << screen->title().toStdString();
        navigator->pop();
    }

    addMember(QStringLiteral("11"), QStringLiteral("Anna"), QStringLiteral("Adler"));
    // The position is left empty.
    db->insert(db->boardMembers, BoardMemberChanges::insert(QStringLiteral("11"), QString(), on(2020, 1, 1)));
    BoardScreen* board = open(new BoardScreen(*container));
    board->toggleEditMode();
    ASSERT_TRUE(waitUntil([&] { return board->cards().size() == 1; }));
    // The starting value makes the check fail if the history dialog never opens.
    QStringList cutInHistory{QStringLiteral("not opened")};
    answerDialog([&](QDialog& dialog) {
        auto& history = dynamic_cast<PositionHistoryDialog&>(dialog);
        // The dialog is shown only after loading, and the check waits until it is exposed, so the
        // labels have their real sizes when measured.
        waitUntil([&] { return !history.isLoading(); });
        history.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&history));
        cutInHistory = cutTexts(&history);
        return int(QDialog::Rejected);
    });
    board->cards()[0]->editButton(QStringLiteral("Historie"))->click();
    EXPECT_EQ(cutInHistory, QStringList());
}

// The auditors' four edit symbols take less room than three contact buttons.
TEST_F(CommitteeLayout, EditSymbolsLineUpWithAndWithoutPhoneButtons)
{
    // Anna's mobile number and e-mail address give her card three contact buttons, while Bernd's
    // card has none. Each edit symbol must have the same x position on both cards.
    addMember(QStringLiteral("11"), QStringLiteral("Anna"), QStringLiteral("Adler"), [](MemberChanges& m) {
        m.mobilePrivate = QStringLiteral("0171 1");
        m.emailPrivate = QStringLiteral("anna@example.org");
    });
    addMember(QStringLiteral("12"), QStringLiteral("Bernd"), QStringLiteral("Berg"));
    db->insert(db->auditors, AuditorChanges::insert(QStringLiteral("11"), on(2020, 1, 1)));
    db->insert(db->auditors, AuditorChanges::insert(QStringLiteral("12"), on(2020, 1, 1)));
    AuditorScreen* screen = open(new AuditorScreen(*container));
    screen->toggleEditMode();
    ASSERT_TRUE(waitUntil([&] { return screen->cards().size() == 2; }));
    settle();
    ASSERT_EQ(screen->cards()[0]->contactButtons().size(), 3);
    ASSERT_TRUE(screen->cards()[1]->contactButtons().isEmpty());
    for (const char* tip : {"Nach oben", "Bearbeiten", "Entfernen"}) {
        const auto x = [&](int card) {
            return screen->cards()[card]->editButton(QLatin1String(tip))->mapTo(navigator.get(), QPoint()).x();
        };
        EXPECT_EQ(x(0), x(1)) << tip;
    }
}

TEST_F(CommitteeLayout, MemberSearchRowsAreAsRoomyAsTheOtherLists)
{
    addMember(QStringLiteral("11"), QStringLiteral("Anna"), QStringLiteral("Adler"));
    auto* add = open(new AddAuditorScreen(*container));
    add->picker()->searchField()->setText(QStringLiteral("Anna"));
    settle();
    auto* results = add->picker()->findChild<QListWidget*>(QStringLiteral("memberResults"));
    ASSERT_EQ(results->count(), 1);
    const QRect row = results->visualItemRect(results->item(0));
    // With a line spacing of 16, for example, a row must be at least 32 plus twice the padding
    // high.
    const int twoLines = 2 * results->fontMetrics().lineSpacing();
    EXPECT_GE(row.height(), twoLines + 2 * CardRowDelegate::kPadding);
}

// The faction's cards in the election unit call and message in its teal, the board's in
// the local group's green.
TEST_F(CommitteeLayout, MessageButtonTakesTheModesAccent)
{
    for (const DataMode mode : {DataMode::electionUnit, DataMode::localGroup}) {
        // The database is not reset between the two runs of the loop, so each mode gets its own
        // member number and its rows stay apart.
        const QString number = mode.isElectionUnit() ? QStringLiteral("21") : QStringLiteral("22");
        addMember(number, QStringLiteral("Anna"), QStringLiteral("Adler"),
                  [](MemberChanges& m) { m.mobilePrivate = QStringLiteral("0171 1"); }, mode.storedText());
        BoardMemberChanges row = BoardMemberChanges::insert(number, QStringLiteral("Sprecherin"), on(2020, 1, 1));
        row.dataMode = mode.storedText();
        db->insert(db->boardMembers, row);
        // The mode is set before the board opens, so the board lists that mode's rows.
        useMode(mode);
        BoardScreen* board = open(new BoardScreen(*container));
        ASSERT_TRUE(waitUntil([&] { return board->cards().size() == 1; }));
        ContactButton* message = nullptr;
        for (ContactButton* button : board->cards()[0]->contactButtons())
            if (button->iconKind() == IconKind::message)
                message = button;
        ASSERT_NE(message, nullptr);
        // The expected colour is the theme's accent text for the mode's accent.
        EXPECT_EQ(message->iconColor(), AppTheme::current().accentText(AppTheme::modeAccent(mode)))
            << mode.storedText().toStdString();
        // The board is popped so that the next mode opens a new one.
        navigator->pop();
    }
}

} // namespace
