/*
 * Tests sendBulkEmail and mailtoExceedsLimit against a FakePlatform that records what goes to the
 * clipboard, which links are launched and which questions are asked, and that answers
 * confirmations from a queue. The fixture shows one screen, and each test reads the notice shown
 * on it and that notice's colour. A short list opens a single mailto draft with the addresses as
 * blind copies. A list whose encoded link would pass 1800 characters is copied to the clipboard,
 * then a question is asked before a draft without addresses is opened. If no program handles
 * mailto, the draft step is skipped and the addresses are copied straight away.
 */
#include "core/utils/bulk_email_utils.h"
#include "core/widgets/notice_host.h"
#include "core/widgets/snack_bar_utils.h"
#include "shell_test_support.h"
#include "support/fake_platform.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace tavrel;
using tavrel::testing::s;
using tavrel::testing::FakePlatform;

namespace {

// A shown screen that asks for bulk e-mails.
class BulkEmailTest : public ::testing::Test {
protected:
    // Gives an empty QString while no notice is shown, which the tests without a notice compare
    // against.
    QString currentNotice() const { return tavrel::testing::currentNotice(screen.get()); }

    // Declared before the screen, so the fakes are built first and destroyed after it, and still
    // exist while the screen goes away.
    FakePlatform fakes;
    std::unique_ptr<QWidget> screen = tavrel::testing::shownWindow();
};

TEST_F(BulkEmailTest, EmptyListOnlyWarns)
{
    // A value set beforehand shows that an empty list leaves the clipboard alone.
    fakes.clipboard.current = s("vorher");
    sendBulkEmail(screen.get(), {}, s("SBV"));
    EXPECT_EQ(currentNotice(), s("Keine Email-Adressen gefunden"));
    EXPECT_EQ(NoticeHost::existingFor(screen.get())->currentBackground(), SnackBarUtils::warningColor);
    EXPECT_EQ(fakes.clipboard.current, s("vorher"));
    EXPECT_TRUE(fakes.clipboard.history.isEmpty());
    EXPECT_TRUE(fakes.urlLauncher.launched.isEmpty());
}

TEST_F(BulkEmailTest, ShortListOpensOneDraftWithBlindCopies)
{
    sendBulkEmail(screen.get(), {s("anna@example.de"), s("bernd@example.de")}, s("Nachricht an Mitglieder"));
    // Spaces become %20, "@" becomes %40 and the separating "," becomes %2C. The subject comes
    // first, and there is no body parameter when no body is given.
    EXPECT_EQ(fakes.urlLauncher.launched,
              QStringList({s("mailto:?subject=Nachricht%20an%20Mitglieder"
                             "&bcc=anna%40example.de%2Cbernd%40example.de")}));
    EXPECT_TRUE(fakes.clipboard.history.isEmpty());
    EXPECT_TRUE(fakes.messageBoxes.questions.isEmpty());
    EXPECT_EQ(currentNotice(), QString());
}

// Lengths are counted on the encoded link: "mailto:?subject=S&bcc=" is 22 characters,
// "mailto:?subject=S&body=" + body + "&bcc=a%40b.de" is 36 plus the body.
struct LimitCase {
    // Shown as the suffix of the parameterised test's name.
    const char* name;
    QStringList addresses;
    std::optional<QString> body;
    // Compared only when exceeds is false, because only then is a link launched.
    int expectedLength;
    // Both the expected result of mailtoExceedsLimit and the branch the test checks.
    bool exceeds;
};

class MailtoLimitTest : public BulkEmailTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(MailtoLimitTest, DecidesBetweenDraftAndClipboard)
{
    const LimitCase& c = GetParam();
    // Declines the question in the cases over the limit, so no draft is opened there.
    fakes.messageBoxes.confirmAnswers.push_back(false);
    // The predicate is checked on its own, before the full send, with the same subject and body.
    EXPECT_EQ(mailtoExceedsLimit(c.addresses, s("S"), c.body), c.exceeds);
    sendBulkEmail(screen.get(), c.addresses, s("S"), c.body);
    if (c.exceeds) {
        EXPECT_TRUE(fakes.urlLauncher.launched.isEmpty());
        // Addresses go to the clipboard joined by ", ", whether or not the user then goes on.
        EXPECT_EQ(fakes.clipboard.current, c.addresses.join(s(", ")));
        ASSERT_EQ(fakes.messageBoxes.questions.size(), 1);
        EXPECT_EQ(fakes.messageBoxes.questions[0].title,
                  QString::number(c.addresses.size()) + s(" Empfänger"));
    } else {
        ASSERT_EQ(fakes.urlLauncher.launched.size(), 1);
        EXPECT_EQ(fakes.urlLauncher.launched[0].size(), c.expectedLength);
        EXPECT_TRUE(fakes.clipboard.history.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    BulkEmail, MailtoLimitTest,
    ::testing::Values(
        LimitCase{"exactly1800", {QString(1778, u'a')}, std::nullopt, 1800, false},
        LimitCase{"oneMore", {QString(1779, u'a')}, std::nullopt, 1801, true},
        LimitCase{"bodyUpTo1800", {s("a@b.de")}, QString(1764, u'x'), 1800, false},
        LimitCase{"bodyOneMore", {s("a@b.de")}, QString(1765, u'x'), 1801, true},
        // Encoding counts: each "@" and "," becomes three characters.
        LimitCase{"encodedAddressesCount", QStringList(100, s("ab@cd.de")), std::nullopt, 22 + 100 * 10 + 99 * 3, false},
        LimitCase{"longBodySingleAddress", {s("a@b.de")}, QString(1800, u'x'), 1836, true}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

TEST_F(BulkEmailTest, TooLongListGoesToTheClipboardAndOpensTheDraftWithoutThem)
{
    // Each address is 38 characters and 40 once encoded, so 61 of them give 61 × 40 + 60 × 3 =
    // 2620 characters of bcc alone.
    QStringList addresses(60, s("mitglied.mit.langer.adresse@example.de"));
    addresses << s("mitglied.mit.langer.adresse@example.de"); // duplicates are counted
    ASSERT_TRUE(mailtoExceedsLimit(addresses, s("SBV")));
    // Confirming makes the draft open after the question.
    fakes.messageBoxes.confirmAnswers.push_back(true);

    sendBulkEmail(screen.get(), addresses, s("SBV"), s("Hallo zusammen"));

    EXPECT_EQ(fakes.clipboard.current, addresses.join(s(", ")));
    ASSERT_EQ(fakes.messageBoxes.questions.size(), 1);
    EXPECT_EQ(fakes.messageBoxes.questions[0].title, s("61 Empfänger"));
    EXPECT_EQ(fakes.messageBoxes.questions[0].text,
              s("Die Empfängerliste ist zu lang, um sie direkt in den Entwurf zu übernehmen.\n\n"
                "Alle 61 Adressen wurden in die Zwischenablage kopiert. Tippe im geöffneten Entwurf "
                "in das BCC-Feld und füge sie dort ein (Einfügen / Paste)."));
    // The draft keeps subject and body but carries no bcc.
    EXPECT_EQ(fakes.urlLauncher.launched,
              QStringList({s("mailto:?subject=SBV&body=Hallo%20zusammen")}));
    EXPECT_EQ(currentNotice(), s("Adressen kopiert – ins BCC-Feld einfügen"));
    EXPECT_EQ(NoticeHost::existingFor(screen.get())->currentBackground(), SnackBarUtils::successColor);
}

// No draft opened: no notice that asks to paste into it, but a warning that says where
// the addresses are.
TEST_F(BulkEmailTest, NoSuccessNoticeWhenTheMailProgramOpensNothing)
{
    // The launcher reports failure, so no draft comes up even though the question was confirmed.
    fakes.urlLauncher.launchResult = false;
    fakes.messageBoxes.confirmAnswers.push_back(true);
    // A single address of 1900 characters is enough to pass the limit: 22 + 1900.
    sendBulkEmail(screen.get(), {QString(1900, u'a')}, s("SBV"));
    EXPECT_EQ(fakes.clipboard.current, QString(1900, u'a'));
    EXPECT_EQ(currentNotice(), noMailProgramText());
    EXPECT_EQ(NoticeHost::existingFor(screen.get())->currentBackground(), SnackBarUtils::warningColor);
}

// With no program for "mailto:" nothing is handed over: the addresses go to the
// clipboard at once, for a short list as for a long one, and the warning says so.
TEST_F(BulkEmailTest, WithoutAMailProgramTheAddressesGoToTheClipboardAndTheWarningSaysSo)
{
    // No program is registered for the mailto scheme.
    fakes.urlLauncher.canHandle.insert(s("mailto"), false);
    for (const QStringList& addresses : {QStringList{s("anna@example.de"), s("bernd@example.de")},
                                        QStringList(61, s("mitglied.mit.langer.adresse@example.de"))}) {
        // Each list gets a fresh window, so each notice is read from a host that no earlier pass
        // has touched.
        auto window = tavrel::testing::shownWindow();
        sendBulkEmail(window.get(), addresses, s("SBV"));
        EXPECT_EQ(fakes.clipboard.current, addresses.join(s(", ")));
        EXPECT_EQ(tavrel::testing::currentNotice(window.get()),
                  s("Kein E-Mail-Programm eingerichtet – die Adressen wurden in die Zwischenablage kopiert."));
        EXPECT_EQ(NoticeHost::existingFor(window.get())->currentBackground(), SnackBarUtils::warningColor);
    }
    EXPECT_TRUE(fakes.urlLauncher.launched.isEmpty());
    EXPECT_TRUE(fakes.messageBoxes.questions.isEmpty());
}

TEST_F(BulkEmailTest, CancellingLeavesTheAddressesOnTheClipboard)
{
    // Declining stops the draft, but the clipboard already holds both addresses.
    fakes.messageBoxes.confirmAnswers.push_back(false);
    sendBulkEmail(screen.get(), {QString(1900, u'a'), s("b@c.de")}, s("SBV"));
    EXPECT_EQ(fakes.clipboard.current, QString(1900, u'a') + s(", b@c.de"));
    EXPECT_TRUE(fakes.urlLauncher.launched.isEmpty());
    EXPECT_EQ(currentNotice(), QString());
}

TEST_F(BulkEmailTest, ClosedScreenGetsNoQuestion)
{
    // A hidden screen still gets the addresses copied, but it is asked nothing and no draft is
    // launched.
    screen->hide();
    sendBulkEmail(screen.get(), {QString(1900, u'a')}, s("SBV"));
    EXPECT_EQ(fakes.clipboard.current, QString(1900, u'a'));
    EXPECT_TRUE(fakes.messageBoxes.questions.isEmpty());
    EXPECT_TRUE(fakes.urlLauncher.launched.isEmpty());

    // The screen is destroyed first, so the call below runs without any screen.
    screen.reset();
    sendBulkEmail(nullptr, {}, s("SBV")); // the warning of a gone screen is dropped
}

} // namespace
