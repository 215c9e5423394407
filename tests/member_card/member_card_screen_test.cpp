// The member card: its sections and rows with the visible-field choice, the outdated
// banner, the contact buttons and the links they open, copying a row, the data
// verification request and saving to the address book.

#include "card_test_support.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/settings_table.h"

#include "core/data_mode.h"
#include "core/exceptions.h"
#include "core/theme/app_theme.h"
#include "core/widgets/notice_host.h"
#include "domain/providers/active_view_provider.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>
#include <QTimer>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// A member with every field of the card stored.
MemberData fullMember()
{
    MemberData m = plainMember();
    m.street = s("Hauptstraße 5");
    m.postalCode = s("10115");
    m.city = s("Berlin");
    m.state = s("Berlin");
    m.birthDate = QDateTime(QDate(2000, 2, 29), QTime(0, 0));
    m.gender = s("w");
    m.famRs = s("1");
    m.qlvAppId = s("Q-77");
    m.mobilePrivate = s("0170 / 123 45-67");
    m.phonePrivate = s("+49 (30) 765432");
    m.emailPrivate = s("erika@example.de");
    m.emailAih = s("e.muster@betrieb.de");
    m.company1 = s("Stahl AG");
    m.location1 = s("Werk Nord");
    m.preferredLocation = s("Wahlbetrieb Nord");
    m.workLocation = s("Halle 3");
    m.activity = s("Schlosserin");
    m.entryDate = QDateTime(QDate(2010, 6, 1), QTime(0, 0));
    m.exitDate = QDateTime(QDate(2026, 1, 31), QTime(0, 0));
    m.mteSince = QDateTime(QDate(2024, 9, 1), QTime(0, 0));
    m.recruiterFirstName = s("Hans");
    m.recruiterLastName = s("Werner");
    m.contributionGroup = s("B2");
    m.ogName = s("OG Mitte");
    return m;
}

} // namespace

// With no field choice stored, every row of fullMember shows in the order the four sections list
// them; the MTE date lies within 365 days of the card's clock, so no outdated banner appears, and
// no custom fields section is built.
TEST_F(MemberCardTest, ShowsEveryRowWhenNoFieldChoiceIsStored)
{
    MemberCardScreen* card = open(fullMember());

    EXPECT_EQ(card->title(), s("Mitgliederkarte"));
    // The default mode gives no accent colour; the election unit test shows the other mode setting
    // one.
    EXPECT_FALSE(card->accent());
    EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("memberName"))->text(), s("Erika Muster"));
    EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("memberNumber"))->text(), s("Mitglieds-ID: 1001"));
    EXPECT_EQ(sectionTitles(card),
              (QStringList{s("Persönliche Daten"), s("Kommunikation"), s("Betrieb und Beruf"), s("Mitgliedschaft")}));
    // The Ort row joins postal code and city with one blank, FamRs "1" reads as Ja, and the birth
    // date carries the age in parentheses.
    EXPECT_EQ(rowTexts(section(card, s("Persönliche Daten"))),
              (QStringList{s("Straße: Hauptstraße 5"), s("Ort: 10115 Berlin"), s("Staat: Berlin"),
                           s("Geburtsdatum: 29.02.2000 (24 Jahre)"), s("Geschlecht: w"), s("FamRs: Ja"),
                           s("QLV App ID: Q-77")}));
    EXPECT_EQ(rowTexts(section(card, s("Kommunikation"))),
              (QStringList{s("Handy: 0170 / 123 45-67"), s("Telefon: +49 (30) 765432"),
                           s("E-Mail (privat): erika@example.de"), s("AIH-E-Mail: e.muster@betrieb.de")}));
    EXPECT_EQ(rowTexts(section(card, s("Betrieb und Beruf"))),
              (QStringList{s("Unternehmen: Stahl AG"), s("Betrieb: Werk Nord"), s("Wahlbetrieb: Wahlbetrieb Nord"),
                           s("Arbeitsort: Halle 3"), s("Tätigkeit: Schlosserin")}));
    // Only the entry date gets a year count; exit and MTE dates show the date alone. Entry years
    // go by calendar year: 2025 minus 2010 gives 15.
    EXPECT_EQ(rowTexts(section(card, s("Mitgliedschaft"))),
              (QStringList{s("Eintritt: 01.06.2010 (15 Jahre)"), s("Austritt: 31.01.2026"), s("MTE seit: 01.09.2024"),
                           s("Werber: Hans Werner"), s("Beitragsgruppe: B2"), s("Ortsgruppe: OG Mitte"),
                           s("Status: Aktiv")}));
    // Buttons follow a fixed order: landline call, mobile call, message, then e-mail.
    EXPECT_EQ(contactTooltips(card),
              (QStringList{s("Festnetz anrufen"), s("Handy anrufen"), s("Nachricht"), s("E-Mail")}));
    EXPECT_EQ(card->findChild<QWidget*>(QStringLiteral("outdatedBanner")), nullptr);
    EXPECT_EQ(card->findChild<QWidget*>(QStringLiteral("customFieldsSection")), nullptr);
}

namespace {

// One choice case: stored is the raw text written to the OG field setting, labels the rows
// expected.
struct VisibleCase {
    const char* name;
    const char* stored;
    QStringList labels; // the rows shown, in card order
};

class VisibleFieldChoice : public MemberCardTest, public ::testing::WithParamInterface<VisibleCase> {};

// Every row label fullMember produces, in card order; cases that fall back to showing everything
// compare against this list.
const QStringList allLabels = {
    "Straße", "Ort", "Staat", "Geburtsdatum", "Geschlecht", "FamRs", "QLV App ID",
    "Handy", "Telefon", "E-Mail (privat)", "AIH-E-Mail",
    "Unternehmen", "Betrieb", "Wahlbetrieb", "Arbeitsort", "Tätigkeit",
    "Eintritt", "Austritt", "MTE seit", "Werber", "Beitragsgruppe", "Ortsgruppe", "Status",
};

// Removes the hidden labels but keeps the card order of the rest, so expectations stay ordered.
QStringList allBut(const QStringList& hidden)
{
    QStringList labels = allLabels;
    for (const QString& label : hidden)
        labels.removeAll(label);
    return labels;
}

} // namespace

TEST_P(VisibleFieldChoice, DecidesWhichRowsShow)
{
    const VisibleCase& c = GetParam();
    // Only the OG field setting is changed; the card opens in the default mode, which reads this
    // one.
    changeSettings([&](SettingsChanges& changes) { changes.memberCardFieldsOg = s(c.stored); });
    MemberCardScreen* card = open(fullMember());

    EXPECT_EQ(rowLabels(card), c.labels);
    EXPECT_EQ(sections(card).size(), 4) << "the four sections always show";
    EXPECT_EQ(contactButtons(card).size(), 4) << "the contact buttons do not follow the choice";
}

// An empty JSON array hides every row, while empty text, text that does not parse, or an array
// holding a non-text all fall back to showing every row. Unknown keys are skipped. The street key
// also governs the Ort row: without it both Straße and Ort go, and with it both show. One
// recruiter key stands for the whole Werber row.
INSTANTIATE_TEST_SUITE_P(
    MemberCard, VisibleFieldChoice,
    ::testing::Values(
        VisibleCase{"EmptyArrayHidesEveryRow", "[]", {}},
        VisibleCase{"EmptyTextShowsAll", "", allLabels},
        VisibleCase{"ChoiceWithoutStreet",
                    R"(["state","birthDate","gender","famRs","qlvAppId","mobilePrivate","phonePrivate",
                        "emailPrivate","emailAih","company1","location1","preferredLocation","workLocation",
                        "activity","entryDate","exitDate","mteSince","recruiter","contributionGroup","ogName",
                        "status","unknownKey"])",
                    allBut({"Straße", "Ort"})},
        VisibleCase{"StreetAndStatusOnly", R"(["status","street"])", {"Straße", "Ort", "Status"}},
        VisibleCase{"UnreadableTextShowsAll", "[\"street\",", allLabels},
        VisibleCase{"NotAListOfTextsShowsAll", "[\"street\", 3]", allLabels}),
    CaseName());

// Switching the active view to the election unit mode makes the open card swap its title and
// accent. It also reads the LF field setting instead of the OG one, so the empty OG choice stops
// applying.
TEST_F(MemberCardTest, TheElectionUnitModeUsesItsOwnChoiceTitleAndColour)
{
    changeSettings([](SettingsChanges& changes) {
        changes.memberCardFieldsOg = s("[]");
        changes.memberCardFieldsLf = s(R"(["mobilePrivate"])");
    });
    MemberCardScreen* card = open(fullMember());
    EXPECT_TRUE(rowLabels(card).isEmpty());

    // The card is already open: the change reaches it through the provider once pending work has
    // settled.
    container.set(activeViewProvider, DataMode::electionUnit);
    settle();
    EXPECT_TRUE(card->isWbMode());
    EXPECT_EQ(card->title(), s("WB Mitgliederkarte"));
    EXPECT_EQ(card->accent(), std::optional<QColor>(AppTheme::lfAccent));
    EXPECT_EQ(rowLabels(card), QStringList{s("Handy")});
    // In this mode the message button's icon takes the LF accent, as it takes the OG accent in the
    // default mode.
    EXPECT_EQ(contactButton(card, s("Nachricht"))->iconColor(), AppTheme::lfAccent);
}

// A chosen street key gives no row when the member has neither address part. plainMember stores no
// numbers or addresses either, so no contact button shows.
TEST_F(MemberCardTest, StreetKeyWithoutAddressShowsNeitherRow)
{
    changeSettings([](SettingsChanges& changes) { changes.memberCardFieldsOg = s(R"(["street"])"); });
    MemberCardScreen* card = open(plainMember());
    EXPECT_TRUE(rowLabels(card).isEmpty());
    EXPECT_TRUE(contactButtons(card).isEmpty());
}

namespace {

// One row case: change edits a plainMember copy, and rows lists every "Label: value" expected
// across all sections, in order.
struct RowCase {
    const char* name;
    std::function<void(MemberData&)> change;
    QStringList rows; // "Label: value" of the rows the member gives
};

// No fixture is needed: dataSections is static and takes the member and the date directly, so no
// screen is built.
class RowConditions : public ::testing::TestWithParam<RowCase> {};

// Flattens the sections in order into "Label: value" texts, the same form the card's row texts
// take.
QStringList allRows(const MemberData& member, const QDate& today)
{
    QStringList texts;
    for (const auto& section : MemberCardScreen::dataSections(member, today))
        for (const auto& row : section.rows)
            texts << row.label + QStringLiteral(": ") + row.value;
    return texts;
}

} // namespace

TEST_P(RowConditions, GiveTheRowsAndValuesShown)
{
    MemberData member = plainMember();
    GetParam().change(member);
    // Passing the date of cardNow keeps year counts the same as on an opened card.
    EXPECT_EQ(allRows(member, cardNow().date()), GetParam().rows);
}

// Ort shows with either part alone. A stored but empty street still makes a row, whereas an empty
// OG name makes none. A last name alone fills Werber. Inactive wins over the exit process. An
// entry on the last day of the previous year already counts one year, and FamRs is trimmed and
// read without regard to case.
INSTANTIATE_TEST_SUITE_P(
    MemberCard, RowConditions,
    ::testing::Values(
        RowCase{"NothingStoredLeavesStatus", [](MemberData&) {}, {"Status: Aktiv"}},
        RowCase{"PostalCodeWithoutCity", [](MemberData& m) { m.postalCode = QStringLiteral("10115"); },
                {"Ort: 10115", "Status: Aktiv"}},
        RowCase{"CityWithoutPostalCode", [](MemberData& m) { m.city = QStringLiteral("Köln"); },
                {"Ort: Köln", "Status: Aktiv"}},
        RowCase{"EmptyStreetStillARow", [](MemberData& m) { m.street = QString(""); },
                {"Straße: ", "Status: Aktiv"}},
        RowCase{"EmptyOgNameNoRow", [](MemberData& m) { m.ogName = QString(""); }, {"Status: Aktiv"}},
        RowCase{"RecruiterLastNameOnly", [](MemberData& m) { m.recruiterLastName = QStringLiteral("Werner"); },
                {"Werber: Werner", "Status: Aktiv"}},
        RowCase{"InactiveWinsOverExit",
                [](MemberData& m) {
                    m.isActive = false;
                    m.isInExitProcess = true;
                },
                {"Status: Inaktiv"}},
        RowCase{"InExitProcess", [](MemberData& m) { m.isInExitProcess = true; }, {"Status: Im Austritt"}},
        RowCase{"EntryYearsByCalendarYearOnly",
                [](MemberData& m) { m.entryDate = QDateTime(QDate(2024, 12, 31), QTime(0, 0)); },
                {"Eintritt: 31.12.2024 (1 Jahr)", "Status: Aktiv"}},
        RowCase{"FamRsInCapitalsWithBlanks", [](MemberData& m) { m.famRs = QStringLiteral("  JA "); },
                {"FamRs: Ja", "Status: Aktiv"}}),
    CaseName());

// An age goes up on the birthday itself. A 29 February birth counts the new year only from 1 March
// in a non-leap year, so 28 February still gives 24. For 15 July, that day gives 45, and the day
// before or any earlier month gives 44.
TEST(MemberCardRules, AgeCountsTheBirthdayItself)
{
    const QDate leapBirth(2000, 2, 29);
    EXPECT_EQ(MemberCardScreen::calculateAge(leapBirth, QDate(2025, 2, 28)), 24);
    EXPECT_EQ(MemberCardScreen::calculateAge(leapBirth, QDate(2025, 3, 1)), 25);
    EXPECT_EQ(MemberCardScreen::calculateAge(QDate(1980, 7, 15), QDate(2025, 7, 15)), 45);
    EXPECT_EQ(MemberCardScreen::calculateAge(QDate(1980, 7, 15), QDate(2025, 7, 14)), 44);
    EXPECT_EQ(MemberCardScreen::calculateAge(QDate(1980, 7, 15), QDate(2025, 6, 30)), 44);
}

// A value reads as Ja only if, trimmed and ignoring case, it is 1, ja, yes or true. Anything else,
// including empty text, 2, a lone j or wahr, reads as Nein.
TEST(MemberCardRules, YesOrNo)
{
    for (const char* yes : {"1", "ja", " Ja ", "JA", "yes", "true", "TRUE"})
        EXPECT_EQ(MemberCardScreen::formatYesNo(s(yes)), s("Ja")) << yes;
    for (const char* no : {"0", "nein", "", "2", "j", "wahr"})
        EXPECT_EQ(MemberCardScreen::formatYesNo(s(no)), s("Nein")) << no;
}

// The banner needs a stored MTE date strictly more than 365 days before now, compared to the
// millisecond. At exactly 365 days it stays off, and one millisecond earlier turns it on.
TEST(MemberCardRules, OutdatedOnlyStrictlyBeforeTheYear)
{
    // Because now carries milliseconds, stepping back one millisecond stays within the same
    // second, so the check cannot be working on whole seconds or days.
    const QDateTime now = QDateTime(QDate(2025, 2, 28), QTime(12, 0, 0, 500));
    MemberData member = plainMember();
    EXPECT_FALSE(MemberCardScreen::isDataOutdated(member, now)) << "no MTE date, no banner";
    member.mteSince = now.addDays(-365);
    EXPECT_FALSE(MemberCardScreen::isDataOutdated(member, now)) << "exactly 365 days";
    member.mteSince = now.addDays(-365).addMSecs(-1);
    EXPECT_TRUE(MemberCardScreen::isDataOutdated(member, now));
}

TEST_F(MemberCardTest, OutdatedBannerNamesTheLastMteDate)
{
    MemberData member = plainMember();
    // 365 days before noon of 28 February 2025 is noon of 29 February 2024.
    member.mteSince = QDateTime(QDate(2024, 2, 29), QTime(11, 59, 59));
    MemberCardScreen* card = open(member);
    const auto* detail = card->findChild<QLabel*>(QStringLiteral("outdatedDetail"));
    ASSERT_NE(detail, nullptr);
    // The detail text gives the last MTE date as day.month.year.
    EXPECT_EQ(detail->text(), s("Letzter MTE vor mehr als 365 Tagen (29.02.2024)"));

    // At the exact boundary a newly opened card has no banner at all.
    member.mteSince = QDateTime(QDate(2024, 2, 29), QTime(12, 0));
    EXPECT_EQ(open(member)->findChild<QWidget*>(QStringLiteral("outdatedBanner")), nullptr);
}

namespace {

// One contact case: change adds numbers or addresses to plainMember, and tooltips names the
// buttons expected, in order.
struct ContactCase {
    const char* name;
    std::function<void(MemberData&)> change;
    QStringList tooltips;
};

class ContactButtonsShown : public MemberCardTest, public ::testing::WithParamInterface<ContactCase> {};

} // namespace

TEST_P(ContactButtonsShown, FollowTheStoredNumbersAndAddresses)
{
    MemberData member = plainMember();
    GetParam().change(member);
    EXPECT_EQ(contactTooltips(open(member)), GetParam().tooltips);
}

// A landline gives only a call button, a mobile both a call and a message button, and an office
// address alone still yields the e-mail button.
INSTANTIATE_TEST_SUITE_P(
    MemberCard, ContactButtonsShown,
    ::testing::Values(
        ContactCase{"None", [](MemberData&) {}, {}},
        ContactCase{"LandlineOnly", [](MemberData& m) { m.phonePrivate = QStringLiteral("030 1"); },
                    {"Festnetz anrufen"}},
        ContactCase{"MobileOnly", [](MemberData& m) { m.mobilePrivate = QStringLiteral("0170 1"); },
                    {"Handy anrufen", "Nachricht"}},
        ContactCase{"OfficeMailOnly", [](MemberData& m) { m.emailAih = QStringLiteral("a@b.de"); }, {"E-Mail"}}),
    CaseName());

// Each click launches one link, in click order. Dial links keep only digits and a leading plus, so
// "0170 / 123 45-67" becomes 01701234567. The message link follows the default messenger, and
// e-mail prefers the private address. No notice appears on success.
TEST_F(MemberCardTest, ContactButtonsOpenTheirLinks)
{
    // Telegram is chosen so the message link visibly follows this setting.
    changeSettings([](SettingsChanges& changes) { changes.defaultMessenger = s("telegram"); });
    MemberCardScreen* card = open(fullMember());

    for (const char* tooltip : {"Festnetz anrufen", "Handy anrufen", "Nachricht", "E-Mail"})
        contactButton(card, s(tooltip))->click();
    EXPECT_EQ(fakes.urlLauncher.launched,
              (QStringList{s("tel:+4930765432"), s("tel:01701234567"), s("tg://msg?to=01701234567"),
                           s("mailto:erika@example.de")}));
    EXPECT_TRUE(notices().isEmpty());
}

// A number with no digits is not launched. Instead a notice quotes the stored text, blanks
// included.
TEST_F(MemberCardTest, ANumberWithoutDigitsIsNeitherDialledNorMessaged)
{
    MemberData member = plainMember();
    member.phonePrivate = s("unbekannt");
    member.mobilePrivate = s(" - ");
    MemberCardScreen* card = open(member);

    contactButton(card, s("Festnetz anrufen"))->click();
    contactButton(card, s("Handy anrufen"))->click();
    const QStringList told{s("Die Telefonnummer \u201Eunbekannt\u201C enthält keine Ziffern"),
                           s("Die Telefonnummer \u201E - \u201C enthält keine Ziffern")};
    EXPECT_EQ(notices(), told);
    // The same notice again would show once: the last one is closed to see it come back.
    NoticeHost::existingFor(card)->dismissCurrent();
    // The mobile number " - " also blocks the message button, which raises the mobile notice
    // again.
    contactButton(card, s("Nachricht"))->click();
    EXPECT_TRUE(fakes.urlLauncher.launched.isEmpty());
    EXPECT_EQ(notices(), told);
}

// With no private address the office one is used. Its ? and = are percent-encoded, so the text
// after them stays part of the address rather than becoming link parameters.
TEST_F(MemberCardTest, EmailFallsBackToTheOfficeAddress)
{
    MemberData member = plainMember();
    member.emailAih = s("x@y.de?bcc=z@w.de");
    contactButton(open(member), s("E-Mail"))->click();
    EXPECT_EQ(fakes.urlLauncher.launched, QStringList{s("mailto:x@y.de%3Fbcc%3Dz@w.de")});
}

// Landline icons use a neutral colour that depends on the theme, the message icon takes the mode
// accent, and the e-mail icon has a fixed colour and a 40 by 40 size. iconColorFor maps no colour
// to the theme's primary, and the neutral colour to white in the dark theme.
TEST_F(MemberCardTest, ContactButtonColours)
{
    MemberCardScreen* card = open(fullMember());
    // Computed from the current theme so the check holds in light and dark alike.
    const QColor neutral = AppTheme::current().isDark() ? QColor(Qt::white) : QColor::fromRgba(0xDE000000);
    EXPECT_EQ(contactButton(card, s("Festnetz anrufen"))->iconColor(), neutral);
    EXPECT_EQ(contactButton(card, s("Nachricht"))->iconColor(), AppTheme::ogAccent);
    EXPECT_EQ(contactButton(card, s("E-Mail"))->iconColor(), QColor::fromRgba(0xFF2196F3));
    EXPECT_EQ(contactButton(card, s("E-Mail"))->size(), QSize(40, 40));
    EXPECT_EQ(ContactButton::iconColorFor(std::nullopt, AppTheme::darkTheme()), AppTheme::darkTheme().primary);
    EXPECT_EQ(ContactButton::iconColorFor(ContactButton::neutralColor(), AppTheme::darkTheme()), QColor(Qt::white));
}

TEST_F(MemberCardTest, MessageWaitsForTheSettingsRow)
{
    MemberCardScreen* card = open(fullMember());
    {
        // Like an import's transaction, this keeps the settings from being read.
        auto databaseBusy = db->connection().lock();
        // Invalidating forces a new read of the settings, which must wait while the lock is held.
        container.invalidate(settingsProvider);
        contactButton(card, s("Nachricht"))->click();
        // Gives the click's pending work a turn, so an empty launch list shows waiting rather than
        // work not yet run.
        QCoreApplication::processEvents();
        EXPECT_TRUE(fakes.urlLauncher.launched.isEmpty()) << "the settings are still loading";
    }
    // The lock's scope has ended, so the settings load and the waiting message goes out. With no
    // messenger changed, the stored defaults lead to the WhatsApp link.
    settle();
    EXPECT_EQ(fakes.urlLauncher.launched, QStringList{s("whatsapp://send?phone=01701234567")});
}

TEST_F(MemberCardTest, FailedSettingsReadIsReportedAndSendsNothing)
{
    // Every read of the settings provider yields this failure, so neither the field choice nor the
    // messenger setting is available.
    container.overrideWith(settingsProvider, [](state::Ref&) {
        return state::AsyncValue<SettingsData>::failure(s("Datenbank gesperrt"));
    });
    MemberCardScreen* card = open(fullMember());
    EXPECT_EQ(rowLabels(card), allLabels) << "without settings every row shows";

    const QStringList told{s("Fehler beim Laden der Einstellungen: Datenbank gesperrt")};
    contactButton(card, s("Nachricht"))->click();
    EXPECT_EQ(notices(), told);
    // The same notice again would show once: it is closed to see it come back.
    NoticeHost::existingFor(card)->dismissCurrent();
    // The verification dialog is answered with e-mail. Filling its template also needs the
    // settings, so it stops with the same notice.
    fakes.messageBoxes.dialogHandlers.push_back([](QDialog& dialog) {
        buttonWithText(&dialog, s("Per E-Mail"))->click();
        return dialog.result();
    });
    card->findChild<QPushButton*>(QStringLiteral("dataVerificationButton"))->click();

    EXPECT_TRUE(fakes.urlLauncher.launched.isEmpty());
    EXPECT_EQ(notices(), told);
}

// An exception thrown by the launcher is caught and shown as a notice, prefixed to the exception's
// text.
TEST_F(MemberCardTest, AFailingLauncherIsReported)
{
    class BrokenLauncher final : public platform::UrlLauncher {
    public:
        bool canLaunch(const QString&) override { return true; }
        bool launch(const QString&, platform::LaunchMode) override { throw AppException(s("kein Programm")); }
    };
    platform::Platform::registerUrlLauncher(std::make_unique<BrokenLauncher>());
    contactButton(open(fullMember()), s("Handy anrufen"))->click();
    EXPECT_EQ(notices(), QStringList{s("Fehler beim Öffnen: kein Programm")});
}

// The copy action is reached through the row's context menu. It copies the value exactly as
// displayed, age suffix included, and names the row's label in the notice.
TEST_F(MemberCardTest, ContextActionCopiesTheValueAsShown)
{
    MemberCardScreen* card = open(fullMember());
    CardDataRow* birth = row(card, s("Geburtsdatum"));
    ASSERT_NE(birth->copyAction(), nullptr);
    EXPECT_EQ(birth->copyAction()->text(), s("Kopieren"));
    EXPECT_EQ(birth->contextMenuPolicy(), Qt::ActionsContextMenu);

    birth->copyAction()->trigger();
    EXPECT_EQ(fakes.clipboard.current, s("29.02.2000 (24 Jahre)"));
    EXPECT_EQ(notices(), QStringList{s("Geburtsdatum kopiert")});
    // The notice host belongs to the navigator rather than the card, and its background colour is
    // pinned here.
    EXPECT_EQ(NoticeHost::existingFor(&navigator)->currentBackground(), QColor::fromRgba(0xFF323232));
}

// Copying needs the press held for holdDelayMs. Releasing earlier stops the timer, and the copy
// happens while the button is still down, before release.
TEST_F(MemberCardTest, PressAndHoldCopiesAShortClickDoesNot)
{
    MemberCardScreen* card = open(fullMember());
    CardDataRow* place = row(card, s("Ort"));

    // The row's first QTimer child is taken to be its hold timer.
    auto* holdTimer = place->findChild<QTimer*>();
    ASSERT_NE(holdTimer, nullptr);
    QTest::mouseClick(place->valueLabel(), Qt::LeftButton);
    EXPECT_FALSE(holdTimer->isActive()) << "released before the hold delay: nothing will be copied";
    EXPECT_TRUE(fakes.clipboard.history.isEmpty());

    QTest::mousePress(place->valueLabel(), Qt::LeftButton);
    EXPECT_EQ(holdTimer->interval(), CardDataRow::holdDelayMs);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !fakes.clipboard.history.isEmpty(); }, kWaitLimitMs));
    QTest::mouseRelease(place->valueLabel(), Qt::LeftButton);
    EXPECT_EQ(fakes.clipboard.history, QStringList{s("10115 Berlin")});
    EXPECT_EQ(notices(), QStringList{s("Ort kopiert")});
}

namespace {

// Answers the next dialog with the button of that text and records the buttons offered.
std::function<int(QDialog&)> answerWith(const QString& choice, QStringList* offered = nullptr)
{
    // Captures choice by value and offered by pointer; the pointed-to list must outlive the dialog
    // call. If no button has that text, nothing is clicked and the dialog's current result is
    // returned.
    return [choice, offered](QDialog& dialog) {
        QStringList texts;
        for (const QPushButton* button : dialog.findChildren<QPushButton*>())
            texts << button->text();
        if (offered)
            *offered = texts;
        if (QPushButton* button = buttonWithText(&dialog, choice))
            button->click();
        return dialog.result();
    };
}

} // namespace

// Only ways the member can be reached are offered. A landline alone leaves just Abbrechen, while a
// mobile number and an e-mail address add e-mail and WhatsApp. Cancelling launches nothing.
TEST_F(MemberCardTest, DataVerificationOffersTheWaysTheMemberCanBeReached)
{
    MemberData landline = plainMember();
    landline.phonePrivate = s("030 1");
    QStringList offered;
    fakes.messageBoxes.dialogHandlers.push_back(answerWith(s("Abbrechen"), &offered));
    open(landline)->findChild<QPushButton*>(QStringLiteral("dataVerificationButton"))->click();
    EXPECT_EQ(offered, QStringList{s("Abbrechen")});
    EXPECT_EQ(fakes.messageBoxes.dialogTitles, QStringList{s("Datenabgleich senden")});

    fakes.messageBoxes.dialogHandlers.push_back(answerWith(s("Abbrechen"), &offered));
    open(fullMember())->findChild<QPushButton*>(QStringLiteral("dataVerificationButton"))->click();
    EXPECT_EQ(offered, (QStringList{s("Abbrechen"), s("Per E-Mail"), s("Per WhatsApp")}));
    EXPECT_TRUE(fakes.urlLauncher.launched.isEmpty());
}

namespace {

struct VerificationCase {
    const char* name;
    const char* choice;
    bool whatsAppInstalled;
    const char* link;
};

class DataVerification : public MemberCardTest, public ::testing::WithParamInterface<VerificationCase> {};

} // namespace

// The template's firstName and signature placeholders are filled, and the signature's own myName
// placeholder is filled from the OG person name. The body is percent-encoded as UTF-8, with
// newlines as %0A. WhatsApp is used whatever the default messenger, the number keeps only its
// digits, and e-mail goes to the office address because no private one is stored.
TEST_P(DataVerification, SendsTheFilledTemplate)
{
    const VerificationCase& c = GetParam();
    changeSettings([](SettingsChanges& changes) {
        changes.dataVerificationTemplate = s("Hallo {{firstName}},\nbitte prüfen.\n{{signature}}");
        changes.emailSignature = s("Gruß {{myName}}");
        changes.ogPersonName = s("Olaf");
        changes.defaultMessenger = s("telegram");
    });
    // Whether the whatsapp scheme can be launched decides between the app link and the web link.
    fakes.urlLauncher.canHandle.insert(s("whatsapp"), c.whatsAppInstalled);
    MemberData member = plainMember();
    member.emailAih = s("e.muster@betrieb.de");
    member.mobilePrivate = s("0170 99");
    fakes.messageBoxes.dialogHandlers.push_back(answerWith(s(c.choice)));

    open(member)->findChild<QPushButton*>(QStringLiteral("dataVerificationButton"))->click();
    EXPECT_EQ(fakes.urlLauncher.launched, QStringList{s(c.link)});
}

INSTANTIATE_TEST_SUITE_P(
    MemberCard, DataVerification,
    ::testing::Values(
        VerificationCase{"ByEmailToTheOfficeAddress", "Per E-Mail", true,
                         "mailto:e.muster@betrieb.de?subject=Datenabgleich%20erforderlich&body="
                         "Hallo%20Erika%2C%0Abitte%20pr%C3%BCfen.%0AGru%C3%9F%20Olaf"},
        VerificationCase{"ByWhatsAppWhateverTheMessenger", "Per WhatsApp", true,
                         "whatsapp://send?phone=017099&text="
                         "Hallo%20Erika%2C%0Abitte%20pr%C3%BCfen.%0AGru%C3%9F%20Olaf"},
        VerificationCase{"ByWhatsAppWebWithoutTheApp", "Per WhatsApp", false,
                         "https://wa.me/017099?text=Hallo%20Erika%2C%0Abitte%20pr%C3%BCfen.%0AGru%C3%9F%20Olaf"}),
    CaseName());

// A dialog closed without a choice returns Rejected, and nothing is launched.
TEST_F(MemberCardTest, DismissedVerificationSendsNothing)
{
    fakes.messageBoxes.dialogHandlers.push_back([](QDialog&) { return int(QDialog::Rejected); });
    open(fullMember())->findChild<QPushButton*>(QStringLiteral("dataVerificationButton"))->click();
    EXPECT_TRUE(fakes.urlLauncher.launched.isEmpty());
}

namespace {

// One save case: whether permission is granted, the error the fake address book raises if any, the
// notice expected, and how many contacts end up stored.
struct ContactSaveCase {
    const char* name;
    bool permission;
    std::optional<QString> failure;
    const char* notice;
    int contactsStored;
};

class SaveToContacts : public MemberCardTest, public ::testing::WithParamInterface<ContactSaveCase> {};

} // namespace

// Saving finishes off the UI thread, so the test waits for the notice before checking what was
// stored.
TEST_P(SaveToContacts, ReportsTheOutcome)
{
    const ContactSaveCase& c = GetParam();
    fakes.addressBook.permission = c.permission;
    fakes.addressBook.failure = c.failure;
    open(fullMember())->findChild<QPushButton*>(QStringLiteral("saveContactButton"))->click();
    EXPECT_TRUE(waitFor([&] { return !notices().isEmpty(); }));
    EXPECT_EQ(notices(), QStringList{s(c.notice)});
    EXPECT_EQ(fakes.addressBook.contacts.size(), c.contactsStored);
}

// Finding the address book program takes a moment: meanwhile the button waits with a
// spinner, and the window goes on.
TEST_F(MemberCardTest, SavingAContactShowsThatItIsBusy)
{
    // inserting is released by the worker once the insert starts; release keeps the worker blocked
    // until the test lets it go.
    QSemaphore inserting;
    QSemaphore release;
    fakes.addressBook.whileInserting = [&] {
        inserting.release();
        release.acquire();
    };
    // Never leaves the worker waiting, also when the test stops early.
    const auto releaseAtEnd = qScopeGuard([&] { release.release(); });
    MemberCardScreen* card = open(fullMember());
    QPushButton* save = card->findChild<QPushButton*>(QStringLiteral("saveContactButton"));
    auto* spinner = card->findChild<QWidget*>(QStringLiteral("saveContactSpinner"));
    ASSERT_NE(spinner, nullptr);
    EXPECT_FALSE(spinner->isVisible());
    save->click();
    // Waits, with a limit, until the worker is inside the insert before checking the busy state.
    ASSERT_TRUE(inserting.tryAcquire(1, kWaitLimitMs));
    // Lets the UI apply the disabled button and the visible spinner.
    QCoreApplication::processEvents();
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(spinner->isVisible());
    EXPECT_TRUE(notices().isEmpty());
    // Letting the worker finish brings the success notice, re-enables the button and hides the
    // spinner.
    release.release();
    EXPECT_TRUE(waitFor([&] { return !notices().isEmpty(); }));
    EXPECT_EQ(notices(), QStringList{s("Erika Muster wurde ins Telefonbuch gespeichert")});
    EXPECT_TRUE(save->isEnabled());
    EXPECT_FALSE(spinner->isVisible());
}

// A refusal stores nothing. A failure is reported with a prefix and stores nothing, and success
// names the member and stores one contact.
INSTANTIATE_TEST_SUITE_P(
    MemberCard, SaveToContacts,
    ::testing::Values(
        ContactSaveCase{"Refused", false, std::nullopt, "Berechtigung für Kontakte wurde verweigert", 0},
        ContactSaveCase{"NoAddressBook", true, QStringLiteral("Kein Adressbuch gefunden"),
                        "Fehler beim Speichern: Kein Adressbuch gefunden", 0},
        ContactSaveCase{"Saved", true, std::nullopt, "Erika Muster wurde ins Telefonbuch gespeichert", 1}),
    CaseName());

// The mobile number is labelled mobile and listed before the landline, labelled home. The private
// address is labelled home and the office address work. company1 becomes the company, and
// location1 the note after "Betrieb: ". A member with none of these gets empty lists and fields.
TEST(MemberCardRules, ContactCarriesNumbersAddressesCompanyAndEstablishment)
{
    using platform::ContactEmail;
    using platform::ContactPhone;
    MemberData member = plainMember();
    member.mobilePrivate = s("0170 1");
    member.phonePrivate = s("030 2");
    member.emailPrivate = s("p@x.de");
    member.emailAih = s("w@x.de");
    member.company1 = s("Stahl AG");
    member.location1 = s("Werk Nord");
    platform::Contact expected;
    expected.givenName = s("Erika");
    expected.familyName = s("Muster");
    expected.phones = {{s("0170 1"), ContactPhone::Label::mobile}, {s("030 2"), ContactPhone::Label::home}};
    expected.emails = {{s("p@x.de"), ContactEmail::Label::home}, {s("w@x.de"), ContactEmail::Label::work}};
    expected.company = s("Stahl AG");
    expected.note = s("Betrieb: Werk Nord");
    EXPECT_EQ(MemberCardScreen::contactFor(member), expected);

    const platform::Contact bare = MemberCardScreen::contactFor(plainMember());
    EXPECT_TRUE(bare.phones.isEmpty() && bare.emails.isEmpty() && bare.company.isEmpty() && bare.note.isEmpty());
}

// After pop the card lives on until its deferred delete. A click there still saves the contact,
// but the notice of the closed card is not shown.
TEST_F(MemberCardTest, NoticesOfAClosedCardAreDropped)
{
    MemberCardScreen* card = open(fullMember());
    QPushButton* save = card->findChild<QPushButton*>(QStringLiteral("saveContactButton"));
    navigator.pop();
    save->click(); // still alive until the deferred delete
    settle();
    EXPECT_EQ(fakes.addressBook.contacts.size(), 1);
    EXPECT_TRUE(notices().isEmpty());
}
