/*
 * Table-driven tests of UrlLauncherUtils against a FakePlatform. The fake records each launched
 * link and its launch mode, and lets single schemes report that no handler exists. The cases show
 * how phone numbers are cleaned and query parts percent-encoded, how app links fall back to web
 * links opened in an external application, and that a missing handler gives false with nothing
 * launched. Further tests cover refused launches and the lists of available messengers and mail
 * apps, including their probe order and fallbacks.
 */
#include "core/utils/url_launcher_utils.h"
#include "shell_test_support.h"
#include "support/fake_platform.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tavrel;
using tavrel::testing::s;
using platform::LaunchMode;
using tavrel::testing::FakePlatform;

namespace {

using U = UrlLauncherUtils;

// One launch scenario: the call to make, the schemes without a handler, and the links, modes and
// result the fake must see.
struct LinkCase {
    const char* name;
    std::function<bool()> action;
    QStringList unhandledSchemes;  // every other scheme has a handler
    QStringList expectedLinks;     // in launch order; empty: nothing opened
    QList<LaunchMode> expectedModes;
    bool expectedResult;
};

// app links use the platform's default mode, while https fallbacks are opened with an external
// application.
const auto app = LaunchMode::platformDefault;
const auto web = LaunchMode::externalApplication;

class LinkTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkTest, HandsTheExactLinkToTheSystem)
{
    // The launcher functions report to this fake while it lives, so each test gets a fresh record
    // of launches.
    FakePlatform fakes;
    // Only the listed schemes lose their handler; all others can be handled.
    for (const QString& scheme : GetParam().unhandledSchemes)
        fakes.urlLauncher.canHandle.insert(scheme, false);

    EXPECT_EQ(GetParam().action(), GetParam().expectedResult);
    EXPECT_EQ(fakes.urlLauncher.launched, GetParam().expectedLinks);
    EXPECT_EQ(fakes.urlLauncher.modes, GetParam().expectedModes);
}

INSTANTIATE_TEST_SUITE_P(
    UrlLauncherUtils, LinkTest,
    ::testing::Values(
        // Phone numbers keep digits and "+" only.
        LinkCase{"callCleansNumber", [] { return U::makePhoneCall(s("+49 (0)171 / 234-56 78")); },
                 {}, {s("tel:+4901712345678")}, {app}, true},
        LinkCase{"callKeepsInnerPlus", [] { return U::makePhoneCall(s("0171+2")); },
                 {}, {s("tel:0171+2")}, {app}, true},
        LinkCase{"callWithoutDigitsStillLaunches", [] { return U::makePhoneCall(s("unbekannt")); },
                 {}, {s("tel:")}, {app}, true},
        LinkCase{"callWithoutHandlerOpensNothing", [] { return U::makePhoneCall(s("0171")); },
                 {s("tel")}, {}, {}, false},
        // Text messages: no message, empty message, encoded message.
        LinkCase{"smsWithoutMessage", [] { return U::sendSMS(s("0171 234")); },
                 {}, {s("sms:0171234")}, {app}, true},
        LinkCase{"smsWithEmptyMessage", [] { return U::sendSMS(s("0171"), s("")); },
                 {}, {s("sms:0171?body=")}, {app}, true},
        LinkCase{"smsWithMessage", [] { return U::sendSMS(s("0171"), s("Hallo Jörg, wie geht's?")); },
                 {}, {s("sms:0171?body=Hallo%20J%C3%B6rg%2C%20wie%20geht's%3F")}, {app}, true},
        LinkCase{"smsWithoutHandler", [] { return U::sendSMS(s("0171"), s("x")); },
                 {s("sms")}, {}, {}, false},
        // WhatsApp: app link when installed, else the web link in the browser.
        LinkCase{"whatsAppApp", [] { return U::openWhatsApp(s("+49 171 1"), s("Hi, du")); },
                 {}, {s("whatsapp://send?phone=+491711&text=Hi%2C%20du")}, {app}, true},
        LinkCase{"whatsAppAppWithoutText", [] { return U::openWhatsApp(s("0171-1")); },
                 {}, {s("whatsapp://send?phone=01711")}, {app}, true},
        LinkCase{"whatsAppWebFallback", [] { return U::openWhatsApp(s("+49 171 1"), s("Hi, du")); },
                 {s("whatsapp")}, {s("https://wa.me/+491711?text=Hi%2C%20du")}, {web}, true},
        LinkCase{"whatsAppWebFallbackWithoutText", [] { return U::openWhatsApp(s("0171")); },
                 {s("whatsapp")}, {s("https://wa.me/0171")}, {web}, true},
        // Telegram, Signal and the choice by messenger key.
        LinkCase{"telegramApp", [] { return U::sendMessage(s("telegram"), s("0171 1"), s("Hallo!")); },
                 {}, {s("tg://msg?to=01711&text=Hallo!")}, {app}, true},
        LinkCase{"telegramWebFallback", [] { return U::openTelegram(s("0171 1"), s("a b")); },
                 {s("tg")}, {s("https://t.me/01711?text=a%20b")}, {web}, true},
        LinkCase{"keyIsCaseSensitive", [] { return U::sendMessage(s("Telegram"), s("0171"), s("x")); },
                 {}, {s("whatsapp://send?phone=0171&text=x")}, {app}, true},
        LinkCase{"emptyKeyMeansWhatsApp", [] { return U::sendMessage(QString(), s("0171")); },
                 {}, {s("whatsapp://send?phone=0171")}, {app}, true},
        LinkCase{"signalDropsTheMessage", [] { return U::sendMessage(s("signal"), s("+49 171"), s("Hi")); },
                 {}, {s("sgnl://signal.me/#p/+49171")}, {app}, true},
        LinkCase{"signalWebFallback", [] { return U::openSignal(s("+49 171")); },
                 {s("sgnl")}, {s("https://signal.me/#p/+49171")}, {web}, true},
        LinkCase{"smsByKey", [] { return U::sendMessage(s("sms"), s("0171"), s("Hi")); },
                 {}, {s("sms:0171?body=Hi")}, {app}, true},
        // E-mail drafts.
        LinkCase{"mailRecipientOnly", [] { return U::sendEmail(s("max.muster@example.de")); },
                 {}, {s("mailto:max.muster@example.de")}, {app}, true},
        LinkCase{"mailWithoutRecipient", [] { return U::sendEmail(QString(), s("Datenabgleich erforderlich")); },
                 {}, {s("mailto:?subject=Datenabgleich%20erforderlich")}, {app}, true},
        LinkCase{"mailSubjectBodyBcc",
                 [] {
                     // Newline and "&" in the body become %0A and %26, and the bcc addresses are
                     // joined with %2C and have their "@" encoded as %40.
                     return U::sendEmail(s("a@b.de"), s("Grüße"), s("Zeile 1\nZeile 2 & mehr"),
                                         {s("x@y.de"), s("z@w.de")});
                 },
                 {},
                 {s("mailto:a@b.de?subject=Gr%C3%BC%C3%9Fe&body=Zeile%201%0AZeile%202%20%26%20mehr"
                    "&bcc=x%40y.de%2Cz%40w.de")},
                 {app}, true},
        LinkCase{"mailEmptyBccAddsNothing", [] { return U::sendEmail(s("a@b.de"), s("S"), std::nullopt, {}); },
                 {}, {s("mailto:a@b.de?subject=S")}, {app}, true},
        LinkCase{"mailEmptySubjectStillCounts", [] { return U::sendEmail(s("a@b.de"), s("")); },
                 {}, {s("mailto:a@b.de?subject=")}, {app}, true},
        LinkCase{"mailKeepsUnreservedMarks", [] { return U::sendEmail(QString(), s("a-b_c.d!~*'()e")); },
                 {}, {s("mailto:?subject=a-b_c.d!~*'()e")}, {app}, true},
        // An imported address must not smuggle header fields into the draft (and ends
        // at its first blank).
        LinkCase{"mailRecipientIsEncoded", [] { return U::sendEmail(s("x@y.de?bcc=z@w.de&subject=a b")); },
                 {}, {s("mailto:x@y.de%3Fbcc%3Dz@w.de%26subject%3Da")}, {app}, true},
        // A field of several addresses gives its first only: no recipient unseen.
        LinkCase{"mailFieldOfSeveralAddresses", [] { return U::sendEmail(s("a@b.de, c@d.de;e@f.de")); },
                 {}, {s("mailto:a@b.de")}, {app}, true},
        LinkCase{"mailSeveralRecipientsEachFieldItsFirst",
                 [] { return U::sendEmail(QStringList{s("a@b.de"), s("c@d.de, x@y.de"), QString()}); },
                 {}, {s("mailto:a@b.de%2Cc@d.de")}, {app}, true},
        LinkCase{"mailBccFieldsOfSeveralAddresses",
                 [] { return U::sendEmail(QString(), std::nullopt, std::nullopt, {s("a@b.de,c@d.de"), s(" ; e@f.de")}); },
                 {}, {s("mailto:?bcc=a%40b.de%2Ce%40f.de")}, {app}, true},
        LinkCase{"mailWithoutHandler", [] { return U::sendEmail(s("a@b.de")); },
                 {s("mailto")}, {}, {}, false}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

// A refused launch gives false, but the link is still recorded as launched, including the web
// fallback tried after the unhandled app scheme.
TEST(UrlLauncherUtils, RefusedLaunchGivesFalse)
{
    FakePlatform fakes;
    fakes.urlLauncher.launchResult = false;
    EXPECT_FALSE(U::makePhoneCall(s("0171")));
    fakes.urlLauncher.canHandle.insert(s("whatsapp"), false);
    EXPECT_FALSE(U::openWhatsApp(s("0171")));
    EXPECT_EQ(fakes.urlLauncher.launched, QStringList({s("tel:0171"), s("https://wa.me/0171")}));
}

// Reduces the options to their ids, so lists can be compared in order.
QStringList messengerIds(const QList<MessengerOption>& options)
{
    QStringList ids;
    for (const auto& option : options)
        ids << option.id;
    return ids;
}

TEST(UrlLauncherUtils, AvailableMessengersInProbeOrderOrAllFour)
{
    FakePlatform fakes;
    // Only the tg and sms schemes are handled; the result still follows the fixed probe order, not
    // the order of insertion.
    fakes.urlLauncher.defaultCanHandle = false;
    fakes.urlLauncher.canHandle.insert(s("tg"), true);
    fakes.urlLauncher.canHandle.insert(s("sms"), true);
    EXPECT_EQ(messengerIds(U::getAvailableMessengers()), QStringList({s("sms"), s("telegram")}));
    EXPECT_TRUE(U::isMessengerAvailable(s("telegram")));
    EXPECT_FALSE(U::isMessengerAvailable(s("signal")));
    EXPECT_FALSE(U::isMessengerAvailable(s("threema")));

    // With no scheme handled at all, every one of the four messengers is offered, and probing
    // launches nothing.
    fakes.urlLauncher.canHandle.clear();
    const auto none = U::getAvailableMessengers();
    EXPECT_EQ(messengerIds(none), QStringList({s("whatsapp"), s("telegram"), s("signal"), s("sms")}));
    EXPECT_EQ(none[0].name, s("WhatsApp"));
    EXPECT_EQ(none[0].icon, s("chat"));
    EXPECT_TRUE(fakes.urlLauncher.launched.isEmpty());
}

// The system default is always offered first; further mail apps follow in a fixed order only when
// their scheme is handled. An unknown id is named like the system default, while some known ids
// have a name without being probed here.
TEST(UrlLauncherUtils, EmailAppsAlwaysStartWithTheSystemDefault)
{
    FakePlatform fakes;
    fakes.urlLauncher.defaultCanHandle = false;
    auto apps = U::getAvailableEmailApps();
    ASSERT_EQ(apps.size(), 1);
    EXPECT_EQ(apps[0].id, s("default"));
    EXPECT_EQ(apps[0].name, s("System-Standard"));
    EXPECT_EQ(apps[0].icon, s("email"));

    fakes.urlLauncher.canHandle.insert(s("ms-outlook"), true);
    fakes.urlLauncher.canHandle.insert(s("googlegmail"), true);
    apps = U::getAvailableEmailApps();
    ASSERT_EQ(apps.size(), 3);
    EXPECT_EQ(apps[1].name, s("Gmail"));
    EXPECT_EQ(apps[2].name, s("Outlook"));
    EXPECT_TRUE(U::isEmailAppAvailable(s("outlook")));
    EXPECT_FALSE(U::isEmailAppAvailable(s("spark")));
    EXPECT_FALSE(U::isEmailAppAvailable(s("thunderbird")));

    EXPECT_EQ(U::getEmailAppName(s("default")), s("System-Standard"));
    EXPECT_EQ(U::getEmailAppName(s("thunderbird")), s("System-Standard"));
    EXPECT_EQ(U::getEmailAppName(s("protonmail")), s("Proton Mail"));
}

} // namespace
