// The settings screen's values between loading and "Speichern": nothing is written
// before they were loaded, "Speichern" writes each of its fields to its own column and
// nothing else, texts that no message could carry are refused, and placeholders that
// nothing fills are named.

#include "core/exceptions.h"
#include "data/database/tables/settings_table.h"
#include "domain/communication/template_service.h"
#include "domain/settings/settings_form.h"
#include "domain/settings/settings_service.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

#include <functional>
#include "support/german_text.h"

using namespace tavrel;
using namespace tavrel::testing;
using tavrel::testing::TempDatabase;

namespace {

// A stored row with a value in every column the settings screens touch, and in some
// they must leave alone.
SettingsChanges filledRow()
{
    // Every column gets a value that differs from the form's blank defaults and from every other
    // column, so a save that writes a field into the wrong column, or blanks a column it should
    // not touch, shows up as a difference from this row.
    SettingsChanges row;
    row.ogName = s("OG Nord");
    row.ogPersonName = s("Maria Muster");
    row.ogPosition = s("Vorsitzende");
    row.ogMobile = s("0170 1");
    row.replyEmail = s("og@nord.de");
    row.ogWebsite = s("https://og-nord.de");
    row.whatsappBirthdayTemplate = s("Alles Gute {{firstName}}");
    row.whatsappBirthdayTemplateWb = s("WB: Alles Gute");
    row.outdatedDataEmailTemplate = s("Veraltet");
    row.dataVerificationTemplate = s("Abgleich");
    row.familienrechtsschutzTemplate = s("FamRs");
    row.jugendEmailTemplate = s("Jugend");
    row.seniorenEmailTemplate = s("Senioren");
    row.beamteEmailTemplate = s("Beamte");
    row.frauenvertretungEmailTemplate = s("Frauen");
    row.jubileeMessageTemplate = s("Jubiläum {{jubileeYears}}");
    row.emailSignature = s("Eure {{ogName}}");
    // Both jubilee years start set, so the case that resets the custom year and the case that sets
    // the other year to zero each change a known value.
    row.jubileeCustomYear = qint64(10);
    row.jubileeShowAllFromYear = qint64(60);
    row.defaultMessenger = s("signal");
    row.defaultEmailApp = s("gmail");
    // From here on, no FieldCase edits these columns (notification switch and time, card fields,
    // file name pattern, wahlbetrieb), so every save below must bring them back unchanged.
    row.birthdayNotificationsEnabled = true;
    row.birthdayNotificationTime = s("07:05");
    row.memberCardFieldsOg = s("[\"street\"]");
    // The doubled backslashes are C++ escapes, so the stored text is the regular expression with
    // single backslashes.
    row.csvFilenamePattern = s("^(\\d{8})_(.+)_export$");
    row.lfWahlbetrieb = s("R.9.3");
    return row;
}

// db is declared before service, so it is constructed first and the service is built on a database
// that already exists; each test gets its own temporary database.
class SettingsSave : public ::testing::Test {
protected:
    TempDatabase db;
    SettingsService service{db.database()};

    // Reads the whole row back, so one comparison covers every column at once.
    SettingsData stored() { return db->getSettings(); }
};

} // namespace

TEST_F(SettingsSave, NothingIsWrittenBeforeTheValuesWereLoaded)
{
    // Seeded with the full row so that a save of the blank initial form would visibly overwrite
    // real values.
    db->updateSettings(filledRow());
    const SettingsData before = stored();

    // The page's initial values: blank texts, "whatsapp", "default", no jubilee years.
    const SettingsForm initial;
    // Only a default-constructed form is unloaded here; SettingsForm::fromRow below is the way the
    // test gets a form that may be saved.
    EXPECT_FALSE(initial.loaded);
    // saveForm must throw AppException; reaching ADD_FAILURE means it returned normally. The catch
    // then checks the exact text the user sees.
    try {
        service.saveForm(initial);
        ADD_FAILURE() << "an unloaded form was saved";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), s("Die Einstellungen sind noch nicht geladen. Es wurde nichts gespeichert."));
    }
    // The refusal happens before any write, so the row still equals the snapshot, including the
    // columns the form never holds.
    EXPECT_EQ(stored(), before);

    // Once loaded from the row, the same save is allowed and changes nothing.
    service.saveForm(SettingsForm::fromRow(before));
    // A load followed by a save with no edits is a round trip that must leave every column as it
    // was.
    EXPECT_EQ(stored(), before);
}

namespace {

// One row of the table-driven test. edit changes one field of a loaded form; expect makes the same
// change to a copy of the stored row; name labels failures and picks out the one case given an
// extra check.
struct FieldCase {
    const char* name;
    std::function<void(SettingsForm&)> edit;
    std::function<void(SettingsData&)> expect;
};

// Each field of the page, listed here apart from the code's own table, with the column
// it must land in.
const std::vector<FieldCase>& fieldCases()
{
    // A static local, built on the first call and reused. The cases include resetting the custom
    // year and setting the other year to 0, so both "unset" and zero are shown to be stored as
    // they are.
    static const std::vector<FieldCase> cases{
        {"ogName", [](SettingsForm& f) { f.text(PersonalField::ogName) = s("OG Süd"); },
         [](SettingsData& r) { r.ogName = s("OG Süd"); }},
        {"ogPersonName", [](SettingsForm& f) { f.text(PersonalField::ogPersonName) = s("Jörg"); },
         [](SettingsData& r) { r.ogPersonName = s("Jörg"); }},
        {"ogPosition", [](SettingsForm& f) { f.text(PersonalField::ogPosition) = s("Kassierer"); },
         [](SettingsData& r) { r.ogPosition = s("Kassierer"); }},
        {"ogMobile", [](SettingsForm& f) { f.text(PersonalField::ogMobile) = s("+49 171"); },
         [](SettingsData& r) { r.ogMobile = s("+49 171"); }},
        {"replyEmail", [](SettingsForm& f) { f.text(PersonalField::replyEmail) = s("neu@og.de"); },
         [](SettingsData& r) { r.replyEmail = s("neu@og.de"); }},
        {"ogWebsite", [](SettingsForm& f) { f.text(PersonalField::ogWebsite) = s("https://neu.de"); },
         [](SettingsData& r) { r.ogWebsite = s("https://neu.de"); }},
        {"whatsappBirthdayTemplate", [](SettingsForm& f) { f.text(TemplateField::whatsappBirthday) = s("OG-Gruß"); },
         [](SettingsData& r) { r.whatsappBirthdayTemplate = s("OG-Gruß"); }},
        {"whatsappBirthdayTemplateWb",
         [](SettingsForm& f) { f.text(TemplateField::whatsappBirthdayWb) = s("WB-Gruß"); },
         [](SettingsData& r) { r.whatsappBirthdayTemplateWb = s("WB-Gruß"); }},
        {"outdatedDataEmailTemplate", [](SettingsForm& f) { f.text(TemplateField::outdatedData) = s("alt"); },
         [](SettingsData& r) { r.outdatedDataEmailTemplate = s("alt"); }},
        {"dataVerificationTemplate", [](SettingsForm& f) { f.text(TemplateField::dataVerification) = s("prüfen"); },
         [](SettingsData& r) { r.dataVerificationTemplate = s("prüfen"); }},
        {"familienrechtsschutzTemplate",
         [](SettingsForm& f) { f.text(TemplateField::familienrechtsschutz) = s("Familie"); },
         [](SettingsData& r) { r.familienrechtsschutzTemplate = s("Familie"); }},
        {"jugendEmailTemplate", [](SettingsForm& f) { f.text(TemplateField::jugend) = s("jung"); },
         [](SettingsData& r) { r.jugendEmailTemplate = s("jung"); }},
        {"seniorenEmailTemplate", [](SettingsForm& f) { f.text(TemplateField::senioren) = s("älter"); },
         [](SettingsData& r) { r.seniorenEmailTemplate = s("älter"); }},
        {"beamteEmailTemplate", [](SettingsForm& f) { f.text(TemplateField::beamte) = s("Amt"); },
         [](SettingsData& r) { r.beamteEmailTemplate = s("Amt"); }},
        {"frauenvertretungEmailTemplate",
         [](SettingsForm& f) { f.text(TemplateField::frauenvertretung) = s("Frauen!"); },
         [](SettingsData& r) { r.frauenvertretungEmailTemplate = s("Frauen!"); }},
        {"jubileeMessageTemplate", [](SettingsForm& f) { f.text(TemplateField::jubileeMessage) = s("Danke"); },
         [](SettingsData& r) { r.jubileeMessageTemplate = s("Danke"); }},
        {"emailSignature", [](SettingsForm& f) { f.text(TemplateField::signature) = s("Gruß {{myName}}"); },
         [](SettingsData& r) { r.emailSignature = s("Gruß {{myName}}"); }},
        {"jubileeCustomYear", [](SettingsForm& f) { f.jubileeCustomYear = 15; },
         [](SettingsData& r) { r.jubileeCustomYear = 15; }},
        {"jubileeCustomYear unset", [](SettingsForm& f) { f.jubileeCustomYear.reset(); },
         [](SettingsData& r) { r.jubileeCustomYear.reset(); }},
        {"jubileeShowAllFromYear", [](SettingsForm& f) { f.jubileeShowAllFromYear = 0; },
         [](SettingsData& r) { r.jubileeShowAllFromYear = 0; }},
        {"defaultMessenger", [](SettingsForm& f) { f.messenger = s("telegram"); },
         [](SettingsData& r) { r.defaultMessenger = s("telegram"); }},
        {"defaultEmailApp", [](SettingsForm& f) { f.emailApp = s("default"); },
         [](SettingsData& r) { r.defaultEmailApp = s("default"); }},
        // An emptied field is stored as the empty text, never as "not set".
        {"ogName emptied", [](SettingsForm& f) { f.text(PersonalField::ogName).clear(); },
         [](SettingsData& r) { r.ogName = QString(); }},
        {"signature emptied", [](SettingsForm& f) { f.text(TemplateField::signature).clear(); },
         [](SettingsData& r) { r.emailSignature = QString(); }},
    };
    return cases;
}

} // namespace

TEST_F(SettingsSave, EachFieldLandsInItsOwnColumnAndNothingElseChanges)
{
    // Cases run in one test, one after another, against the same database.
    for (const FieldCase& c : fieldCases()) {
        SCOPED_TRACE(c.name);
        // The row is reseeded for each case because the previous case's save changed one column;
        // after "jubileeCustomYear unset", for example, the next case would otherwise start
        // without that year.
        db->updateSettings(filledRow());
        const SettingsData before = stored();
        SettingsForm form = SettingsForm::fromRow(before);
        c.edit(form);

        service.saveForm(form);

        // expected is the stored row with exactly the one change, so comparing whole rows catches
        // a write to any other column.
        SettingsData expected = before;
        c.expect(expected);
        const SettingsData after = stored();
        // On failure, toString prints the stored row so the column that differs can be found.
        EXPECT_EQ(after, expected) << after.toString().toStdString();
        // Spells out for this case that an emptied name is stored as a present but empty value
        // rather than as unset.
        if (c.name == std::string("ogName emptied")) {
            ASSERT_TRUE(after.ogName.has_value());
            EXPECT_TRUE(after.ogName->isEmpty());
        }
    }
}

TEST_F(SettingsSave, SavingRightAfterLoadingAFreshRowWritesEmptyTextsAndKeepsTheRest)
{
    // This row was never written by the test, so the form is loaded from whatever a new database
    // holds; its notification time is kept to compare after the save.
    const SettingsData fresh = stored();
    service.saveForm(SettingsForm::fromRow(fresh));
    const SettingsData after = stored();

    // Unset texts become the empty text; the jubilee years stay unset; the programs
    // keep their ids; the notification settings are not touched.
    EXPECT_EQ(after.ogName, std::optional<QString>(QString()));
    // Each text column comes back as an optional holding an empty QString, not nullopt: an unset
    // text is loaded as empty and saved that way.
    EXPECT_EQ(after.emailSignature, std::optional<QString>(QString()));
    EXPECT_EQ(after.jubileeMessageTemplate, std::optional<QString>(QString()));
    // Unset jubilee years are not replaced by a default number; they stay unset.
    EXPECT_EQ(after.jubileeCustomYear, std::nullopt);
    EXPECT_EQ(after.jubileeShowAllFromYear, std::nullopt);
    // After the save, the two program columns read "whatsapp" and "default".
    EXPECT_EQ(after.defaultMessenger, s("whatsapp"));
    EXPECT_EQ(after.defaultEmailApp, s("default"));
    EXPECT_EQ(after.birthdayNotificationTime, fresh.birthdayNotificationTime);
    // The member card fields are not part of this form, so the save leaves them unset.
    EXPECT_EQ(after.memberCardFieldsOg, std::nullopt);
}

TEST_F(SettingsSave, TextsNoMessageCouldCarryAreRefusedAndNothingIsStored)
{
    struct LongCase {
        const char* name;
        std::function<void(SettingsForm&)> edit;
        const char* message;
    };
    // 1024 × 1024 = 1,048,576 characters, the count the messages print as "1.048.576" with German
    // thousands separators.
    const QString megabyte(1024 * 1024, QLatin1Char('x'));
    // Each case breaks one rule. The limits in the messages are 10,000 characters for a template,
    // 2,000 for the signature and 500 for the group's name. The 10,001 'ä' case shows the limit
    // counts characters, not encoded bytes.
    const std::vector<LongCase> cases{
        {"a 1 MB template", [&](SettingsForm& f) { f.text(TemplateField::jugend) = megabyte; },
         "Die Vorlage „Email Jugend“ ist zu lang: 1.048.576 Zeichen, erlaubt sind höchstens 10.000. Es wurde nichts gespeichert."},
        {"a 1 MB signature", [&](SettingsForm& f) { f.text(TemplateField::signature) = megabyte; },
         "Die Signatur ist zu lang: 1.048.576 Zeichen, erlaubt sind höchstens 2.000. Es wurde nichts gespeichert."},
        {"one over the template limit",
         [](SettingsForm& f) { f.text(TemplateField::jubileeMessage) = QString(10001, QChar(u'ä')); },
         "Die Vorlage „Jubiläums-Nachricht“ ist zu lang: 10.001 Zeichen, erlaubt sind höchstens 10.000. Es wurde nichts "
         "gespeichert."},
        {"a long name", [](SettingsForm& f) { f.text(PersonalField::ogName) = QString(501, QLatin1Char('n')); },
         "Der Ortsgruppen-Name ist zu lang: 501 Zeichen, erlaubt sind höchstens 500. Es wurde nichts gespeichert."},
        // The sender's data are one line each; no text holds a NUL.
        {"a line break in the group's name", [](SettingsForm& f) { f.text(PersonalField::ogName) = s("OG Muster\nstadt"); },
         "Der Ortsgruppen-Name darf keinen Zeilenumbruch enthalten. Es wurde nichts gespeichert."},
        {"a NUL in a template",
         [](SettingsForm& f) { f.text(TemplateField::senioren) = s("Hallo") + QChar(u'\0') + s("Welt"); },
         "Die Vorlage „Email Senioren“ darf kein Nullzeichen (NUL) enthalten. Es wurde nichts gespeichert."},
    };
    // All cases start from the same seeded row, and it is never changed, because every save in the
    // loop must be refused.
    db->updateSettings(filledRow());
    const SettingsData before = stored();
    for (const LongCase& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsForm form = SettingsForm::fromRow(before);
        // A valid edit is made as well, to show that a refusal drops it too: nothing of the form
        // is saved.
        form.text(PersonalField::ogPosition) = s("geändert");
        c.edit(form);
        // The form names its problem itself, before any service call; saveForm must then throw and
        // leave the row equal to before.
        ASSERT_TRUE(form.problem().has_value());
        EXPECT_EQ(*form.problem(), s(c.message));
        EXPECT_THROW(service.saveForm(form), AppException);
        EXPECT_EQ(stored(), before);
    }

    // At the limits the texts are stored.
    SettingsForm form = SettingsForm::fromRow(before);
    // The limits are inclusive: exactly 10,000 and 2,000 characters are accepted.
    form.text(TemplateField::jugend) = QString(10000, QLatin1Char('j'));
    form.text(TemplateField::signature) = QString(2000, QLatin1Char('s'));
    // A template and the signature have several lines.
    form.text(TemplateField::senioren) = s("Hallo,\r\n\r\nviele Grüße");
    EXPECT_EQ(form.problem(), std::nullopt);
    service.saveForm(form);
    // The stored size is checked, showing the text at the limit was kept whole, not shortened.
    EXPECT_EQ(stored().jugendEmailTemplate->size(), 10000);
}

TEST_F(SettingsSave, MarkupIsStoredAsTheTextItIs)
{
    SettingsForm form = SettingsForm::fromRow(stored());
    // Markup and script-like text go through the save unchanged: no escaping or stripping on the
    // way to the database.
    form.text(PersonalField::ogName) = s("<b>OG</b> <img src=x onerror=alert(1)>");
    form.text(TemplateField::signature) = s("<a href=\"https://böse.example\">Klick</a> {{ogName}}");
    service.saveForm(form);
    EXPECT_EQ(stored().ogName, form.text(PersonalField::ogName));
    EXPECT_EQ(stored().emailSignature, form.text(TemplateField::signature));
}

// unknownPlaceholders takes the text and the kind of text, because the names it accepts depend on
// what fills that text.
TEST(UnknownPlaceholders, AreNamedByWhatTheTextIsFilledWith)
{
    using Kind = TemplateService::TemplateKind;
    struct PlaceholderCase {
        const char* text;
        Kind kind;
        QStringList unknown;
    };
    // Matching is exact and case-sensitive ({{FirstName}}), spaces inside the braces are not
    // trimmed, and a repeated unknown name is listed once, in order of appearance. A signature
    // accepts wahlbetrieb, myName and ogEmail but not firstName. {{{firstName}}} yields nothing,
    // {{}} and a lone brace are ignored, but {{ }} is reported.
    const std::vector<PlaceholderCase> cases{
        {"Hallo {{firstName}} {{lastName}}, {{signature}}", Kind::memberMessage, {}},
        {"Hallo {{Vorname}}", Kind::memberMessage, {s("{{Vorname}}")}},
        {"Hallo {{FirstName}} {{ firstName }}", Kind::memberMessage, {s("{{FirstName}}"), s("{{ firstName }}")}},
        // The signature's names stay in a message, and the jubilee years in a birthday one.
        {"{{ogName}} {{jubileeYears}}", Kind::memberMessage, {s("{{ogName}}"), s("{{jubileeYears}}")}},
        {"{{jubileeYears}} Jahre, {{signature}}", Kind::jubileeMessage, {}},
        {"{{memberId}} {{memberId}}", Kind::memberMessage, {s("{{memberId}}")}},
        {"{{wahlbetrieb}} {{myName}} {{ogEmail}}", Kind::signature, {}},
        {"{{firstName}}", Kind::signature, {s("{{firstName}}")}},
        {"{{{firstName}}} {{ }} {{}} {", Kind::memberMessage, {s("{{ }}")}},
        {"{{<b>x</b>}}", Kind::memberMessage, {s("{{<b>x</b>}}")}},
    };
    for (const PlaceholderCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TemplateService::unknownPlaceholders(s(c.text), c.kind), c.unknown);
    }

    // An unloaded form is enough here. Each line names the placeholder and the field's label, with
    // the template before the signature. The signature is checked as a signature, so {{ogName}}
    // passes there while {{firstName}} is reported; {{signature}} passes in the template.
    SettingsForm form;
    form.text(TemplateField::jugend) = s("Hi {{Vorname}}, {{signature}}");
    form.text(TemplateField::signature) = s("{{firstName}} {{ogName}}");
    EXPECT_EQ(form.unknownPlaceholderLines(),
              (QStringList{s("„{{Vorname}}“ in „Email Jugend“"), s("„{{firstName}}“ in „Signatur“")}));
}

TEST(SettingsValues, StoredTimesAndTypedYearsReadAsTheScreenShowsThem)
{
    struct TimeCase {
        const char* stored;
        const char* shown;
    };
    // The minute is padded ("7:5" becomes 07:05), a lone hour gets :00, a bad minute keeps the
    // hour ("21:x" becomes 21:00), and text with no usable hour, including the empty string, falls
    // back to 08:00.
    for (const TimeCase& c : {TimeCase{"07:05", "07:05"}, TimeCase{"7:5", "07:05"}, TimeCase{"9", "09:00"},
                              TimeCase{"abc", "08:00"}, TimeCase{"21:x", "21:00"}, TimeCase{"", "08:00"}}) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(NotificationTime::parse(s(c.stored)).text(), s(c.shown));
    }

    struct YearCase {
        const char* typed;
        int lowest;
        std::optional<int> before;
        std::optional<int> after;
    };
    // A typed year is taken if it is a number from lowest to 99; otherwise the previous value
    // stays (0 with lowest 1 keeps 5, 100 and -3 keep 5, x keeps 7). An empty field clears the
    // year to nullopt. 99 is accepted, so the upper bound is inclusive.
    const std::vector<YearCase> years{
        {"10", 1, std::nullopt, 10}, {"0", 1, 5, 5},       {"0", 0, 5, 0},         {"100", 1, 5, 5},
        {"100", 0, 5, 5},            {"", 1, 5, std::nullopt}, {"-3", 0, 5, 5},     {"x", 1, 7, 7},
        {"99", 1, std::nullopt, 99},
    };
    for (const YearCase& c : years) {
        SCOPED_TRACE(std::string(c.typed) + " from " + std::to_string(c.lowest));
        EXPECT_EQ(SettingsForm::typedYear(s(c.typed), c.lowest, c.before), c.after);
    }
}

TEST(SettingsValues, NotificationSummaryNamesTheOfferedModesThatAreOn)
{
    SettingsForm form;
    // A default form has nothing switched on.
    EXPECT_EQ(notificationSummary(form), s("Deaktiviert"));
    form.ogNotifications = true;
    form.ogNotificationTime = {7, 5};
    form.wbNotifications = true;
    // The WB time was never set, so its default of 08:00 is shown.
    EXPECT_EQ(notificationSummary(form), s("Aktiv: OG 07:05 · WB 08:00"));
    form.enabledModes = s("og_only");
    // With "og_only", WB is left out of the summary even though its switch is still on.
    EXPECT_EQ(notificationSummary(form), s("Aktiv: OG 07:05"));
    form.enabledModes = s("lf_only");
    form.wbNotifications = false;
    // With "lf_only", OG is not listed although its switch is on, and WB is now off, so nothing is
    // shown as active.
    EXPECT_EQ(notificationSummary(form), s("Deaktiviert"));
}
