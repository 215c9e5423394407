/*
 * Parameterised tests drive openLinkOrSayWhy against a FakePlatform whose URL launcher is told to
 * refuse chosen schemes. Each MissingProgramCase supplies the link kind, the schemes to refuse,
 * the fallback text and a lambda that makes the launch. The test runs the case in a shown window,
 * then compares the URLs the launcher received, the returned flag, the notice on the window, its
 * background and the clipboard history. An empty warning marks a link that must open, with no
 * notice and nothing copied.
 */
#include "core/utils/link_actions.h"
#include "core/widgets/notice_host.h"
#include "core/widgets/snack_bar_utils.h"
#include "shell_test_support.h"
#include "support/fake_platform.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tavrel;
using tavrel::testing::FakePlatform;
using tavrel::testing::s;

namespace {

using U = UrlLauncherUtils;

// One row of the table: `name` becomes the test-name suffix, so each must be unique and usable as
// an identifier.
struct MissingProgramCase {
    const char* name;
    LinkKind kind;
    QStringList unhandledSchemes;
    LinkFallback fallback;
    // Launch attempt handed to openLinkOrSayWhy; it calls the UrlLauncherUtils helper for the link
    // kind with the same value the fallback carries.
    std::function<bool()> open;
    const char* warning; // empty: the link opens
    // URLs the fake launcher must have recorded. The number is passed with its blank and recorded
    // without it: "0170 1234" ends up as "tel:01701234".
    QStringList launched;
};

class MissingProgram : public ::testing::TestWithParam<MissingProgramCase> {};

// Before a link goes to the desktop, the program finds out whether anything opens it;
// where nothing does, it says so and keeps what the link carried in the clipboard.
TEST_P(MissingProgram, SaysWhatIsMissingAndCopiesTheFallback)
{
    const MissingProgramCase& c = GetParam();
    FakePlatform fakes;
    // Only the listed schemes are refused; callHandled lists none and still expects "tel:01701234"
    // to be launched.
    for (const QString& scheme : c.unhandledSchemes)
        fakes.urlLauncher.canHandle.insert(scheme, false);
    auto window = tavrel::testing::shownWindow();

    // The window gives openLinkOrSayWhy a place to show its notice; the test later looks up the
    // NoticeHost of this same window.
    const bool opened = openLinkOrSayWhy(window.get(), c.kind, c.fallback, c.open);

    EXPECT_EQ(fakes.urlLauncher.launched, c.launched);
    // `warning` is a C string, so the first byte tells an empty text, which marks a link that
    // should open, from a real warning.
    if (*c.warning == '\0') {
        EXPECT_TRUE(opened);
        EXPECT_EQ(tavrel::testing::currentNotice(window.get()), QString());
        EXPECT_TRUE(fakes.clipboard.history.isEmpty());
        return;
    }
    EXPECT_FALSE(opened);
    EXPECT_EQ(tavrel::testing::currentNotice(window.get()), s(c.warning));
    EXPECT_EQ(NoticeHost::existingFor(window.get())->currentBackground(), SnackBarUtils::warningColor);
    // Something is copied only when the fallback has text; mailWithoutAddress has none, so the
    // clipboard stays empty and its warning drops the clause about the clipboard.
    EXPECT_EQ(fakes.clipboard.history, c.fallback.text.isEmpty() ? QStringList() : QStringList{c.fallback.text});
}

// Shared fallback for the call, SMS and messenger cases, all of which launch the same number.
const LinkFallback kNumber{LinkFallback::Kind::number, s("0170 1234")};

INSTANTIATE_TEST_SUITE_P(
    Links, MissingProgram,
    ::testing::Values(
        MissingProgramCase{"mail", LinkKind::email, {s("mailto")}, {LinkFallback::Kind::address, s("anna@example.de")},
                           [] { return U::sendEmail(s("anna@example.de")); },
                           "Kein E-Mail-Programm eingerichtet – die Adresse wurde in die Zwischenablage kopiert.", {}},
        MissingProgramCase{"mailWithoutAddress", LinkKind::email, {s("mailto")}, {LinkFallback::Kind::address, {}},
                           [] { return U::sendEmail(QString()); }, "Kein E-Mail-Programm eingerichtet.", {}},
        MissingProgramCase{"call", LinkKind::call, {s("tel")}, kNumber, [] { return U::makePhoneCall(s("0170 1234")); },
                           "Kein Programm für Anrufe eingerichtet – die Nummer wurde in die Zwischenablage kopiert.",
                           {}},
        MissingProgramCase{"sms", LinkKind::sms, {s("sms")}, kNumber, [] { return U::sendSMS(s("0170 1234")); },
                           "Kein SMS-Programm eingerichtet – die Nummer wurde in die Zwischenablage kopiert.", {}},
        MissingProgramCase{"whatsAppNorBrowser", LinkKind::whatsapp, {s("whatsapp"), s("https")}, kNumber,
                           [] { return U::openWhatsApp(s("0170 1234")); },
                           "Weder WhatsApp noch ein Webbrowser eingerichtet – die Nummer wurde in die Zwischenablage "
                           "kopiert.",
                           {}},
        MissingProgramCase{"telegramNorBrowser", LinkKind::telegram, {s("tg"), s("https")}, kNumber,
                           [] { return U::openTelegram(s("0170 1234")); },
                           "Weder Telegram noch ein Webbrowser eingerichtet – die Nummer wurde in die Zwischenablage "
                           "kopiert.",
                           {}},
        MissingProgramCase{"signalNorBrowser", LinkKind::signal, {s("sgnl"), s("https")}, kNumber,
                           [] { return U::openSignal(s("0170 1234")); },
                           "Weder Signal noch ein Webbrowser eingerichtet – die Nummer wurde in die Zwischenablage "
                           "kopiert.",
                           {}},
        // A messenger without its app still opens through its web link in a browser.
        MissingProgramCase{"whatsAppInTheBrowser", LinkKind::whatsapp, {s("whatsapp")}, kNumber,
                           [] { return U::openWhatsApp(s("0170 1234")); }, "", {s("https://wa.me/01701234")}},
        MissingProgramCase{"callHandled", LinkKind::call, {}, kNumber, [] { return U::makePhoneCall(s("0170 1234")); },
                           "", {s("tel:01701234")}}),
    [](const ::testing::TestParamInfo<MissingProgramCase>& info) { return std::string(info.param.name); });

} // namespace
