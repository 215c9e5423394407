#include "core/navigation/navigator.h"
#include "core/widgets/focus_ring.h"
#include "core/widgets/notice_host.h"
#include "core/widgets/snack_bar_utils.h"
#include "shell_test_support.h"
#include "support/keyboard.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace tavrel;
using tavrel::testing::s;

namespace {

// A shown window holding a stack of two screens, the second one on top.
class NoticesTest : public ::testing::Test {
protected:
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

    NoticeHost* host() const { return NoticeHost::existingFor(window.get()); }

    std::unique_ptr<QWidget> window = tavrel::testing::shownWindow();
    QStackedWidget* stack = nullptr;
    QWidget* home = nullptr;
    QWidget* card = nullptr;
};

TEST_F(NoticesTest, NoticesQueueOneAfterTheOther)
{
    SnackBarUtils::showSuccessSnackBar(card, s("Gespeichert"));
    SnackBarUtils::showErrorSnackBar(card, s("Fehler beim Speichern: voll"));
    SnackBarUtils::showWarningSnackBar(home, s("Keine Email-Adressen gefunden"));

    ASSERT_NE(host(), nullptr);
    EXPECT_EQ(host()->currentMessage(), s("Gespeichert"));
    EXPECT_EQ(host()->currentBackground(), QColor::fromRgba(0xFF4CAF50));
    EXPECT_EQ(host()->pendingMessages(),
              QStringList({s("Fehler beim Speichern: voll"), s("Keine Email-Adressen gefunden")}));

    host()->dismissCurrent();
    EXPECT_EQ(host()->currentMessage(), s("Fehler beim Speichern: voll"));
    EXPECT_EQ(host()->currentBackground(), QColor::fromRgba(0xFFF44336));
    host()->dismissCurrent();
    EXPECT_EQ(host()->currentMessage(), s("Keine Email-Adressen gefunden"));
    EXPECT_EQ(host()->currentBackground(), QColor::fromRgba(0xFFFF9800));
    host()->dismissCurrent();
    EXPECT_FALSE(host()->isShowingNotice());
    EXPECT_FALSE(host()->isVisible());
}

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

// A control at the bottom edge of the window's content keeps its focus ring off a
// notice that stays: the ring is drawn only where the content is.
TEST(Notices, TheFocusRingOfAControlAtTheBottomStaysOffTheNotice)
{
    tavrel::testing::ScopedKeyboardAids aids;
    auto window = tavrel::testing::shownWindow();
    auto* column = new QVBoxLayout(window.get());
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch(1);
    auto* button = new QPushButton(s("Exportieren"), window.get());
    column->addWidget(button, 0, Qt::AlignHCenter);
    ASSERT_TRUE(tavrel::testing::activate(window.get()));
    SnackBarUtils::showActionSnackBar(window.get(), s("Gespeichert in Downloads/liste.pdf"), SnackBarUtils::successColor,
                                      {s("Öffnen"), [] {}}, SnackBarUtils::ActionNoticeStay::untilClosed);
    NoticeHost* host = NoticeHost::existingFor(window.get());
    ASSERT_NE(host, nullptr);
    QCoreApplication::processEvents();
    const QRect control(button->mapTo(window.get(), QPoint()), button->size());
    EXPECT_FALSE(control.intersects(host->geometry()));
    EXPECT_EQ(control.bottom() + 1, host->geometry().top()) << "the button stands right on the notice";

    tavrel::testing::press(Qt::Key_Shift);
    button->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(aids.ring().shownAround(), button);
    EXPECT_FALSE(aids.ring().drawnRect().isEmpty());
    EXPECT_FALSE(aids.ring().drawnRect().intersects(host->geometry()))
        << "ring bottom " << aids.ring().drawnRect().bottom() << ", notice top " << host->geometry().top();
}

TEST_F(NoticesTest, NoticeEndsByItselfAfterItsDisplayTime)
{
    SnackBarUtils::showSuccessSnackBar(card, s("Eins"));
    SnackBarUtils::showSuccessSnackBar(card, s("Zwei"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return host()->currentMessage() == s("Zwei"); },
                                NoticeHost::displayTimeMs() + 2000));
}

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
    window->hide();
    SnackBarUtils::showSuccessSnackBar(card, s("unsichtbar"));
    EXPECT_EQ(host(), nullptr);
    SnackBarUtils::showSuccessSnackBar(nullptr, s("ohne Bildschirm"));
}

TEST(Notices, PagePoppedFromTheNavigatorGetsNoNotice)
{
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
    EXPECT_EQ(tavrel::testing::currentNotice(window.get()), QString());

    SnackBarUtils::showSuccessSnackBar(home, s("Gespeichert"));
    EXPECT_EQ(tavrel::testing::currentNotice(window.get()), s("Gespeichert"));
}

} // namespace
