// The settings screen driven as an officer would: nothing written before it loaded, the
// sections and their values, "Speichern" with its checks, bad input, and a signature
// edited here that a birthday message then carries.

#include "settings_ui_support.h"

#include "core/clock.h"
#include "core/widgets/error_view.h"
#include "data/database/tables/members_table.h"
#include "domain/providers/active_view_provider.h"
#include "domain/providers/providers.h"
#include "presentation/dashboard/birthday_card.h"
#include "presentation/dashboard/dashboard_menu.h"
#include "presentation/dashboard/dashboard_screen.h"
#include "presentation/dashboard/member_entry.h"
#include "presentation/settings/column_mapping_screen.h"
#include "presentation/settings/member_card_config_screen.h"
#include "presentation/settings/template_editor.h"
#include "presentation/settings/user_manual_screen.h"
#include "core/widgets/choice_wheel.h"
#include "support/keyboard.h"
#include "support/markup_check.h"
#include "support/member_fixture.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QTextCursor>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include "support/german_text.h"

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// Fixture for the settings screen, with helpers that pick a template variable from its menu and
// trigger save, then wait for the write gate.
class SettingsScreenUi : public SettingsUiTest {
protected:
    // Picks a variable of an editor's menu by its label, as a click in the menu does.
    static bool chooseVariable(TemplateEditor* editor, const QString& label)
    {
        // Returns false when there is no editor or no variable button, so the caller's ASSERT_TRUE
        // fails instead of crashing.
        if (!editor || !editor->variableButton())
            return false;
        for (QAction* action : editor->variableButton()->menu()->actions())
            if (action->text() == label) {
                action->trigger();
                return true;
            }
        return false;
    }

    bool saveAndWait(SettingsScreen* screen)
    {
        // A disabled save action returns false at once rather than waiting on a write that never
        // starts.
        if (!screen->saveAction()->isEnabled())
            return false;
        screen->saveAction()->trigger();
        // This only waits until the write gate is idle, not for success, so the failed-write test
        // can also use it.
        return waitFor([screen] { return !screen->writeGate()->isBusy(); });
    }
};

} // namespace

TEST_F(SettingsScreenUi, NothingCanBeSavedWhileTheSettingsLoad)
{
    SettingsChanges row;
    row.emailSignature = s("Eure OG");
    row.defaultMessenger = s("signal");
    writeSettings(row);
    const SettingsData before = stored();
    // The stored row never arrives.
    container.overrideWith(settingsProvider, [](state::Ref&) { return state::AsyncValue<SettingsData>::loading(); });

    auto* screen = new SettingsScreen(container);
    navigator.push(screen);
    settle();
    EXPECT_FALSE(screen->isLoaded());
    EXPECT_FALSE(screen->saveAction()->isEnabled());
    EXPECT_TRUE(screen->sectionTitles().isEmpty()) << "no section to edit blanks in";
    // Both the direct slot and the action are tried, and the whole stored row must be unchanged.
    screen->saveSettings();
    screen->saveAction()->trigger();
    settle();
    EXPECT_EQ(stored(), before);
}

TEST_F(SettingsScreenUi, AFailedLoadOffersToTryAgain)
{
    // The provider fails with a message, which the screen's ErrorView is expected to show
    // verbatim.
    container.overrideWith(settingsProvider,
                           [](state::Ref&) { return state::AsyncValue<SettingsData>::failure(s("Datenbank gesperrt")); });
    auto* screen = new SettingsScreen(container);
    navigator.push(screen);
    settle();
    EXPECT_FALSE(screen->isLoaded());
    EXPECT_FALSE(screen->saveAction()->isEnabled());
    auto* error = screen->findChild<ErrorView*>(QStringLiteral("settingsLoadError"));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->message(), s("Datenbank gesperrt"));
}

TEST_F(SettingsScreenUi, SectionsFollowTheMode)
{
    struct ModeCase {
        DataMode mode;
        const char* title;
        std::optional<QColor> bar;
    };
    // Local group: plain title and no bar colour. Election unit: "WB" title and the lf accent bar.
    for (const ModeCase& c : {ModeCase{DataMode::localGroup, "Einstellungen", std::nullopt},
                              ModeCase{DataMode::electionUnit, "WB Einstellungen", AppTheme::lfAccent}}) {
        SCOPED_TRACE(c.title);
        container.set(activeViewProvider, c.mode);
        SettingsScreen* screen = openSettings();
        EXPECT_EQ(screen->title(), s(c.title));
        EXPECT_EQ(screen->titleBarColor(), c.bar);
        EXPECT_EQ(screen->sectionTitles(),
                  (QStringList{s("Persönliche Daten"), s("Kommunikation"), s("Jubilare Einstellungen"),
                               s("Geburtstags-Benachrichtigungen"), s("Vorlagen & Signatur"),
                               s("Konfiguration Sicherung"), s("Import-Konfiguration"), s("Mitgliederkarte anpassen"),
                               s("Werkseinstellungen"), s("App Information")}));
        // Every section starts collapsed.
        for (const QString& title : screen->sectionTitles()) {
            if (SettingsSection* section = screen->section(title)) {
                EXPECT_FALSE(section->isExpanded()) << title.toStdString();
            }
        }
        EXPECT_EQ(screen->section(s("App Information"))->subtitle(), s("Version 2.5.0"));
        EXPECT_EQ(screen->section(s("Geburtstags-Benachrichtigungen"))->subtitle(), s("Deaktiviert"));
        // The screen is popped before the next case, so each mode opens a fresh screen.
        navigator.pop();
        settle();
    }
}

TEST_F(SettingsScreenUi, SavingChecksTheGroupNameOnlyWhileItIsShown)
{
    SettingsChanges row;
    row.ogName = s("OG Nord");
    // The stored jubilee year belongs to another section and must survive a save from this one.
    row.jubileeCustomYear = qint64(10);
    writeSettings(row);
    SettingsScreen* screen = openSettings();
    SettingsSection* personal = screen->section(s("Persönliche Daten"));
    EXPECT_EQ(personal->subtitle(), s("OG Nord"));

    expand(screen, s("Persönliche Daten"));
    QLineEdit* name = screen->personalField(PersonalField::ogName);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), s("OG Nord"));
    name->clear();
    // An empty name makes the subtitle fall back to its placeholder text.
    EXPECT_EQ(personal->subtitle(), s("Name, Amt, Kontakt"));
    const SettingsData before = stored();
    screen->saveAction()->trigger();
    settle();
    // The empty name is refused with a message under the field, and nothing is written.
    EXPECT_EQ(screen->nameFieldMessage(), s("Bitte Ortsgruppen-Namen eingeben"));
    EXPECT_EQ(stored(), before);

    // Blanks pass, as typed; the other fields are written as the page holds them.
    QTest::keyClicks(name, QStringLiteral("  "));
    screen->personalField(PersonalField::ogPosition)->setText(s("Vorsitzende"));
    ASSERT_TRUE(saveAndWait(screen));
    EXPECT_EQ(screen->nameFieldMessage(), QString());
    // Two blanks passed the check and were stored as typed, not trimmed.
    EXPECT_EQ(stored().ogName, s("  "));
    EXPECT_EQ(stored().ogPosition, s("Vorsitzende"));
    EXPECT_EQ(stored().jubileeCustomYear, 10);
    EXPECT_TRUE(notices().contains(s("Einstellungen gespeichert")));

    // With the section closed the name is not checked.
    personal->setExpanded(false);
    screen->form().text(PersonalField::ogName).clear();
    ASSERT_TRUE(saveAndWait(screen));
    // With the section closed, an empty name is stored as an empty string, not as NULL.
    EXPECT_EQ(stored().ogName, std::optional<QString>(QString()));
}

TEST_F(SettingsScreenUi, JubileeYearsTakeOnlyWhatTheRulesAllow)
{
    SettingsScreen* screen = openSettings();
    QWidget* content = expand(screen, s("Jubilare Einstellungen"));
    ASSERT_NE(content, nullptr);
    QList<QLineEdit*> fields = content->findChildren<QLineEdit*>(QStringLiteral("yearField"));
    QList<QLabel*> statuses = content->findChildren<QLabel*>(QStringLiteral("yearStatus"));
    ASSERT_EQ(fields.size(), 2);
    ASSERT_EQ(statuses.size(), 2);
    SettingsSection* section = screen->section(s("Jubilare Einstellungen"));
    EXPECT_EQ(section->subtitle(), s("Standard: 25, 40, 50, ab 60 alle 5 Jahre"));

    // "0" counts as unset: the status reads not active, and the form value is none.
    QTest::keyClicks(fields[0], QStringLiteral("0"));
    EXPECT_EQ(statuses[0]->text(), s("Nicht aktiv"));
    EXPECT_EQ(screen->form().jubileeCustomYear, std::nullopt);
    fields[0]->setText(QStringLiteral("12"));
    EXPECT_EQ(statuses[0]->text(), s("Mitglieder mit 12 Jahren werden angezeigt"));
    EXPECT_EQ(section->subtitle(), s("Zusätzliche Einstellungen aktiv"));
    // "100" is not taken: the status still reports 12.
    fields[0]->setText(QStringLiteral("100"));
    EXPECT_EQ(statuses[0]->text(), s("Mitglieder mit 12 Jahren werden angezeigt"));
    fields[1]->setText(QStringLiteral("0"));
    // The second field accepts 0 and shows it as yearly from 0, a different rule from the first
    // field.
    EXPECT_EQ(statuses[1]->text(), s("Alle ab 0 Jahren (jährlich)"));

    // "Entfernen" unsets the value and empties the field.
    QList<QToolButton*> remove = content->findChildren<QToolButton*>(QStringLiteral("removeYearButton"));
    ASSERT_EQ(remove.size(), 2);
    remove[1]->click();
    EXPECT_EQ(screen->form().jubileeShowAllFromYear, std::nullopt);
    EXPECT_EQ(fields[1]->text(), QString());
    EXPECT_EQ(statuses[1]->text(), s("Nicht aktiv"));

    ASSERT_TRUE(saveAndWait(screen));
    EXPECT_EQ(stored().jubileeCustomYear, 12);
    EXPECT_EQ(stored().jubileeShowAllFromYear, std::nullopt);
}

TEST_F(SettingsScreenUi, AStoredMessengerNoOptionCarriesIsKeptUntilOneIsChosen)
{
    SettingsChanges row;
    // "threema" is stored but is not among the options. The drop-down shows its first option,
    // "SMS", yet saving keeps "threema".
    row.defaultMessenger = s("threema");
    writeSettings(row);
    SettingsScreen* screen = openSettings();
    ASSERT_TRUE(waitFor([screen] { return screen->hasProgramOptions(); }));
    QWidget* content = expand(screen, s("Kommunikation"));
    auto* messenger = content->findChild<QComboBox*>(QStringLiteral("messengerChoice"));
    ASSERT_NE(messenger, nullptr);
    EXPECT_EQ(messenger->currentText(), s("SMS")) << "the first option";
    ASSERT_TRUE(saveAndWait(screen));
    EXPECT_EQ(stored().defaultMessenger, s("threema"));

    // activated is emitted as a user's choice would be; it updates the subtitle and is written as
    // the key "telegram".
    Q_EMIT messenger->activated(messenger->findText(s("Telegram")));
    EXPECT_EQ(screen->section(s("Kommunikation"))->subtitle(), s("Messenger: Telegram · Email: System-Standard"));
    ASSERT_TRUE(saveAndWait(screen));
    EXPECT_EQ(stored().defaultMessenger, s("telegram"));
}

namespace {

// Turns the mouse wheel one notch down over the middle of `widget`, as the desktop's
// wheel does: Qt passes such a wheel on to the widget's parents when it does not take it.
void turnWheelDownOver(QWidget* widget)
{
    // The centre of the widget in its own coordinates, also mapped to global for the event.
    const QPointF middle = QRectF(widget->rect()).center();
    // One notch downward: a negative y delta of one standard step.
    QWheelEvent wheel(middle, widget->mapToGlobal(middle), QPoint(), QPoint(0, -QWheelEvent::DefaultDeltasPerStep),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // As QTest hands over its keys: sendEvent would make it a program's own event.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    // notify runs the event through the application's event filters before the widget.
    qApp->notify(widget, &wheel);
}

} // namespace

// The wheel over the drop-downs of the messenger and the mail program scrolls the page
// while they have no focus; once one has the focus, the wheel turns its value.
TEST_F(SettingsScreenUi, TheWheelScrollsThePagePastADropDownWithoutFocus)
{
    // Installs the application's wheel rule; the unique_ptr removes it when the test ends.
    const std::unique_ptr<QObject> wheelRule(wheelScrollsPastUnfocusedChoices(*qApp)); // as the program does
    // A low window, so the page has room to scroll.
    navigator.resize(800, 420);
    SettingsScreen* screen = openSettings();
    ASSERT_TRUE(waitFor([screen] { return screen->hasProgramOptions(); }));
    QWidget* content = expand(screen, s("Kommunikation"));
    ASSERT_TRUE(activate(&navigator));
    for (const char* name : {"messengerChoice", "emailAppChoice"}) {
        auto* choice = content->findChild<QComboBox*>(QString::fromLatin1(name));
        ASSERT_NE(choice, nullptr) << name;
        QScrollArea* page = nullptr;
        for (QWidget* w = choice; w && !page; w = w->parentWidget())
            page = qobject_cast<QScrollArea*>(w);
        ASSERT_NE(page, nullptr) << name;
        QScrollBar* bar = page->verticalScrollBar();
        // The drop-down near the top of the view, with the page to scroll below it.
        bar->setValue(choice->mapTo(page->widget(), QPoint()).y() - 40);
        const int scrolled = bar->value();
        // The page must be able to scroll further below this position, or the check on
        // bar->value() would prove nothing.
        ASSERT_LT(scrolled, bar->maximum()) << name;
        const int chosen = choice->currentIndex();
        // The focus is moved to the screen, so the drop-down starts without focus.
        screen->setFocus();

        turnWheelDownOver(choice);
        // Unfocused: the page scrolls, the choice keeps its index and the wheel does not give it
        // focus.
        EXPECT_GT(bar->value(), scrolled) << name << ": the page scrolls";
        EXPECT_EQ(choice->currentIndex(), chosen) << name << ": the choice stays";
        EXPECT_FALSE(choice->hasFocus()) << name;

        bar->setValue(scrolled);
        choice->setFocus();
        turnWheelDownOver(choice);
        // Focused: the wheel moves the choice one step down, and the page stays put.
        EXPECT_EQ(choice->currentIndex(), chosen + 1) << name << ": the focused drop-down turns";
        EXPECT_EQ(bar->value(), scrolled) << name;
    }
    EXPECT_EQ(screen->section(s("Kommunikation"))->subtitle(),
              s("Messenger: %1 · Email: %2")
                  .arg(content->findChild<QComboBox*>(s("messengerChoice"))->currentText(),
                       content->findChild<QComboBox*>(s("emailAppChoice"))->currentText()))
        << "a turned drop-down chooses";
}

TEST_F(SettingsScreenUi, TheElectionUnitEditsItsOwnGreetingWithItsOwnVariables)
{
    SettingsChanges row;
    row.whatsappBirthdayTemplate = s("OG-Gruß");
    writeSettings(row);
    struct ViewCase {
        DataMode mode;
        const char* greeting;
        QStringList signatureLabels;
        int memberVariables;
    };
    // The local-group signature labels. The election unit adds "Wahlbetrieb-Name" in front of
    // them.
    const QStringList ogSignature{s("OG-Name"), s("Amt"), s("OG-Handy"), s("OG-Email"), s("Website")};
    // The greeting offers 13 member variables in the local group and 16 in the election unit,
    // where "Briefanrede" is one of them.
    for (const ViewCase& c : {ViewCase{DataMode::localGroup, "WhatsApp Geburtstagsgruß", ogSignature, 13},
                              ViewCase{DataMode::electionUnit, "WhatsApp Geburtstagsgruß (WB)",
                                       QStringList{s("Wahlbetrieb-Name")} + ogSignature, 16}}) {
        SCOPED_TRACE(c.greeting);
        container.set(activeViewProvider, c.mode);
        SettingsScreen* screen = openSettings();
        expand(screen, s("Vorlagen & Signatur"));
        EXPECT_EQ(screen->templateEditor(s("Signatur"))->variableLabels(), c.signatureLabels);
        TemplateEditor* greeting = screen->templateEditor(s(c.greeting));
        ASSERT_NE(greeting, nullptr);
        EXPECT_EQ(greeting->variableLabels().size(), c.memberVariables);
        EXPECT_EQ(greeting->variableLabels().contains(s("Briefanrede")), c.mode.isElectionUnit());
        // Only the og greeting column is stored, so the election unit's editor starts empty.
        EXPECT_EQ(greeting->text(), c.mode.isElectionUnit() ? QString() : s("OG-Gruß"));
        navigator.pop();
        settle();
    }

    // The election unit's greeting goes to its own column.
    SettingsScreen* screen = openSettings();
    expand(screen, s("Vorlagen & Signatur"));
    // The active view is still the election unit from the last case, which is why its WB editor
    // exists here.
    screen->templateEditor(s("WhatsApp Geburtstagsgruß (WB)"))->field()->setPlainText(s("WB-Gruß"));
    ASSERT_TRUE(saveAndWait(screen));
    EXPECT_EQ(stored().whatsappBirthdayTemplateWb, s("WB-Gruß"));
    EXPECT_EQ(stored().whatsappBirthdayTemplate, s("OG-Gruß"));
}

TEST_F(SettingsScreenUi, BadTextsAreRefusedOrNamedAndFailuresAreShown)
{
    SettingsChanges row;
    row.emailSignature = s("Eure OG");
    writeSettings(row);
    SettingsScreen* screen = openSettings();
    expand(screen, s("Vorlagen & Signatur"));
    TemplateEditor* signature = screen->templateEditor(s("Signatur"));

    // A megabyte pasted is not taken: the window would freeze over it and no message
    // could carry it.
    signature->field()->moveCursor(QTextCursor::End);
    // With the cursor at the end of "Eure OG" (7 characters), pasting 1,048,576 characters would
    // give 1,048,583, the number the notice names.
    QGuiApplication::clipboard()->setText(QString(1024 * 1024, QLatin1Char('x')));
    signature->field()->paste();
    EXPECT_EQ(signature->text(), s("Eure OG"));
    EXPECT_EQ(currentNotice(), s("Nicht eingefügt: Die Signatur hätte damit 1.048.583 Zeichen, erlaubt sind "
                                 "höchstens 2.000."));
    // Dismissed, so the next currentNotice is the one from the save.
    NoticeHost::existingFor(screen)->dismissCurrent();

    // Over-long all the same (typed): refused with the reason, nothing stored, the page
    // keeps the text.
    signature->field()->setPlainText(QString(2001, QLatin1Char('x')));
    // 2001 characters, one over the 2000 limit.
    screen->saveAction()->trigger();
    settle();
    EXPECT_EQ(currentNotice(), s("Die Signatur ist zu lang: 2.001 Zeichen, erlaubt sind höchstens 2.000. Es wurde "
                                 "nichts gespeichert."));
    EXPECT_EQ(stored().emailSignature, s("Eure OG"));
    EXPECT_EQ(signature->text().size(), 2001);

    // Unknown placeholders are stored as written, and the page says they stay.
    signature->field()->setPlainText(s("<b>Eure</b> {{ogname}}"));
    // Markup and an unknown placeholder are stored verbatim. The notice names the placeholder and
    // the editor it is in.
    ASSERT_TRUE(saveAndWait(screen));
    EXPECT_EQ(stored().emailSignature, s("<b>Eure</b> {{ogname}}"));
    EXPECT_TRUE(notices().contains(s("Hinweis: Diese Platzhalter werden nicht ersetzt und bleiben so in der Nachricht "
                                     "stehen: „{{ogname}}“ in „Signatur“")))
        << notices().join(QLatin1Char('|')).toStdString();

    // A write the database refuses is reported and leaves the page as it was.
    db->customStatement(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON settings "
                                       "BEGIN SELECT RAISE(ABORT, 'Datenträger voll'); END"));
    signature->field()->setPlainText(s("Neu"));
    ASSERT_TRUE(saveAndWait(screen));
    EXPECT_TRUE(notices().last().startsWith(s("Fehler beim Speichern: "))) << notices().last().toStdString();
    // After the failed write the page keeps "Neu", and save stays enabled for another try.
    EXPECT_EQ(signature->text(), s("Neu"));
    EXPECT_TRUE(screen->saveAction()->isEnabled());
}

TEST_F(SettingsScreenUi, EntriesOpenTheirPagesAndHelps)
{
    SettingsScreen* screen = openSettings();

    ASSERT_NE(screen->entry(s("Mitgliederkarte anpassen")), nullptr);
    // Return on this entry opens the card configuration. A click opens the CSV mapping and Space
    // opens the manual.
    QTest::keyClick(screen->entry(s("Mitgliederkarte anpassen")), Qt::Key_Return);
    EXPECT_NE(qobject_cast<MemberCardConfigScreen*>(navigator.current()), nullptr);
    navigator.pop();

    expand(screen, s("Import-Konfiguration"));
    QTest::mouseClick(screen->entry(s("CSV Bewegungen")), Qt::LeftButton);
    auto* mapping = qobject_cast<ColumnMappingScreen*>(navigator.current());
    ASSERT_NE(mapping, nullptr);
    ASSERT_TRUE(waitFor([mapping] { return !mapping->isLoading(); }));
    // The mapping screen opens with the panel of the chosen entry expanded and the other
    // collapsed.
    EXPECT_TRUE(mapping->panel(s("bewegungen"))->isExpanded());
    EXPECT_FALSE(mapping->panel(s("stammdaten"))->isExpanded());
    navigator.pop();

    expand(screen, s("App Information"));
    QTest::keyClick(screen->entry(s("Benutzerhandbuch")), Qt::Key_Space);
    EXPECT_NE(qobject_cast<UserManualScreen*>(navigator.current()), nullptr);
    navigator.pop();

    // The help of the import section and of a template block.
    screen->section(s("Import-Konfiguration"))->findChild<QToolButton*>(QStringLiteral("importHelpButton"))->click();
    expand(screen, s("Vorlagen & Signatur"));
    for (QToolButton* help : screen->section(s("Vorlagen & Signatur"))->content()->findChildren<QToolButton*>(
             QStringLiteral("templateHelpButton")))
        if (help->toolTip() == s("Signatur-Hilfe"))
            help->click();
    // dialogTitles records each help dialog in order: the import help, then the signature help.
    EXPECT_EQ(fakes.messageBoxes.dialogTitles, (QStringList{s("Import-Konfiguration"), s("Signatur verwenden")}));
}

TEST_F(SettingsScreenUi, ASignatureEditedHereReachesTheBirthdayMessage)
{
    // The clock and the birth date share 15 June, so Anna appears on the dashboard's birthday
    // card.
    FixedClock clock{QDateTime(QDate(2026, 6, 15), QTime(10, 0))};
    ScopedClockOverride clockOverride{clock};
    SettingsChanges row;
    row.ogName = s("OG Nord");
    row.whatsappBirthdayTemplate = s("Alles Gute, {{firstName}}! {{signature}}");
    writeSettings(row);
    MemberChanges anna = memberRow(s("1"), s("Adler"), s("Anna"));
    anna.birthDate = localDate(1990, 6, 15);
    anna.mobilePrivate = s("0170 111");
    db->insert(db->members, anna);

    auto* dashboard = new DashboardScreen(container);
    navigator.push(dashboard);
    settle();
    dashboard->openMenu();
    // Settings is opened from the dashboard menu, so popping it returns to the dashboard.
    ASSERT_TRUE(dashboard->menu()->activate(s("Einstellungen")));
    auto* screen = qobject_cast<SettingsScreen*>(navigator.current());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitFor([screen] { return screen->isLoaded(); }));

    expand(screen, s("Vorlagen & Signatur"));
    TemplateEditor* signature = screen->templateEditor(s("Signatur"));
    ASSERT_NE(signature, nullptr);
    signature->field()->setFocus();
    QTest::keyClicks(signature->field(), QStringLiteral("Herzlich, "));
    // Picking "OG-Name" inserts {{ogName}} at the cursor after the typed text.
    ASSERT_TRUE(chooseVariable(signature, s("OG-Name")));
    EXPECT_EQ(signature->text(), s("Herzlich, {{ogName}}"));
    ASSERT_TRUE(saveAndWait(screen));
    EXPECT_EQ(stored().emailSignature, s("Herzlich, {{ogName}}"));

    navigator.pop();
    // The wait lets the settings provider hold a value again after the save, before the card is
    // used.
    ASSERT_TRUE(waitFor([this] { return container.read(settingsProvider).hasValue(); }));
    ASSERT_NE(dashboard->birthdayCard(), nullptr);
    const QList<MemberEntry*> entries = dashboard->birthdayCard()->entries();
    ASSERT_EQ(entries.size(), 1);
    ASSERT_TRUE(entries.first()->trigger(s("Nachricht kopieren")));
    // firstName becomes Anna, and signature becomes the saved signature with {{ogName}} resolved
    // to "OG Nord".
    EXPECT_EQ(fakes.clipboard.current, s("Alles Gute, Anna! Herzlich, OG Nord"));
}

TEST_F(SettingsScreenUi, MarkupFromTheDatabaseIsShownAsText)
{
    const QString markup = s("<b style=\"color:red\">Achtung</b><img src=\"/etc/hosts\">");
    SettingsChanges row;
    row.ogName = markup;
    row.emailSignature = markup;
    row.jubileeMessageTemplate = markup;
    row.csvStammdatenMapping = s("{\"memberId\":\"<i>iD</i>\",\"<a href=x>k</a>\":\"<b>x</b>\"}");
    writeSettings(row);
    // An own field whose name and import column are the same markup.
    testService(customFieldServiceProvider)->createFieldDefinition(markup, s("text"), markup, s("both"));

    SettingsScreen* screen = openSettings();
    // Every section is expanded, so all content widgets exist when markup rendering is checked.
    for (const QString& title : screen->sectionTitles())
        if (SettingsSection* section = screen->section(title))
            section->setExpanded(true);
    settle();
    EXPECT_EQ(screen->section(s("Persönliche Daten"))->subtitle(), markup);
    // An empty list means no widget rendered the markup; the subtitle holds it as plain text.
    EXPECT_EQ(markupRenderedBy(screen), QStringList());

    auto* mapping = new ColumnMappingScreen(container, s("stammdaten"));
    navigator.push(mapping);
    ASSERT_TRUE(waitFor([mapping] { return !mapping->isLoading(); }));
    // The known key memberId gets its label. The unknown key is shown as its raw markup, and the
    // mapped values do not appear.
    EXPECT_EQ(mapping->rowLabels(s("stammdaten")), (QStringList{s("* Mitglieds-ID"), s("<a href=x>k</a>")}));
    EXPECT_EQ(markupRenderedBy(mapping), QStringList());

    auto* card = new MemberCardConfigScreen(container);
    navigator.push(card);
    ASSERT_TRUE(waitFor([card] { return card->customFieldNames() == QStringList{s("<b style=\"color:red\">Achtung</b><img src=\"/etc/hosts\">")}; }));
    // Tab index 1 holds the own fields, where the markup name is drawn.
    card->tabs()->setCurrentIndex(1);
    EXPECT_EQ(markupRenderedBy(card), QStringList());
}
