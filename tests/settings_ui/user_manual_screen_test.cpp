// The user manual opens in both modes with every section closed, and the help dialogs
// open with their own texts.

#include "settings_ui_support.h"

#include "domain/providers/active_view_provider.h"
#include "domain/settings/user_manual.h"
#include "presentation/settings/help_dialogs.h"
#include "presentation/settings/user_manual_screen.h"

#include <QLabel>
#include <QPushButton>
#include "support/german_text.h"

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// The fixture adds nothing; it reuses the navigator, home page and fakes of SettingsUiTest.
class ManualUi : public SettingsUiTest {};

} // namespace

TEST_F(ManualUi, OpensInBothModesWithEverySectionClosed)
{
    struct ModeCase {
        DataMode mode;
        const char* title;
        // No colour is expected for the local group. Election units expect the accent colour.
        std::optional<QColor> bar;
        const char* committees;
    };
    for (const ModeCase& c : {ModeCase{DataMode::localGroup, "Benutzerhandbuch", std::nullopt, "Vorstand & Funktionsträger"},
                              ModeCase{DataMode::electionUnit, "WB Benutzerhandbuch", AppTheme::lfAccent,
                                       "Fraktionsmitglieder"}}) {
        SCOPED_TRACE(c.title);
        // The mode is set before the screen is created, so each pass builds its screen under its
        // own mode.
        container.set(activeViewProvider, c.mode);
        auto* screen = new UserManualScreen(container);
        navigator.push(screen);
        settle();
        EXPECT_EQ(screen->title(), s(c.title));
        EXPECT_EQ(screen->titleBarColor(), c.bar);
        // ASSERT ends the test on a wrong count instead of checking the wrong set of sections.
        ASSERT_EQ(screen->sections().size(), 23);
        for (SettingsSection* section : screen->sections())
            EXPECT_FALSE(section->isExpanded()) << section->title().toStdString();
        EXPECT_EQ(screen->versionLine(), s("Version 2.5.0"));

        // Several open at once, each with its text.
        SettingsSection* committees = screen->section(s(c.committees));
        ASSERT_NE(committees, nullptr);
        // Every section starts closed, so one toggle opens it. The second toggle checks that
        // opening one does not close another.
        committees->toggle();
        screen->section(s("Push-Benachrichtigungen"))->toggle();
        EXPECT_TRUE(committees->isExpanded());
        EXPECT_TRUE(screen->section(s("Push-Benachrichtigungen"))->isExpanded());
        // Looks up the mode's own manual entry by title and compares it with what the opened
        // section shows.
        for (const ManualSection& section : userManualSections(c.mode)) {
            if (section.title == s(c.committees)) {
                EXPECT_EQ(UserManualScreen::shownText(committees), section.text);
            }
        }
        // Popping returns to the home page, so the next mode starts from the same stack.
        navigator.pop();
        settle();
    }
}

TEST_F(ManualUi, HelpDialogsShowTheirOwnTexts)
{
    struct HelpCase {
        // Each helper takes the parent widget and opens its dialog modally; the fake answers it.
        void (*show)(QWidget*);
        const char* title;
        const char* note;
        int items;
    };
    const HelpCase cases[] = {
        {&showImportConfigInfo, "Import-Konfiguration", "Standard-Dateiformat: yyyymmdd_OGName_all.csv", 3},
        {&showSignatureHelp, "Signatur verwenden", "Die Werte werden aus den Ortsgruppen-Informationen oben übernommen.",
         5},
        {&showWhatsAppHelp, "WhatsApp Geburtstagsgruß", "Die Nachricht wird direkt in WhatsApp geöffnet.", 5},
        {&showOutdatedDataHelp, "Email für veraltete Daten",
         "Im Dashboard unter \"Veraltete Daten\" können Sie diese Mitglieder sehen.", 5},
        {&showDataVerificationHelp, "Anschreiben Datenabgleich",
         "Ideal für periodische Datenüberprüfungen oder Kontaktaufnahme.", 5},
        {&showFamilienrechtsschutzHelp, "Email Familienrechtsschutz",
         "Im Dashboard unter \"Familienrechtsschutz\" können Sie diese Mitglieder sehen.", 5},
        {&showJugendHelp, "Email Jugend",
         "Im Dashboard unter \"Jugend\" können Sie Mitglieder bis zu einem wählbaren Alter ansprechen.", 5},
        {&showSeniorenHelp, "Email Senioren",
         "Im Dashboard unter \"Senioren\" sehen Sie Mitglieder mit Beitragsgruppe Senior, Pensionär oder Rentner.", 5},
        {&showBeamteHelp, "Email Beamte", "Im Dashboard unter \"Beamte\" sehen Sie Mitglieder mit Beitragsgruppe Beamte.",
         5},
        {&showFrauenvertretungHelp, "Email Frauenvertretung",
         "Im Bereich \"Frauenvertretung\" sehen Sie weibliche Mitglieder; diverse Mitglieder lassen sich über einen "
         "Schalter zuschalten.",
         5},
    };
    for (const HelpCase& c : cases) {
        SCOPED_TRACE(c.title);
        QString note;
        // Start values that no real answer gives (-1 items, not closed) make a handler that never
        // ran show up as a failure.
        qsizetype items = -1;
        bool closed = false;
        // The handler runs inside c.show, while the references it captured are still alive. It
        // finds the parts by object name, clicks the confirm button, and returns the result the
        // click left.
        answerDialog([&](QDialog& dialog) {
            note = dialog.findChild<QLabel*>(QStringLiteral("helpNote"))->text();
            items = dialog.findChildren<QLabel*>(QStringLiteral("helpItem")).size();
            dialog.findChild<QPushButton*>(QStringLiteral("understoodButton"))->click();
            closed = dialog.result() == QDialog::Accepted;
            return dialog.result();
        });
        c.show(home);
        // The fake records each dialog's title, and the last one belongs to the dialog just shown.
        EXPECT_EQ(fakes.messageBoxes.dialogTitles.last(), s(c.title));
        EXPECT_EQ(note, s(c.note));
        EXPECT_EQ(items, c.items);
        EXPECT_TRUE(closed);
    }
    // Jugend and Beamte must give equal item lists, while the signature help must give a different
    // one.
    EXPECT_EQ(jugendHelp().items, beamteHelp().items) << "the template helps share their list";
    EXPECT_NE(signatureHelp().items, jugendHelp().items);
}
