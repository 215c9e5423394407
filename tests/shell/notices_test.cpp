/*
 * Tests the notice strip that SnackBarUtils attaches to a shown window through NoticeHost. Notices
 * stack with the newest at the bottom edge. Each one either ends after its display time or waits
 * until the user acts or closes it. When the strip is full, the newest takes the place of an older
 * notice. Notices for screens that are no longer part of a shown window are dropped. host() only
 * looks up an existing NoticeHost, so it stays null until a notice reaches the window, and
 * geometry checks run processEvents first so that layout has placed the rows.
 */
#include "core/navigation/navigator.h"
#include "core/widgets/focus_ring.h"
#include "core/widgets/notice_host.h"
#include "core/widgets/snack_bar_utils.h"
#include "shell_test_support.h"
#include "support/keyboard.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace tavrel;
using tavrel::testing::s;

namespace {

// A shown window holding a stack of two screens, the second one on top.
class NoticesTest : public ::testing::Test {
protected:
    // Builds a stack with the card screen on top and home covered, so tests can show notices from
    // both a visible and a covered screen of the same window.
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(window.get());
        stack = new QStackedWidget(window.get());
        layout->addWidget(stack);
        home = new QWidget;
        card = new QWidget;
        stack->addWidget(home);
        stack->addWidget(card);
        stack->setCurrentWidget(card);
    }

    // existingFor only finds a host and never creates one, so this is null while no notice has
    // reached the window.
    NoticeHost* host() const { return NoticeHost::existingFor(window.get()); }
    // The row of the shown notice `message`.
    QWidget* rowOf(const QString& message) const
    {
        // Rows are found through their "noticeText" labels, and a label's row must be visible, so
        // a hidden row with the same text is not taken.
        for (const QLabel* label : host()->findChildren<QLabel*>(s("noticeText")))
            if (label->text() == message && label->parentWidget()->isVisible())
                return label->parentWidget();
        // On a miss the test is marked failed, and the host is returned instead of null so that
        // the caller's geometry() call still has a widget to work on.
        ADD_FAILURE() << "no notice " << message.toStdString();
        return host();
    }

    // shownWindow defaults to 600 by 400 and shows the window, which notices need before they
    // appear at all.
    std::unique_ptr<QWidget> window = tavrel::testing::shownWindow();
    QStackedWidget* stack = nullptr;
    QWidget* home = nullptr;
    QWidget* card = nullptr;
};

// Every notice shows the moment it is given, at the bottom edge; those still showing
// move up above it, each until its own time has run.
TEST_F(NoticesTest, NewestNoticeShowsAtOnceBelowTheOlderOnes)
{
    SnackBarUtils::showSuccessSnackBar(card, s("Gespeichert"));
    SnackBarUtils::showErrorSnackBar(card, s("Fehler beim Speichern: voll"));
    // The third notice comes from the covered home screen and still goes to the same window's
    // strip, where it becomes the current one.
    SnackBarUtils::showWarningSnackBar(home, s("Keine Email-Adressen gefunden"));

    ASSERT_NE(host(), nullptr);
    EXPECT_EQ(host()->currentMessage(), s("Keine Email-Adressen gefunden"));
    // The current notice is the newest, and its background comes from the warning kind used to
    // show it.
    EXPECT_EQ(host()->currentBackground(), QColor::fromRgba(0xFFFF9800));
    EXPECT_EQ(host()->shownMessages(), QStringList({s("Gespeichert"), s("Fehler beim Speichern: voll"),
                                                    s("Keine Email-Adressen gefunden")}));
    // Lets the pending layout run, so the rows have their final geometry before it is read.
    QCoreApplication::processEvents();
    const QRect oldest = rowOf(s("Gespeichert"))->geometry();
    const QRect middle = rowOf(s("Fehler beim Speichern: voll"))->geometry();
    const QRect newest = rowOf(s("Keine Email-Adressen gefunden"))->geometry();
    EXPECT_LT(oldest.bottom(), middle.top());
    EXPECT_LT(middle.bottom(), newest.top());
    // The newest row's bottom, mapped into window coordinates, lies on the last pixel row: 399 for
    // the default 400-pixel-high window.
    EXPECT_EQ(host()->mapTo(window.get(), newest.bottomLeft()).y(), window->height() - 1) << "the newest at the edge";

    // dismissCurrent removes the newest, so the next older notice becomes current and brings its
    // own background; after the last one, the host hides.
    host()->dismissCurrent();
    EXPECT_EQ(host()->currentMessage(), s("Fehler beim Speichern: voll"));
    EXPECT_EQ(host()->currentBackground(), QColor::fromRgba(0xFFF44336));
    host()->dismissCurrent();
    EXPECT_EQ(host()->currentMessage(), s("Gespeichert"));
    EXPECT_EQ(host()->currentBackground(), QColor::fromRgba(0xFF4CAF50));
    host()->dismissCurrent();
    EXPECT_FALSE(host()->isShowingNotice());
    EXPECT_FALSE(host()->isVisible());
}

// A notice that waits for the user (the file that went to the downloads folder) holds
// back no later one: the newer outcome shows at once below it, and the waiting one
// stays with its button when the newer ones have run their time.
TEST_F(NoticesTest, WaitingNoticeStaysWithItsActionAndHoldsBackNoNewerOne)
{
    QStringList opened;
    // untilClosed means this notice has no timer; the captured list records each time its action
    // runs.
    SnackBarUtils::showActionSnackBar(card, s("Gespeichert in Downloads/liste.pdf"), SnackBarUtils::successColor,
                                      {s("Öffnen"), [&opened] { opened << s("liste.pdf"); }},
                                      SnackBarUtils::ActionNoticeStay::untilClosed);
    SnackBarUtils::showErrorSnackBar(card, s("Fehler beim Export: voll"));
    SnackBarUtils::showSuccessSnackBar(card, s("Export erfolgreich"));

    EXPECT_EQ(host()->currentMessage(), s("Export erfolgreich"));
    EXPECT_EQ(host()->shownMessages(), QStringList({s("Gespeichert in Downloads/liste.pdf"),
                                                    s("Fehler beim Export: voll"), s("Export erfolgreich")}));
    // A notice without an action gets no action button, and a success notice ends by itself, so it
    // has no close button.
    EXPECT_EQ(host()->actionButtonOf(s("Fehler beim Export: voll")), nullptr);
    EXPECT_EQ(host()->closeButtonOf(s("Export erfolgreich")), nullptr) << "it ends by itself";

    // Waits for the two timed notices to end, allowing 2000 ms beyond the display time, until only
    // the waiting notice is left.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host()->shownMessages().size() == 1; }, NoticeHost::displayTimeMs() + 2000));
    EXPECT_EQ(host()->currentMessage(), s("Gespeichert in Downloads/liste.pdf"));
    QPushButton* open = host()->actionButtonOf(s("Gespeichert in Downloads/liste.pdf"));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(), s("Öffnen"));
    // Clicking runs the action once and also ends the notice.
    open->click();
    EXPECT_EQ(opened, QStringList{s("liste.pdf")});
    EXPECT_FALSE(host()->isShowingNotice()) << "using the action ends the notice";
}

// Two notices that wait for the user both stay, each with its own action and cross.
TEST_F(NoticesTest, WaitingNoticesStayEachWithItsOwnAction)
{
    QStringList opened;
    // The name is captured by value, so each notice's action records its own file even after the
    // lambda returns.
    const auto showSaved = [&](const QString& name) {
        SnackBarUtils::showActionSnackBar(card, s("Gespeichert in Downloads/") + name, SnackBarUtils::successColor,
                                          {s("Öffnen"), [&opened, name] { opened << name; }},
                                          SnackBarUtils::ActionNoticeStay::untilClosed);
    };
    showSaved(s("a.pdf"));
    showSaved(s("b.pdf"));
    EXPECT_EQ(host()->shownMessages(), QStringList({s("Gespeichert in Downloads/a.pdf"), s("Gespeichert in Downloads/b.pdf")}));
    // A display time of 0 for the current notice means it has no timer, because it waits for the
    // user.
    EXPECT_EQ(host()->currentDisplayTimeMs(), 0);

    // Using one notice's action ends only that notice, and the other stays.
    host()->actionButtonOf(s("Gespeichert in Downloads/a.pdf"))->click();
    EXPECT_EQ(opened, QStringList{s("a.pdf")});
    EXPECT_EQ(host()->shownMessages(), QStringList{s("Gespeichert in Downloads/b.pdf")});
    host()->closeButtonOf(s("Gespeichert in Downloads/b.pdf"))->click();
    EXPECT_EQ(opened, QStringList{s("a.pdf")}) << "the cross uses no action";
    EXPECT_FALSE(host()->isShowingNotice());
}

// The strip holds a few notices: one more takes the place of the oldest that ends by
// itself, of the oldest waiting one only when all wait; a plain notice given again
// shows once.
TEST_F(NoticesTest, AFullStripMakesRoomForTheNewestNotice)
{
    // waiting gives an action notice that stays until closed; passing gives a plain notice that
    // ends by itself.
    const auto waiting = [this](const char* text) {
        SnackBarUtils::showActionSnackBar(card, s(text), SnackBarUtils::successColor, {s("Öffnen"), [] {}},
                                          SnackBarUtils::ActionNoticeStay::untilClosed);
    };
    const auto passing = [this](const char* text) { SnackBarUtils::showPlainNotice(card, s(text)); };
    // Each case starts from an empty strip, shows its notices and compares the messages left,
    // oldest first.
    const struct {
        const char* name;
        std::function<void()> show;
        QStringList shown;
    } cases[] = {
        {"a passing one makes room",
         [&] {
             // With W1, P1 and P2 the strip is full; P3 takes the place of P1, the oldest passing
             // notice, and W1 stays.
             waiting("W1");
             passing("P1");
             passing("P2");
             passing("P3");
         },
         {s("W1"), s("P2"), s("P3")}},
        {"the waiting ones stay while any passing one can go",
         [&] {
             // With P1, W1 and W2 the strip is full; P2 removes P1 even though it is older than
             // both waiting notices.
             passing("P1");
             waiting("W1");
             waiting("W2");
             passing("P2");
         },
         {s("W1"), s("W2"), s("P2")}},
        {"all waiting: the oldest makes room",
         [&] {
             // Only waiting notices remain, so W4 removes W1, the oldest of them.
             waiting("W1");
             waiting("W2");
             waiting("W3");
             waiting("W4");
         },
         {s("W2"), s("W3"), s("W4")}},
        {"a repeated plain notice shows once, as the newest",
         [&] {
             // The second "Kopiert" removes the first one and shows at the end, so only two rows
             // remain.
             passing("Kopiert");
             passing("P1");
             passing("Kopiert");
         },
         {s("P1"), s("Kopiert")}},
        {"a repeated notice with an action shows twice",
         [&] {
             // Notices with an action are not merged, so both copies of W1 stay.
             waiting("W1");
             waiting("W1");
         },
         {s("W1"), s("W1")}},
    };
    // The expected lists in the cases above rely on a strip of exactly three rows.
    ASSERT_EQ(NoticeHost::maxShown(), 3);
    for (const auto& c : cases) {
        c.show();
        EXPECT_EQ(host()->shownMessages(), c.shown) << c.name;
        // Clears the strip so the next case starts empty.
        while (host()->isShowingNotice())
            host()->dismissCurrent();
    }
}

// The strip spans the window's full width with its bottom on the window's last pixel row, and it
// follows a resize to 800 by 500 once events have run.
TEST_F(NoticesTest, NoticeSitsAlongTheBottomEdge)
{
    SnackBarUtils::showSuccessSnackBar(card, s("Kopiert"));
    ASSERT_TRUE(host()->isVisible());
    EXPECT_EQ(host()->geometry().bottom(), window->height() - 1);
    EXPECT_EQ(host()->width(), window->width());

    window->resize(800, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(host()->geometry().bottom(), 499);
    EXPECT_EQ(host()->width(), 800);
}

// A window whose content ends in a button at its bottom edge, active, with the
// keyboard's aids.
class NoticesAtTheBottom : public ::testing::Test {
protected:
    // Zero margins and a stretch above push the button to the very bottom of the content. The
    // window must be active for focus and key presses to reach it.
    void SetUp() override
    {
        auto* column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        column->addStretch(1);
        button = new QPushButton(s("Exportieren"), window.get());
        column->addWidget(button, 0, Qt::AlignHCenter);
        ASSERT_TRUE(tavrel::testing::activate(window.get()));
    }
    NoticeHost* host() const { return NoticeHost::existingFor(window.get()); }
    // Every notice shown through this helper waits until closed and carries the given action.
    void showSaved(std::function<void()> open)
    {
        SnackBarUtils::showActionSnackBar(window.get(), kSaved, SnackBarUtils::successColor, {s("Öffnen"), std::move(open)},
                                          SnackBarUtils::ActionNoticeStay::untilClosed);
    }
    // Where the button stands, in the window.
    QRect control() const { return QRect(button->mapTo(window.get(), QPoint()), button->size()); }

    // The text is long enough to run over two lines in the 600-pixel window, which the tests rely
    // on.
    const QString kSaved = s("„/media/stick/mitglieder_og_2025-03-14.pdf“ konnte nicht gespeichert werden – "
                             "gespeichert in Downloads/mitglieder_og_2025-03-14.pdf");
    // aids is declared before window, so it is built before the window and torn down after it.
    tavrel::testing::ScopedKeyboardAids aids;
    std::unique_ptr<QWidget> window = tavrel::testing::shownWindow();
    QPushButton* button = nullptr;
};

// A control at the bottom edge of the window's content keeps its focus ring off a
// notice that stays: the ring is drawn only where the content is.
TEST_F(NoticesAtTheBottom, TheFocusRingOfAControlAtTheBottomStaysOffTheNotice)
{
    // While the notice stays, the content gives up the strip's room, so the button ends one pixel
    // above the strip's top.
    showSaved([] {});
    ASSERT_NE(host(), nullptr);
    QCoreApplication::processEvents();
    EXPECT_FALSE(control().intersects(host()->geometry()));
    EXPECT_EQ(control().bottom() + 1, host()->geometry().top()) << "the button stands right on the notice";

    // Focus is given with TabFocusReason after a key press, as when tabbing, so the ring must sit
    // around the button and be drawn clear of the strip.
    tavrel::testing::press(Qt::Key_Shift);
    button->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(aids.ring().shownAround(), button);
    EXPECT_FALSE(aids.ring().drawnRect().isEmpty());
    EXPECT_FALSE(aids.ring().drawnRect().intersects(host()->geometry()))
        << "ring bottom " << aids.ring().drawnRect().bottom() << ", notice top " << host()->geometry().top();
}

// With several notices the strip is as tall as all of them, each text whole, and the
// content stands right on it; it follows when one of them ends.
TEST_F(NoticesAtTheBottom, TheContentKeepsClearOfEveryNoticeShown)
{
    // Two notices, one of them with the long two-line text, so the strip's height depends on how
    // the text wraps.
    showSaved([] {});
    SnackBarUtils::showErrorSnackBar(window.get(), s("Fehler beim Export: Platte voll"));
    QCoreApplication::processEvents();
    const QList<QLabel*> texts = host()->findChildren<QLabel*>(s("noticeText"));
    ASSERT_EQ(texts.size(), 2);
    for (const QLabel* text : texts) {
        // Each label is at least as tall as its text needs at its width, and lies wholly inside
        // the strip, so no text is cut off.
        EXPECT_GE(text->height(), text->heightForWidth(text->width())) << text->text().toStdString();
        EXPECT_TRUE(host()->rect().contains(QRect(text->mapTo(host(), QPoint()), text->size())));
    }
    EXPECT_GT(texts[0]->height(), texts[1]->height()) << "the long text runs over two lines";
    EXPECT_EQ(host()->geometry().bottom(), window->height() - 1);
    EXPECT_EQ(control().bottom() + 1, host()->geometry().top()) << "the button stands right on the strip";

    // After the newest notice ends, the strip shrinks but stays on the bottom edge, and the button
    // moves down with it.
    const int tall = host()->height();
    host()->dismissCurrent();
    QCoreApplication::processEvents();
    EXPECT_LT(host()->height(), tall);
    EXPECT_EQ(host()->geometry().bottom(), window->height() - 1);
    EXPECT_EQ(control().bottom() + 1, host()->geometry().top());
}

// The buttons of a notice kept above a newer one are stops of the Tab order, and the
// keyboard uses them.
TEST_F(NoticesAtTheBottom, TheKeptNoticesButtonsWorkFromTheKeyboard)
{
    int opened = 0;
    showSaved([&opened] { ++opened; });
    // The newer notice keeps the saved notice above it, which is the kept notice whose buttons are
    // tried below.
    SnackBarUtils::showSuccessSnackBar(window.get(), s("1 Datei erfolgreich exportiert."));
    QPushButton* open = host()->actionButtonOf(kSaved);
    QPushButton* close = host()->closeButtonOf(kSaved);
    ASSERT_NE(open, nullptr);
    ASSERT_NE(close, nullptr);

    button->setFocus(Qt::TabFocusReason);
    // tabRound collects the focus stops reached by tabbing from the focused button.
    const QList<QWidget*> stops = tavrel::testing::tabRound();
    EXPECT_TRUE(stops.contains(open));
    EXPECT_TRUE(stops.contains(close));

    open->setFocus(Qt::TabFocusReason);
    // Space on the focused action button runs the action once and ends that notice, leaving the
    // newer one.
    tavrel::testing::press(Qt::Key_Space);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(host()->shownMessages(), QStringList{s("1 Datei erfolgreich exportiert.")});

    // A fresh kept notice: Return on its close button ends it without running the action, so the
    // count stays at 1.
    showSaved([&opened] { ++opened; });
    host()->closeButtonOf(kSaved)->setFocus(Qt::TabFocusReason);
    tavrel::testing::press(Qt::Key_Return);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(host()->shownMessages(), QStringList{s("1 Datei erfolgreich exportiert.")});
}

TEST_F(NoticesTest, NoticeEndsByItselfAfterItsDisplayTime)
{
    // The margins are taken before any notice, so they can be compared after every notice has
    // ended.
    const QMargins before = window->contentsMargins();
    SnackBarUtils::showSuccessSnackBar(card, s("Eins"));
    SnackBarUtils::showPlainNotice(card, s("Zwei"));
    // The plain notice is the newest and uses the shorter plain display time, so it ends before
    // the older success notice.
    EXPECT_EQ(host()->currentDisplayTimeMs(), SnackBarUtils::plainDisplayTimeMs);
    EXPECT_TRUE(QTest::qWaitFor([&] { return host()->shownMessages() == QStringList{s("Eins")}; },
                                SnackBarUtils::plainDisplayTimeMs + 2000))
        << "the shorter one ends first";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !host()->isShowingNotice(); }, NoticeHost::displayTimeMs() + 2000));
    EXPECT_FALSE(host()->isVisible());
    EXPECT_EQ(window->contentsMargins(), before) << "the content has its room back";
}

// A screen that is taken off the stack and hidden, then deleted (which turns the QPointer into
// null), gets no host either way; a covered screen still inside the stack does.
TEST_F(NoticesTest, NoticeOfAClosedScreenIsDropped)
{
    // Taken off the stack but not yet deleted, as a page is when it is closed.
    stack->removeWidget(card);
    card->hide();
    SnackBarUtils::showErrorSnackBar(card, s("zu spät"));
    EXPECT_EQ(host(), nullptr);

    QPointer<QWidget> gone(card);
    delete card;
    SnackBarUtils::showErrorSnackBar(gone, s("zu spät"));
    EXPECT_EQ(host(), nullptr);

    // A screen covered by another one is still part of the window.
    auto* top = new QWidget;
    stack->addWidget(top);
    stack->setCurrentWidget(top);
    SnackBarUtils::showSuccessSnackBar(home, s("noch da"));
    ASSERT_NE(host(), nullptr);
    EXPECT_EQ(host()->currentMessage(), s("noch da"));
}

TEST_F(NoticesTest, NoticeOfAHiddenWindowIsDropped)
{
    // A hidden window receives no notice, and a null target is accepted as well.
    window->hide();
    SnackBarUtils::showSuccessSnackBar(card, s("unsichtbar"));
    EXPECT_EQ(host(), nullptr);
    SnackBarUtils::showSuccessSnackBar(nullptr, s("ohne Bildschirm"));
}

TEST(Notices, PagePoppedFromTheNavigatorGetsNoNotice)
{
    // pop schedules the page's deletion: the QPointer only becomes null after posted
    // DeferredDelete events are sent.
    auto window = tavrel::testing::shownWindow();
    auto* navigator = new Navigator(window.get());
    auto* home = new Page;
    auto* card = new Page;
    navigator->push(home);
    navigator->push(card);
    QPointer<Page> closed(card);

    navigator->pop();
    SnackBarUtils::showErrorSnackBar(closed, s("Fehler beim Speichern: zu spät"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(closed.isNull());
    SnackBarUtils::showErrorSnackBar(closed, s("Fehler beim Speichern: zu spät"));
    // The notice for the popped page never shows, while the page still below, home, does get its
    // notice.
    EXPECT_EQ(tavrel::testing::currentNotice(window.get()), QString());

    SnackBarUtils::showSuccessSnackBar(home, s("Gespeichert"));
    EXPECT_EQ(tavrel::testing::currentNotice(window.get()), s("Gespeichert"));
}

} // namespace

