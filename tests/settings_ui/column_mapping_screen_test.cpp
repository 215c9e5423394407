// The column mapping screen: a changed header and file-name ending reach the next
// import, the ending comes back as typed, the picker, the resets and the detection
// switch write at once, and what an import could not use is refused.

#include "import_ui/import_ui_support.h"
#include "settings_ui_support.h"

#include "data/database/tables/members_table.h"
#include "domain/providers/providers.h"
#include "domain/settings/filename_pattern.h"
#include "presentation/import/import_page.h"
#include "presentation/import/import_screen.h"
#include "presentation/import/providers/import_providers.h"
#include "presentation/settings/column_mapping_screen.h"
#include "support/keyboard.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include "support/german_text.h"

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// ImportUiTest provides the container, navigator, fakes, db, waitFor, settle and the import
// helpers used below.
class ColumnMappingUi : public ImportUiTest {
protected:
    // Pushes the screen and waits for its loading to finish, so callers see filled fields. If the
    // wait times out, the EXPECT reports it but the screen is still returned.
    ColumnMappingScreen* open(const QString& section)
    {
        auto* screen = new ColumnMappingScreen(container, section);
        navigator.push(screen);
        EXPECT_TRUE(waitFor([screen] { return !screen->isLoading(); }));
        return screen;
    }

    // "Save shown" means the save action is among the title bar's actions; the tests use this as
    // the sign of unsaved edits.
    static bool saveShown(ColumnMappingScreen* screen)
    {
        return screen->titleBarActions().contains(screen->saveAction());
    }

    // Returns false if the unsaved flag never clears, which is what happens when the save is
    // refused.
    bool save(ColumnMappingScreen* screen)
    {
        screen->saveAction()->trigger();
        return waitFor([screen] { return !screen->hasUnsavedChanges(); });
    }

    // Types a text into a field as the user does, replacing what it holds.
    static void retype(QLineEdit* field, const QString& text)
    {
        // Selects and deletes the old text, then types key by key, so the field reacts as it does
        // to a user rather than to a programmatic setText.
        field->selectAll();
        field->del();
        QTest::keyClicks(field, text);
    }

    ServiceTestUse<ColumnMappingService> mappings() { return testService(columnMappingServiceProvider); }
    SettingsData stored() { return db->getSettings(); }
    // Queues the answer for the next confirmation dialog. If title is given, it receives the
    // dialog's question.
    void answerConfirmation(bool accept, QString* title = nullptr)
    {
        tavrel::testing::answerConfirmation(fakes.messageBoxes, accept, title);
    }
};

} // namespace

TEST_F(ColumnMappingUi, AChangedHeaderAndEndingReachTheNextImport)
{
    ColumnMappingScreen* screen = open(s("stammdaten"));
    // A freshly opened screen has no unsaved edits.
    EXPECT_FALSE(saveShown(screen));
    QLineEdit* lastName = screen->headerField(s("stammdaten"), s("lastName"));
    ASSERT_NE(lastName, nullptr);
    EXPECT_EQ(lastName->text(), s("Nachname"));
    retype(lastName, s("Familienname"));
    EXPECT_TRUE(saveShown(screen));

    screen->panel(s("filename"))->setExpanded(true);
    retype(screen->suffixField(), s("_export"));
    // The preview is "yyyymmdd_OGName" plus the ending plus ".csv".
    EXPECT_EQ(screen->expectedFormatText(), s("yyyymmdd_OGName_export.csv"));
    ASSERT_TRUE(save(screen));
    EXPECT_FALSE(saveShown(screen));
    EXPECT_TRUE(notices().contains(s("Einstellungen gespeichert")));
    EXPECT_EQ(mappings()->getStammdatenMapping().value(s("lastName")), s("Familienname"));
    // The ending is stored as a whole pattern: eight digits, an underscore, the name group, then
    // "_export".
    EXPECT_EQ(mappings()->getFilenamePattern(), s("^(\\d{8})_(.+)_export$"));
    navigator.pop();

    // A file with the new header and the new ending imports without a question: a
    // column dialog now would be answered with "cancel" and the import would end.
    QByteArray bytes = fixtureBytes(s("20240131_Musterstadt_all.csv"));
    // The fixture's header is changed to the new name, and the file is written under the new
    // ending, so only the saved mapping lets it import.
    bytes.replace(";Nachname;", ";Familienname;");
    fakes.fileDialogs.answerWith(writeFile(s("20240131_Musterstadt_export.csv"), bytes));
    auto* import = new ImportScreen(container, s("stammdaten"));
    navigator.push(import);
    ASSERT_TRUE(waitFor([import] { return !import->isLoading(); }));
    import->chooseFileButton()->click();
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(importState().status, ImportStatus::success) << importState().message.value_or(QString()).toStdString();
    // No dialog titles were recorded, so neither a column question nor any other question was
    // asked.
    EXPECT_TRUE(fakes.messageBoxes.dialogTitles.isEmpty()) << fakes.messageBoxes.dialogTitles.join(", ").toStdString();
    const MemberData member =
        db->select(db->members).where(db->members.memberId.equals(s("1001"))).getSingle();
    EXPECT_EQ(member.lastName, s("Müller"));
    // "Musterstadt" comes from the name group of the file name "20240131_Musterstadt_export.csv".
    EXPECT_EQ(stored().ogName, s("Musterstadt")) << "the name came from the file name";
}

TEST_F(ColumnMappingUi, EndingsComeBackAsTyped)
{
    // The endings include the empty one, spaces, dots, brackets and a plus sign: each must be
    // stored as filenamePatternForSuffix builds it and shown again exactly as typed.
    for (const char* suffix : {"_stammdaten", "", "_v1.2 (neu)", "-[alt]+x"}) {
        SCOPED_TRACE(suffix);
        ColumnMappingScreen* screen = open(s("filename"));
        retype(screen->suffixField(), s(suffix));
        EXPECT_EQ(screen->expectedFormatText(), s("yyyymmdd_OGName") + s(suffix) + s(".csv"));
        ASSERT_TRUE(save(screen));
        EXPECT_EQ(mappings()->getFilenamePattern(), filenamePatternForSuffix(s(suffix)));
        navigator.pop();
        // Lets the popped screen finish before the next one opens.
        settle();

        screen = open(s("filename"));
        EXPECT_EQ(screen->suffixField()->text(), s(suffix));
        navigator.pop();
        settle();
    }
    // With no ending, the pattern stops after the name group.
    EXPECT_EQ(filenamePatternForSuffix(QString()), s("^(\\d{8})_(.+)$"));
}

TEST_F(ColumnMappingUi, AStoredPatternShowsItsEndingAndSavingLeavesItAlone)
{
    struct Case {
        const char* stored;
        const char* shown; // field, tagged line and the ending in "Erwartetes Format"
    };
    // What is shown is the part after the name group, including its underscore. An escaped dot is
    // shown as a plain dot, while regular-expression parts such as \d+ and (?:alt|neu) are shown
    // as written.
    const Case cases[] = {
        {"^(\\d{8})_(.+)_all$", "_all"},
        {"^(\\d{8})_(.+)_v1\\.2$", "_v1.2"},
        {"^(\\d{8})_(.+)_v\\d+$", "_v\\d+"},
        {"^(\\d{8})_(.+)_(?:alt|neu)$", "_(?:alt|neu)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        mappings()->saveFilenamePattern(s(c.stored));
        ColumnMappingScreen* screen = open(s("filename"));
        EXPECT_EQ(screen->suffixField()->text(), s(c.shown));
        auto* tag = screen->findChild<QLabel*>(QStringLiteral("suffixTag"));
        ASSERT_NE(tag, nullptr);
        EXPECT_EQ(tag->text(), s(c.shown));
        EXPECT_EQ(screen->expectedFormatText(), s("yyyymmdd_OGName") + s(c.shown) + s(".csv"));
        // Showing a stored pattern is not an edit, so save stays hidden.
        EXPECT_FALSE(saveShown(screen));

        // Saving an edit elsewhere writes the pattern back exactly as it was stored.
        screen->panel(s("stammdaten"))->setExpanded(true);
        retype(screen->headerField(s("stammdaten"), s("lastName")), s("Familienname"));
        ASSERT_TRUE(save(screen));
        // The pattern is written back exactly as it was stored, even though the shown ending
        // differs from it in the escaped-dot case.
        EXPECT_EQ(stored().csvFilenamePattern, std::optional<QString>(s(c.stored)));
        navigator.pop();
        settle();
    }
}

TEST_F(ColumnMappingUi, AStoredPatternThatCannotReadNamesIsShownAndRebuilt)
{
    // This pattern lacks a closing parenthesis, so it is not a valid regular expression.
    mappings()->saveFilenamePattern(s("^(\\d{8}_(.+)_all$"));
    ColumnMappingScreen* screen = open(s("filename"));
    auto* warning = screen->findChild<QLabel*>(QStringLiteral("patternWarningText"));
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(warning->text().contains(s("kein gültiger regulärer Ausdruck"))) << warning->text().toStdString();
    // The screen offers to save at once, and the ending "_all" is still recovered from the broken
    // text.
    EXPECT_TRUE(saveShown(screen));
    EXPECT_EQ(screen->suffixField()->text(), s("_all"));
    ASSERT_TRUE(save(screen));
    // Saving writes a pattern rebuilt from the ending, which is valid again.
    EXPECT_EQ(mappings()->getFilenamePattern(), s("^(\\d{8})_(.+)_all$"));
}

TEST_F(ColumnMappingUi, PanelsShowTheMappingTheServiceGives)
{
    // An unknown section name opens the screen with every panel closed.
    ColumnMappingScreen* screen = open(s("unbekannt"));
    for (const char* key : {"filename", "stammdaten", "bewegungen", "xlsx", "lf"})
        EXPECT_FALSE(screen->panel(s(key))->isExpanded()) << key;
    // The counts are the number of fields in each section's mapping: 25, 22, 25 and 23.
    EXPECT_EQ(screen->panel(s("stammdaten"))->subtitle(), s("25 Felder"));
    EXPECT_EQ(screen->panel(s("bewegungen"))->subtitle(), s("22 Felder"));
    EXPECT_EQ(screen->panel(s("xlsx"))->subtitle(), s("25 Felder"));
    EXPECT_EQ(screen->panel(s("lf"))->subtitle(), s("23 Felder"));
    screen->panel(s("xlsx"))->setExpanded(true);
    const QStringList labels = screen->rowLabels(s("xlsx"));
    // Required fields are marked with "* ".
    EXPECT_EQ(labels.mid(0, 4), (QStringList{s("* Mitglieds-ID"), s("* Nachname"), s("* Vorname"), s("Strasse")}));
    EXPECT_FALSE(labels.contains(s("Schwerbehindertenvertretung")));
    navigator.pop();

    // A stored mapping of three keys, one without a label (shown by its key, as text).
    ColumnMapping three;
    three.insert(s("memberId"), s("ID "));
    three.insert(s("lastName"), s("Name"));
    three.insert(s("<b>frei</b>"), s("Frei"));
    mappings()->saveBewegungenMapping(three);
    screen = open(s("bewegungen"));
    EXPECT_EQ(screen->panel(s("bewegungen"))->subtitle(), s("3 Felder"));
    EXPECT_EQ(screen->rowLabels(s("bewegungen")), (QStringList{s("* Mitglieds-ID"), s("* Nachname"), s("<b>frei</b>")}));
    EXPECT_EQ(screen->headerField(s("bewegungen"), s("memberId"))->text(), s("ID "));
}

TEST_F(ColumnMappingUi, ThePickerOffersTheLastFilesHeaders)
{
    ColumnMappingScreen* screen = open(s("stammdaten"));
    // No headers are saved yet, so the picker shows the empty text; rejecting it must leave the
    // field unchanged.
    fakes.messageBoxes.dialogHandlers.push_back([](QDialog& dialog) {
        auto* picker = dynamic_cast<HeaderPickerDialog*>(&dialog);
        EXPECT_NE(picker, nullptr);
        if (picker) {
            EXPECT_EQ(picker->emptyText(), s("Keine Spalten verfügbar.\nBitte zuerst eine Datei importieren."));
        }
        return int(QDialog::Rejected);
    });
    screen->pickHeader(s("stammdaten"), s("lastName"));
    EXPECT_FALSE(saveShown(screen)) << "a cancelled picker changes nothing";
    navigator.pop();

    // The saved headers become the picker's list; "Nachname" is the field's current header, hence
    // row 1 is selected.
    mappings()->saveLastStammdatenHeaders({s("iD"), s("Nachname"), s("Vorname"), s("Straße")});
    screen = open(s("stammdaten"));
    fakes.messageBoxes.dialogHandlers.push_back([](QDialog& dialog) {
        auto* picker = dynamic_cast<HeaderPickerDialog*>(&dialog);
        if (!picker)
            return int(QDialog::Rejected);
        EXPECT_EQ(picker->selectedRow(), 1) << "the row's header is marked";
        // The search ignores case: "NAME" matches "Nachname" and "Vorname" but not "iD" or
        // "Straße".
        QTest::keyClicks(picker->searchField(), QStringLiteral("NAME"));
        EXPECT_EQ(picker->shownHeaders(), (QStringList{s("Nachname"), s("Vorname")}));
        picker->searchField()->setText(s("xyz"));
        EXPECT_EQ(picker->emptyText(), s("Keine Übereinstimmung"));
        picker->searchField()->clear();
        // choose accepts the dialog; its result is returned so the screen applies the choice.
        picker->choose(s("Vorname"));
        return picker->result();
    });
    screen->pickHeader(s("stammdaten"), s("lastName"));
    EXPECT_EQ(screen->headerField(s("stammdaten"), s("lastName"))->text(), s("Vorname"));
    EXPECT_TRUE(saveShown(screen));
    // The choice reaches the draft only; nothing is saved yet.
    EXPECT_EQ(screen->draft().mappings.first().value(s("lastName")), s("Vorname"));
}

TEST_F(ColumnMappingUi, ThePickerWorksFromTheKeyboard)
{
    mappings()->saveLastStammdatenHeaders({s("iD"), s("Nachname"), s("Vorname"), s("Straße")});
    ColumnMappingScreen* screen = open(s("stammdaten"));
    bool openedInSearch = false;
    fakes.messageBoxes.dialogHandlers.push_back([&openedInSearch](QDialog& dialog) {
        EXPECT_TRUE(activate(&dialog));
        auto* picker = dynamic_cast<HeaderPickerDialog*>(&dialog);
        // The picker must open with the search field focused, so typing filters at once.
        openedInSearch = picker && QApplication::focusWidget() == picker->searchField();
        type(s("name"));
        press(Qt::Key_Down); // into the results: "Nachname"
        press(Qt::Key_Down); // "Vorname"
        press(Qt::Key_Return);
        return dialog.result();
    });
    screen->pickHeader(s("stammdaten"), s("lastName"));
    EXPECT_TRUE(openedInSearch);
    EXPECT_EQ(screen->headerField(s("stammdaten"), s("lastName"))->text(), s("Vorname"));
}

// The reset and the switch write without the save action, while a pending edit in another section
// stays pending.
TEST_F(ColumnMappingUi, ResetsAndTheDetectionSwitchWriteAtOnce)
{
    ColumnMapping changed = ColumnMappingService::defaultBewegungenMapping();
    changed.insert(s("memberId"), s("Nummer"));
    mappings()->saveBewegungenMapping(changed);
    ColumnMappingScreen* screen = open(s("stammdaten"));
    retype(screen->headerField(s("stammdaten"), s("firstName")), s("Rufname"));

    // Cancelled: nothing happens.
    answerConfirmation(false);
    // The declined reset leaves the stored "Nummer" in place.
    screen->resetMapping(s("bewegungen"));
    settle();
    EXPECT_EQ(mappings()->getBewegungenMapping().value(s("memberId")), s("Nummer"));

    QString question;
    answerConfirmation(true, &question);
    screen->resetMapping(s("bewegungen"));
    // The write may finish after resetMapping returns, so the test polls the database. Reset means
    // the stored mapping becomes unset.
    ASSERT_TRUE(waitFor([this] { return !db->getSettings().csvBewegungenMapping.has_value(); }));
    EXPECT_EQ(question, s("Auf Standard zurücksetzen?"));
    EXPECT_TRUE(waitFor([this] { return notices().contains(s("CSV Bewegungen auf Standard zurückgesetzt")); }));
    settle();
    // The other section's edit is still pending.
    EXPECT_TRUE(saveShown(screen));
    EXPECT_EQ(screen->draft().mappings.first().value(s("firstName")), s("Rufname"));
    // The stammdaten edit is in the draft only; the database still has the default "Vorname".
    EXPECT_EQ(mappings()->getStammdatenMapping().value(s("firstName")), s("Vorname"));

    screen->panel(s("filename"))->setExpanded(true);
    screen->autoDetectSwitch()->click();
    ASSERT_TRUE(waitFor([this] { return !mappings()->isAutoDetectFilenameEnabled(); }));
    // The screen hears of the finished write after the database has it.
    EXPECT_TRUE(waitFor([this] { return notices().contains(s("Manuelle Eingabe aktiviert")); }));
    settle();
    // With detection off, the screen rebuilds the panel: the suffix field is gone and a manual
    // input box takes its place.
    EXPECT_EQ(screen->suffixField(), nullptr);
    EXPECT_NE(screen->findChild<QFrame*>(QStringLiteral("manualInputBox")), nullptr);
    EXPECT_EQ(screen->panel(s("filename"))->subtitle(), s("Manuelle Eingabe beim Import"));
}

// A header with a NUL (pasted, since no key types one) would be shown cut, and the
// backup of the settings would not import: it is refused, nothing is stored.
TEST_F(ColumnMappingUi, AHeaderWithANulIsRefused)
{
    ColumnMappingScreen* screen = open(s("stammdaten"));
    QLineEdit* city = screen->headerField(s("stammdaten"), s("city"));
    // The NUL goes through the clipboard because key clicks cannot type one.
    QApplication::clipboard()->setText(s("Ort") + QChar(u'\0') + s("schaft"));
    city->selectAll();
    city->paste();
    const SettingsData before = stored();
    screen->saveAction()->trigger();
    settle();
    // The message names the field's label and section.
    EXPECT_EQ(currentNotice(), s("Fehler beim Speichern: Der Spaltenname für „Ort“ (CSV Stammdaten) darf kein "
                                 "Nullzeichen (NUL) enthalten. Es wurde nichts gespeichert."));
    EXPECT_EQ(stored(), before);
}

TEST_F(ColumnMappingUi, ARequiredFieldWithoutHeaderIsRefused)
{
    ColumnMappingScreen* screen = open(s("lf"));
    // A header made only of spaces counts as missing for the required ID, while the optional city
    // is emptied.
    retype(screen->headerField(s("lf"), s("memberId")), s("   "));
    retype(screen->headerField(s("lf"), s("city")), QString());
    const SettingsData before = stored();
    screen->saveAction()->trigger();
    settle();
    EXPECT_EQ(currentNotice(), s("Fehler beim Speichern: „Adressen-ID“ (WB XLSX Daten (Wahlbetrieb)) braucht einen "
                                 "Spaltennamen: ohne diese Spalte kann kein Mitglied importiert werden. Es wurde nichts "
                                 "gespeichert."));
    EXPECT_EQ(stored(), before);
    // A refused save keeps the edits pending.
    EXPECT_TRUE(saveShown(screen));

    // An optional field may be emptied.
    retype(screen->headerField(s("lf"), s("memberId")), s("Adressen_ID"));
    ASSERT_TRUE(save(screen));
    // The optional city is stored as empty text once the ID has a header.
    EXPECT_EQ(mappings()->getLfMapping().value(s("city")), QString());
}
