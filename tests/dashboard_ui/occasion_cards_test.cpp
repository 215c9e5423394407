// The birthday and jubilee cards: entries and their actions, the member-group filter,
// the month's birthdays, the period's jubilees and the jubilee settings sheet.

#include "core/data_mode.h"
#include "core/theme/app_theme.h"
#include "dashboard_ui_support.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/settings_table.h"
#include "domain/providers/active_view_provider.h"
#include "presentation/dashboard/birthday_card.h"
#include "presentation/dashboard/group_filter_button.h"
#include "presentation/dashboard/jubilee_card.h"
#include "presentation/dashboard/jubilee_settings_dialog.h"
#include "presentation/dashboard/member_entry.h"
#include "presentation/dashboard/occasion_list_dialog.h"
#include "presentation/dashboard/providers/dashboard_providers.h"
#include "presentation/member/member_card_screen.h"

#include <QCalendarWidget>
#include <QTest>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// Returns the tooltips of the actions an entry offers, in the order the entry shows them. Tests
// compare whole lists, so both the order and the count matter.
QStringList tooltips(MemberEntry* entry)
{
    return entry->actionTooltips();
}

// Fixture with three members of mode og. The expected texts below place the dashboard on 15 June
// 2026. On that day Anna and Bert have today's birthdays, and Bert's 40th membership year falls in
// the current month.
class OccasionCards : public DashboardUi {
protected:
    void SetUp() override
    {
        SettingsChanges settings;
        // The template nests: {{signature}} becomes the e-mail signature, and its own {{ogName}}
        // becomes "OG Nord". Anna's message therefore reads "Alles Gute, Anna! Eure OG Nord".
        settings.whatsappBirthdayTemplate = QStringLiteral("Alles Gute, {{firstName}}! {{signature}}");
        settings.emailSignature = QStringLiteral("Eure {{ogName}}");
        settings.ogName = QStringLiteral("OG Nord");
        writeSettings(settings);
        addMember(QStringLiteral("1"), QStringLiteral("Adler"), QStringLiteral("Anna"), QStringLiteral("og"),
                  [](MemberChanges& m) {
                      // A mobile number and an e-mail address give Anna the send-message and
                      // e-mail actions. Her sbv mark "1" makes her the only match of the sbv group
                      // filter.
                      m.birthDate = localDate(1990, 6, 15);
                      m.mobilePrivate = QStringLiteral("0170 111");
                      m.emailAih = QStringLiteral("anna@aih.de");
                      m.sbv = QStringLiteral("1");
                  });
        addMember(QStringLiteral("2"), QStringLiteral("Berg"), QStringLiteral("Bert"), QStringLiteral("og"),
                  [](MemberChanges& m) {
                      // Bert has only a landline, so he gets a call action but no send-message
                      // action. Born 1960 and entered 20.06.1986, he turns 66 in 2026 and marks 40
                      // years of membership.
                      m.birthDate = localDate(1960, 6, 15);
                      m.phonePrivate = QStringLiteral("030 222");
                      m.entryDate = localDate(1986, 6, 20);
                      m.activity = QStringLiteral("Lokführer");
                  });
        addMember(QStringLiteral("3"), QStringLiteral("Czech"), QStringLiteral("Carla"), QStringLiteral("og"),
                  [](MemberChanges& m) {
                      // Born on the 3rd, Carla is missing from today's birthdays but appears in
                      // the month's list. Having entered in January 2001, she reaches 25 years in
                      // 2026 and 24 in 2025.
                      m.birthDate = localDate(2000, 6, 3);
                      m.entryDate = localDate(2001, 1, 10);
                  });
        // Runs after the settings and members above are written, so the dashboard starts from
        // them.
        DashboardUi::SetUp();
    }

    // Fetched from the screen on every call rather than kept, because a test that settles after a
    // change must read the card shown at that moment.
    BirthdayCard* birthdays() const { return screen->birthdayCard(); }
    JubileeCard* jubilees() const { return screen->jubileeCard(); }
};

TEST_F(OccasionCards, BirthdayEntriesOfferTheActionsTheirDataAllow)
{
    ASSERT_NE(birthdays(), nullptr);
    const QList<MemberEntry*> entries = birthdays()->entries();
    // Carla's birthday is on the 3rd, so only two entries are listed. Their order is not relied
    // on, hence the lookup by first name.
    ASSERT_EQ(entries.size(), 2);
    MemberEntry* anna = entries[0]->member().firstName == QLatin1String("Anna") ? entries[0] : entries[1];
    MemberEntry* bert = anna == entries[0] ? entries[1] : entries[0];
    EXPECT_EQ(tooltips(anna), (QStringList{"Anrufen", "Nachricht senden", "Email senden", "Nachricht kopieren"}));
    EXPECT_EQ(tooltips(bert), (QStringList{"Anrufen", "Nachricht kopieren"}));
    // 2026 minus 1960 gives 66.
    EXPECT_EQ(bert->lines(), QStringList{QStringLiteral("wird 66 Jahre alt")});

    // The buttons are drawn by the entry: a click on one runs it.
    QTest::mouseClick(bert, Qt::LeftButton, Qt::NoModifier, bert->actionRect(0).center());
    // Bert's click launched the first URL. These two triggers add the e-mail link and then the
    // message link, so the launcher holds three URLs in that order.
    ASSERT_TRUE(anna->trigger(QStringLiteral("Email senden")));
    ASSERT_TRUE(anna->trigger(QStringLiteral("Nachricht senden")));
    ASSERT_EQ(fakes.urlLauncher.launched.size(), 3);
    // The space in "030 222" is dropped from the tel link.
    EXPECT_EQ(fakes.urlLauncher.launched[0], QStringLiteral("tel:030222"));
    EXPECT_EQ(fakes.urlLauncher.launched[1], QStringLiteral("mailto:anna@aih.de"));
    // The message link is percent-encoded, so it is decoded before the filled template is searched
    // for in it.
    EXPECT_TRUE(QUrl::fromPercentEncoding(fakes.urlLauncher.launched[2].toUtf8())
                    .contains(QStringLiteral("Alles Gute, Anna! Eure OG Nord")))
        << fakes.urlLauncher.launched[2].toStdString();

    ASSERT_TRUE(anna->trigger(QStringLiteral("Nachricht kopieren")));
    // Copying pushes no screen: the navigator stays at the dashboard's depth of 1.
    EXPECT_EQ(navigator->depth(), 1);
    EXPECT_EQ(fakes.clipboard.current, QStringLiteral("Alles Gute, Anna! Eure OG Nord"));
    EXPECT_TRUE(notices().contains(QStringLiteral("Nachricht in Zwischenablage kopiert")));

    // A click beside the buttons opens the member card.
    QTest::mouseClick(anna, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_NE(qobject_cast<MemberCardScreen*>(navigator->current()), nullptr);
}

TEST_F(OccasionCards, GroupFilterNarrowsTheListAndIsStored)
{
    GroupFilterButton* filter = birthdays()->filterButton();
    EXPECT_EQ(filter->toolTip(), QStringLiteral("Gruppe: Alle Mitglieder"));
    // Six groups are offered in mode og; the check in mode lf further down sees four.
    EXPECT_EQ(filter->entries().size(), 6);
    filter->choose(QStringLiteral("sbv"));
    settle();
    // Choosing a group rebuilds the card, so it is read again after settle. On failure, the
    // message prints which body is shown instead.
    ASSERT_NE(birthdays(), nullptr) << screen->bodyKind().toStdString();
    ASSERT_EQ(birthdays()->entries().size(), 1);
    EXPECT_EQ(birthdays()->entries()[0]->member().firstName, QStringLiteral("Anna"));
    // The choice is written to the settings row, not only held by the button.
    EXPECT_EQ(db->getSettings().birthdayFilter, QStringLiteral("sbv"));

    birthdays()->filterButton()->choose(QStringLiteral("jugend"));
    settle();
    ASSERT_NE(birthdays(), nullptr) << screen->bodyKind().toStdString();
    // With a group chosen, the empty text names that group in brackets.
    EXPECT_EQ(birthdays()->emptyText(), QStringLiteral("Keine Geburtstage heute (Jugend)"));

    // In mode "lf" the seniors group is not offered and reads as everyone.
    addMember(QStringLiteral("4"), QStringLiteral("Wolf"), QStringLiteral("Wera"), QStringLiteral("lf"));
    // The seniors group is chosen while still in mode og, and then the view switches. In mode lf
    // that stored choice reads as all members, and the empty text then names no group.
    birthdays()->filterButton()->choose(QStringLiteral("senioren"));
    ActiveViewNotifier(*container).setActiveView(DataMode::electionUnit);
    settle();
    ASSERT_NE(birthdays(), nullptr) << screen->bodyKind().toStdString();
    EXPECT_EQ(birthdays()->filterButton()->toolTip(), QStringLiteral("Gruppe: Alle Mitglieder"));
    EXPECT_EQ(birthdays()->filterButton()->entries().size(), 4);
    EXPECT_EQ(birthdays()->emptyText(), QStringLiteral("Keine Geburtstage heute"));
    // The jubilee card follows the switch to mode lf as well.
    EXPECT_EQ(jubilees()->emptyText(), QStringLiteral("Keine Jubilare diesen Monat"));
}

TEST_F(OccasionCards, MonthlyBirthdaysByDay)
{
    QString title;
    QStringList headings;
    int entries = 0;
    // Registered before the click below, so it answers the month's dialog. The values are copied
    // out inside the callback, before it returns Rejected.
    answerDialog([&](QDialog& dialog) {
        auto& list = dynamic_cast<OccasionListDialog&>(dialog);
        settle(); // the month's list loads while the dialog shows
        title = list.headingTitle();
        headings = list.groupHeadings();
        entries = dialog.findChildren<MemberEntry*>().size();
        return int(QDialog::Rejected);
    });
    birthdays()->calendarButton()->click();
    EXPECT_EQ(title, QStringLiteral("Geburtstage im Juni 2026"));
    // There is one heading per day with a birthday, in day order: Carla on the 3rd, then Anna and
    // Bert on the 15th, giving three entries.
    EXPECT_EQ(headings, (QStringList{QStringLiteral("03.06.2026"), QStringLiteral("15.06.2026")}));
    EXPECT_EQ(entries, 3);
    // A named group puts its label after "Geburtstage"; the month and year come from the date
    // passed in.
    EXPECT_EQ(BirthdayCard::monthlyTitle(QStringLiteral("jugend"), QDate(2026, 12, 24)),
              QStringLiteral("Geburtstage Jugend im Dezember 2026"));
}

TEST_F(OccasionCards, JubileeDialogFollowsItsSettingsDialog)
{
    // Only Bert's jubilee falls in June; Carla's 25th falls in January.
    ASSERT_EQ(jubilees()->entries().size(), 1);
    EXPECT_EQ(jubilees()->entries()[0]->member().firstName, QStringLiteral("Bert"));
    EXPECT_EQ(tooltips(jubilees()->entries()[0]), QStringList{QStringLiteral("Anrufen")});

    QStringList seen;
    answerDialog([&](QDialog& dialog) {
        auto& list = dynamic_cast<OccasionListDialog&>(dialog);
        settle();
        // Records the subtitle and month headings before and after the settings change. For 2026
        // this is Carla's 25th in January and Bert's 40th in June.
        seen << list.headingSubtitle() + QStringLiteral(": ") + list.groupHeadings().join(QLatin1Char(','));
        for (MemberEntry* entry : dialog.findChildren<MemberEntry*>())
            if (entry->member().firstName == QLatin1String("Bert"))
                seen << entry->lines().join(QLatin1Char('|'));
        // The settings sheet over the dialog: an extra year of 24 and the period of 2025.
        answerDialog([&](QDialog& sheetDialog) {
            auto& sheet = dynamic_cast<JubileeSettingsDialog&>(sheetDialog);
            // The chip of the year currently shown, 2026, is marked.
            EXPECT_TRUE(sheet.yearChip(2026)->property("highlighted").toBool());
            sheet.extraYearField()->setText(QStringLiteral("100"));
            // A value of 100 yields no extra year, while 24 below is taken.
            EXPECT_EQ(sheet.extraYear(), std::nullopt);
            sheet.extraYearField()->setText(QStringLiteral("24"));
            // "0" reads as 0, but the field is then cleared, and the final checks show that no
            // show-all year is stored.
            sheet.allFromField()->setText(QStringLiteral("0"));
            EXPECT_EQ(sheet.allFromYear(), 0);
            sheet.allFromField()->clear();
            // In 2025 only Carla is listed, with her 24th year matching the extra year 24. Bert's
            // 39th year is not listed.
            sheet.yearChip(2025)->click();
            sheet.applyButton()->click();
            return sheetDialog.result();
        });
        // The sheet is opened through the list dialog's own settings button, found by its tooltip.
        // The list reloads under the new settings before its headings are read again.
        for (QToolButton* button : dialog.findChildren<QToolButton*>())
            if (button->toolTip() == QLatin1String("Einstellungen"))
                button->click();
        settle();
        seen << list.headingSubtitle() + QStringLiteral(": ") + list.groupHeadings().join(QLatin1Char(','));
        return int(QDialog::Rejected);
    });
    jubilees()->calendarButton()->click();
    // Bert's entry lines are his activity, his years of membership, the jubilee date in 2026 and
    // his entry date.
    EXPECT_EQ(seen, (QStringList{"Jahr 2026: Januar,Juni", "Lokführer|40 Jahre Mitgliedschaft|Jubiläum am 20.06.2026|"
                                                    "Eintritt 20.06.1986",
                                 "Jahr 2025: Januar"}));
    EXPECT_EQ(db->getSettings().jubileeCustomYear, 24);
    EXPECT_EQ(db->getSettings().jubileeShowAllFromYear, std::nullopt);
}

TEST_F(OccasionCards, SettingsDialogDatesKeepTheirOrder)
{
    // Built on its own, without the jubilee dialog, so pickFrom and pickTo can be driven directly.
    JubileeSettingsDialog sheet(*container);
    answerDialog([](QDialog& dialog) {
        // The date dialog that pickFrom opens is answered with 1 June 2027.
        dialog.findChild<QCalendarWidget*>()->setSelectedDate(QDate(2027, 6, 1));
        return int(QDialog::Accepted);
    });
    sheet.pickFrom();
    EXPECT_EQ(sheet.fromDate(), QDate(2027, 6, 1));
    // The end date moves up to the new start, so the start stays on or before the end.
    EXPECT_EQ(sheet.toDate(), QDate(2027, 6, 1));
    answerDialog([](QDialog&) { return int(QDialog::Rejected); });
    // A rejected date dialog leaves the end date as it was.
    sheet.pickTo();
    EXPECT_EQ(sheet.toDate(), QDate(2027, 6, 1));
    // Both dates are written as day.month.year, joined by an en dash.
    EXPECT_EQ(JubileeCard::rangeSubtitle({QDate(2026, 3, 1), QDate(2026, 12, 31)}),
              QStringLiteral("01.03.2026 – 31.12.2026"));
}

} // namespace

// "Exportieren" closes the period's dialog and asks for the format; a closed format
// dialog ends it without a notice.
TEST_F(OccasionCards, JubileeDialogLeadsToTheExport)
{
    // Answers the jubilee period dialog by pressing its export button, and returns whatever result
    // that click set.
    answerDialog([](QDialog& dialog) {
        for (QToolButton* button : dialog.findChildren<QToolButton*>())
            if (button->toolTip() == QLatin1String("Exportieren"))
                button->click();
        return dialog.result();
    });
    QStringList formats;
    // Answers the format dialog that follows. Its rows are found by object name and read by
    // accessible name.
    answerDialog([&](QDialog& dialog) {
        for (QPushButton* row : dialog.findChildren<QPushButton*>(QStringLiteral("formatRow")))
            formats << row->accessibleName();
        return int(QDialog::Rejected);
    });
    jubilees()->calendarButton()->click();
    settle();
    EXPECT_EQ(formats, (QStringList{QStringLiteral("Excel (.xlsx)"), QStringLiteral("PDF (.pdf)"),
                                    QStringLiteral("Formblatt 21 (.pdf)")}));
    // value(1) yields an empty string when fewer than two titles were recorded, so a missing title
    // fails the comparison instead of reading out of range.
    EXPECT_EQ(fakes.messageBoxes.dialogTitles.value(1), QStringLiteral("Jubilare exportieren"));
    EXPECT_TRUE(notices().isEmpty());
}
