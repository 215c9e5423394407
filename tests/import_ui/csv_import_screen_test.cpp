// The semicolon-separated import page driven as a user would: the master-data road
// from the file choice to the dashboard's count, manual input, the column dialog,
// failures and the shared outcome.

#include "core/window_thread.h"
#include "data/database/tables/import_records_table.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/movements_table.h"
#include "import_ui_support.h"

#include "core/data_mode.h"
#include "core/widgets/date_picker.h"
#include "domain/settings/filename_pattern.h"
#include "presentation/dashboard/providers/dashboard_providers.h"
#include "presentation/import/column_resolution_dialog.h"
#include "presentation/import/import_screen.h"
#include "support/keyboard.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include <optional>

using namespace tavrel;

namespace {

// Fixture helpers on top of ImportUiTest. They open an import page on the navigator, switch
// file-name detection, build a master-data file whose last-name column must be assigned by hand,
// count import records and queue an answer for the next column dialog.
class CsvImportScreenUi : public tavrel::testing::ImportUiTest {
protected:
    // Builds the page for the given type and pushes it onto the navigator. It then waits until the
    // page stops loading, so the manual card, hint and buttons are in place before a test reads
    // them. A failed wait is only recorded, and the screen is still returned.
    ImportScreen* open(const QString& type)
    {
        auto* screen = new ImportScreen(container, type);
        navigator.push(screen);
        EXPECT_TRUE(waitFor([screen] { return !screen->isLoading(); }));
        return screen;
    }

    void setAutoDetect(bool on)
    {
        // The scope lets test code call the service directly. With detection off, the master-data
        // page shows the manual OG-name and date card instead of taking them from the file name.
        const window_thread::TestCodeScope testCode;
        container.read(columnMappingServiceProvider)->setAutoDetectFilename(on);
    }

    // The master-data fixture with the last-name column renamed, so that a required
    // column has to be assigned in the dialog.
    QString renamedColumnFile(const QString& name)
    {
        // Every test that uses this helper starts from the same master-data fixture, so the only
        // difference from a plain import is the renamed header.
        QFile source(fixture(QStringLiteral("20240131_Musterstadt_all.csv")));
        EXPECT_TRUE(source.open(QIODevice::ReadOnly));
        QByteArray bytes = source.readAll();
        // Replaces every ";Nachname;" in the bytes. The match needs a separator on both sides, so
        // it only hits a column that is neither first nor last; if nothing matches, the bytes stay
        // as they were and no column dialog would be needed.
        bytes.replace(";Nachname;", ";Name;");
        // The caller picks the file name, so it decides whether the name passes the file-name
        // pattern independently of the renamed column.
        return writeFile(name, bytes);
    }

    // Counts rows in the import records table. A refused or cancelled import must leave this at
    // zero.
    qint64 importRecordCount() { return db->select(db->importRecords).count(); }

    // The next column dialog goes on without the optional columns the file lacks.
    void importWithoutMissingColumns()
    {
        // Queues a handler for the next dialog shown. Any other dialog is rejected. A column
        // dialog gets its import button clicked, and the handler returns the result that click set
        // rather than a fixed Accepted, so a disabled button would surface as a non-accepted
        // result.
        fakes.messageBoxes.dialogHandlers.push_back([](QDialog& dialog) {
            auto* columns = dynamic_cast<ColumnResolutionDialog*>(&dialog);
            if (!columns)
                return int(QDialog::Rejected);
            columns->importButton()->click();
            return columns->result();
        });
    }
};

} // namespace

TEST_F(CsvImportScreenUi, MasterDataRoadFromFileToDashboardCount)
{
    // Read before any import, so the later value of 4 shows that the dashboard count was refreshed
    // by the import.
    EXPECT_EQ(valueOf(memberCountProvider), 0);
    ImportScreen* screen = open(QStringLiteral("stammdaten"));
    EXPECT_EQ(screen->title(), QStringLiteral("Stammdaten importieren"));
    // With detection left on, the page has no manual card. The group name and date then come from
    // the file name, here "Musterstadt".
    EXPECT_EQ(screen->manualCard(), nullptr);

    // The name still fits the default pattern, so the renamed last-name column is the only
    // obstacle the dialog must resolve.
    fakes.fileDialogs.answerWith(renamedColumnFile(QStringLiteral("20240131_Musterstadt_all.csv")));
    QStringList rowsShown;
    bool importEnabledAtFirst = true;
    // Records what the dialog showed before acting: its row order, and whether Import was enabled
    // with lastName still unassigned. It then assigns the renamed "Name" column and clicks Import.
    fakes.messageBoxes.dialogHandlers.push_back([&](QDialog& dialog) {
        auto* resolution = dynamic_cast<ColumnResolutionDialog*>(&dialog);
        if (!resolution)
            return int(QDialog::Rejected);
        rowsShown = resolution->rowOrder();
        importEnabledAtFirst = resolution->importButton()->isEnabled();
        QComboBox* combo = resolution->comboFor(QStringLiteral("lastName"));
        combo->setCurrentIndex(combo->findText(QStringLiteral("Name")));
        resolution->importButton()->click();
        return resolution->result();
    });
    // Starts the import. The check right after holds if either the page is busy or the shared
    // state has already left idle.
    screen->chooseFileButton()->click();
    // The form is gone at once: a second click cannot start a second import.
    EXPECT_TRUE(screen->isBusy() || importState().status != ImportStatus::idle);
    // A second start while the first import runs. The file dialog is still asked only once, so
    // this call is refused instead of opening a second dialog.
    screen->pickAndImportFile();
    EXPECT_EQ(fakes.fileDialogs.requests.size(), 1);

    ASSERT_TRUE(waitForOutcome());
    ASSERT_TRUE(waitFor([screen] { return !screen->isBusy(); }));
    // The file dialog offered a single filter limited to the csv extension.
    EXPECT_EQ(fakes.fileDialogs.requests.first().filters.first().extensions, QStringList{QStringLiteral("csv")});
    // The dialog listed only the one unresolved required column, and it kept Import disabled until
    // that column was chosen.
    EXPECT_EQ(rowsShown, QStringList{QStringLiteral("lastName")});
    EXPECT_FALSE(importEnabledAtFirst);

    EXPECT_EQ(importState().status, ImportStatus::success) << importState().message.value_or(QString()).toStdString();
    EXPECT_EQ(cardText(screen, "outcomeTitle"), QStringLiteral("Import erfolgreich!"));
    EXPECT_EQ(cardText(screen, "outcomeName"), QStringLiteral("Ortsgruppe: Musterstadt"));
    // All four data rows of the fixture arrive. This matches the member count below.
    EXPECT_EQ(cardText(screen, "outcomeCount"), QStringLiteral("4 Datensätze importiert"));
    EXPECT_TRUE(screen->formArea()->isHidden());
    EXPECT_EQ(memberCount(DataMode::localGroup), 4);
    // The last name came through the column chosen in the dialog.
    EXPECT_EQ(db->select(db->members).where(db->members.memberId.equals(QStringLiteral("1002"))).getSingle().lastName,
              QStringLiteral("Schmidt"));
    // The provider fills in asynchronously, so the test waits until it has a value before
    // comparing it.
    ASSERT_TRUE(waitFor([this] { return container.read(memberCountProvider).hasValue(); }));
    EXPECT_EQ(container.read(memberCountProvider).value(), 4);

    // On to the movements in the same place of the stack, then back to the start.
    ASSERT_NE(screen->outcomeButton(QStringLiteral("Jetzt Bewegungen importieren")), nullptr);
    // The movements page replaces the master-data page rather than stacking on it, so the depth
    // stays 2: home plus the current page.
    screen->outcomeButton(QStringLiteral("Jetzt Bewegungen importieren"))->click();
    settle();
    EXPECT_EQ(navigator.depth(), 2);
    auto* movements = qobject_cast<ImportScreen*>(navigator.current());
    ASSERT_NE(movements, nullptr);
    EXPECT_EQ(movements->importType(), QStringLiteral("bewegungen"));
    ASSERT_TRUE(waitFor([movements] { return !movements->isLoading(); }));
    // Opening the next page resets the shared state to idle, and its form is visible again.
    EXPECT_EQ(importState().status, ImportStatus::idle);
    EXPECT_FALSE(movements->formArea()->isHidden());
    EXPECT_EQ(movements->manualCard(), nullptr);

    // Latin-1 encoded movements fixture with three rows. Success shows that this encoding is read.
    fakes.fileDialogs.answerWith(fixture(QStringLiteral("bewegungen_latin1.csv")));
    movements->chooseFileButton()->click();
    ASSERT_TRUE(waitForOutcome());
    ASSERT_TRUE(waitFor([movements] { return !movements->isBusy(); }));
    EXPECT_EQ(importState().status, ImportStatus::success) << importState().message.value_or(QString()).toStdString();
    // Movement imports carry no group name, so the name line stays empty.
    EXPECT_EQ(cardText(movements, "outcomeName"), QString());
    EXPECT_EQ(cardText(movements, "outcomeCount"), QStringLiteral("3 Datensätze importiert"));
    // The movements outcome offers the way back to master data, but "Fertig" is used to finish. It
    // returns to home and resets the state.
    ASSERT_NE(movements->outcomeButton(QStringLiteral("Jetzt Stammdaten importieren")), nullptr);
    movements->outcomeButton(QStringLiteral("Fertig"))->click();
    settle();
    EXPECT_EQ(navigator.current(), home);
    EXPECT_EQ(importState().status, ImportStatus::idle);
}

// Return in the OG name goes on to the data date, as Tab does, instead of leaving the
// focus nowhere.
TEST_F(CsvImportScreenUi, ReturnInTheOgNameGoesOnToTheDate)
{
    // Detection off makes the OG-name field and the date field appear.
    setAutoDetect(false);
    ImportScreen* screen = open(QStringLiteral("stammdaten"));
    // The window must be active for the key press and focus change to take effect.
    ASSERT_TRUE(tavrel::testing::activate(&navigator));
    screen->ogNameField()->setFocus();
    tavrel::testing::press(Qt::Key_Return);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    // The date field is a compound widget, so focus landing on any of its children counts.
    EXPECT_TRUE(screen->dateField()->isAncestorOf(focused)) << focused->objectName().toStdString();
}

TEST_F(CsvImportScreenUi, ManualNameAndDateWhenDetectionIsOff)
{
    // Detection off is why "mitglieder.csv" succeeds here although its name does not fit the
    // pattern: the name and date come from the card instead.
    setAutoDetect(false);
    ImportScreen* screen = open(QStringLiteral("stammdaten"));
    ASSERT_NE(screen->manualCard(), nullptr);
    const QString path = writeFile(QStringLiteral("mitglieder.csv"),
                                   QByteArray("iD;Nachname;Vorname\n1;Alt;Anna\n2;Berg;Bert\n"));

    // A name of blanks only counts as empty. The notice appears and no file dialog is opened.
    screen->ogNameField()->setText(QStringLiteral("   "));
    screen->chooseFileButton()->click();
    EXPECT_EQ(currentNotice(), QStringLiteral("Bitte geben Sie einen OG-Namen ein"));
    EXPECT_TRUE(fakes.fileDialogs.requests.isEmpty());
    // The name becomes the group's name of the settings and keeps to their rule.
    screen->ogNameField()->setText(QStringLiteral("OG Muster\nstadt"));
    screen->chooseFileButton()->click();
    EXPECT_TRUE(notices().contains(QStringLiteral("Der Ortsgruppen-Name darf keinen Zeilenumbruch enthalten.")));
    EXPECT_TRUE(fakes.fileDialogs.requests.isEmpty());

    // The date picker replaces the data date; a name with blanks is taken trimmed.
    fakes.messageBoxes.dialogHandlers.push_back([](QDialog& dialog) {
        auto* picker = dynamic_cast<DatePicker*>(&dialog);
        if (!picker)
            return int(QDialog::Rejected);
        // Selects 15 March 2024 and reports Accepted. The date field then shows it as
        // "15.03.2024".
        picker->calendar()->setSelectedDate(QDate(2024, 3, 15));
        return int(QDialog::Accepted);
    });
    screen->dateField()->button()->click();
    EXPECT_EQ(screen->dateField()->editor()->text(), QStringLiteral("15.03.2024"));
    // The padded name is later stored as "Musterstadt", both on the card and in the import record.
    screen->ogNameField()->setText(QStringLiteral("  Musterstadt  "));
    fakes.fileDialogs.answerWith(path);
    // Optional columns are missing: the dialog opens with "Importieren" enabled.
    fakes.messageBoxes.dialogHandlers.push_back([](QDialog& dialog) {
        auto* resolution = dynamic_cast<ColumnResolutionDialog*>(&dialog);
        // Accepts only when Import is already enabled. This proves that optional columns missing
        // from the file do not block the dialog.
        return resolution && resolution->importButton()->isEnabled() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    screen->chooseFileButton()->click();
    ASSERT_TRUE(waitForOutcome());
    ASSERT_TRUE(waitFor([screen] { return !screen->isBusy(); }));
    ASSERT_EQ(importState().status, ImportStatus::success) << importState().message.value_or(QString()).toStdString();
    EXPECT_EQ(cardText(screen, "outcomeName"), QStringLiteral("Ortsgruppe: Musterstadt"));
    // Exactly one import record exists. It carries the trimmed name and the picked date in place
    // of anything from the file.
    const ImportRecordData record = db->select(db->importRecords).getSingle();
    EXPECT_EQ(record.ogName, QStringLiteral("Musterstadt"));
    EXPECT_EQ(record.importDate.date(), QDate(2024, 3, 15));
    // Two data rows in the written file give two members.
    EXPECT_EQ(memberCount(DataMode::localGroup), 2);
}

TEST_F(CsvImportScreenUi, MovementsPageNeverAsksForNameAndDate)
{
    setAutoDetect(false);
    // Even with detection off, the movements page shows no manual name or date card.
    ImportScreen* screen = open(QStringLiteral("bewegungen"));
    EXPECT_EQ(screen->title(), QStringLiteral("Bewegungen importieren"));
    EXPECT_EQ(screen->manualCard(), nullptr);
}

TEST_F(CsvImportScreenUi, MasterDataFilePickedForMovementsAsksFirst)
{
    // The master-data file in "Bewegungen importieren" once replaced six real movements
    // with made-up ones after one click.
    MovementChanges movement = MovementChanges::insert(QStringLiteral("9"), QStringLiteral("Alt"),
                                                             QStringLiteral("Anna"), QStringLiteral("entry"));
    // The existing movement belongs to the "og" data mode. It stays the only movement if the
    // import is declined.
    movement.dataMode = QStringLiteral("og");
    db->insert(db->movements, movement);
    ImportScreen* screen = open(QStringLiteral("bewegungen"));
    const QString masterData = fixture(QStringLiteral("20240131_Musterstadt_all.csv"));

    fakes.fileDialogs.answerWith(masterData);
    // Answers the file-type question with no, so the import must not start.
    fakes.messageBoxes.confirmAnswers.push_back(false);
    screen->chooseFileButton()->click();
    ASSERT_TRUE(waitFor([screen] { return !screen->isBusy(); }));
    // Exactly one question, titled "Andere Dateiart?", whose text names the detected kind before
    // the expected one.
    ASSERT_EQ(fakes.messageBoxes.questions.size(), 1);
    EXPECT_EQ(fakes.messageBoxes.questions.first().title, QStringLiteral("Andere Dateiart?"));
    EXPECT_TRUE(fakes.messageBoxes.questions.first().text.startsWith(
        QStringLiteral("Die Datei sieht nach Stammdaten aus, nicht nach Bewegungen")))
        << fakes.messageBoxes.questions.first().text.toStdString();
    EXPECT_EQ(importState().status, ImportStatus::idle);
    // The declined import left the existing movement untouched and kept the form open.
    EXPECT_EQ(db->select(db->movements).count(), 1);
    EXPECT_FALSE(screen->formArea()->isHidden());

    // Asked again and confirmed, the user's choice stands.
    fakes.fileDialogs.answerWith(masterData);
    // This time the question is answered yes. The next column dialog then goes on without the
    // optional columns that the master-data file lacks for movements.
    fakes.messageBoxes.confirmAnswers.push_back(true);
    importWithoutMissingColumns();
    screen->chooseFileButton()->click();
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(importState().status, ImportStatus::success);
    // One more question, two in all. The confirmed choice imports the file as movements.
    EXPECT_EQ(fakes.messageBoxes.questions.size(), 2);

    // A movement file on the movements page asks nothing.
    screen->outcomeButton(QStringLiteral("Fertig"))->click();
    settle();
    // After "Fertig" a fresh movements page is opened, and a real movement file raises no further
    // question.
    screen = open(QStringLiteral("bewegungen"));
    fakes.fileDialogs.answerWith(fixture(QStringLiteral("bewegungen_latin1.csv")));
    screen->chooseFileButton()->click();
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(fakes.messageBoxes.questions.size(), 2);
}

TEST_F(CsvImportScreenUi, MovementFilePickedForMasterDataAsksFirst)
{
    ImportScreen* screen = open(QStringLiteral("stammdaten"));
    // A movement file's bytes under a master-data file name. The name passes the pattern, so only
    // the content check can stop it.
    fakes.fileDialogs.answerWith(writeFile(QStringLiteral("20240131_Musterstadt_all.csv"),
                                           fixtureBytes(QStringLiteral("bewegungen_latin1.csv"))));
    screen->chooseFileButton()->click();
    ASSERT_TRUE(waitFor([screen] { return !screen->isBusy(); }));
    ASSERT_EQ(fakes.messageBoxes.questions.size(), 1);
    EXPECT_TRUE(fakes.messageBoxes.questions.first().text.startsWith(
        QStringLiteral("Die Datei sieht nach Bewegungen aus, nicht nach Stammdaten")));
    // The state stays idle and no member is written, so the question stopped this import before
    // any data was saved.
    EXPECT_EQ(importState().status, ImportStatus::idle);
    EXPECT_EQ(memberCount(DataMode::localGroup), 0);
}

TEST_F(CsvImportScreenUi, RowsWithoutMemberNumberAreNamedOnTheSuccessCard)
{
    ImportScreen* screen = open(QStringLiteral("stammdaten"));
    fakes.fileDialogs.answerWith(writeFile(QStringLiteral("20240131_Musterstadt_all.csv"),
                                           QByteArray("iD;Nachname;Vorname\n1;A;B\n;Ohne;Nummer\n")));
    importWithoutMissingColumns();
    screen->chooseFileButton()->click();
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(cardText(screen, "outcomeCount"), QStringLiteral("1 Datensatz importiert"));
    EXPECT_EQ(cardText(screen, "outcomeSkippedRows"), QStringLiteral("Zeile 3 ohne Mitglieds-ID wurde nicht importiert."));
}

TEST_F(CsvImportScreenUi, FileNameNotMatchingPatternShowsRedCardAndRetryReturnsToForm)
{
    ImportScreen* screen = open(QStringLiteral("stammdaten"));
    // With detection on, "mitglieder.csv" does not fit yyyymmdd_ogname_all.csv.
    fakes.fileDialogs.answerWith(writeFile(QStringLiteral("mitglieder.csv"), QByteArray("iD;Nachname;Vorname\n1;A;B\n")));
    // Accepts any dialog, so a column dialog cannot be what stops this import. The refusal comes
    // from the file name.
    fakes.messageBoxes.dialogHandlers.push_back([](QDialog&) { return int(QDialog::Accepted); });
    screen->chooseFileButton()->click();
    ASSERT_TRUE(waitForOutcome());
    ASSERT_TRUE(waitFor([screen] { return !screen->isBusy(); }));
    EXPECT_EQ(importState().status, ImportStatus::error);
    EXPECT_EQ(cardText(screen, "outcomeTitle"),
              QStringLiteral("Ungültiges Dateiformat. Erwartet: yyyymmdd_ogname_all.csv."));
    EXPECT_EQ(memberCount(DataMode::localGroup), 0);

    ASSERT_NE(screen->outcomeButton(QStringLiteral("Erneut versuchen")), nullptr);
    // Retry drops the outcome card, resets the state to idle and shows the form again.
    screen->outcomeButton(QStringLiteral("Erneut versuchen"))->click();
    settle();
    EXPECT_EQ(importState().status, ImportStatus::idle);
    EXPECT_EQ(screen->outcomeCard(), nullptr);
    EXPECT_FALSE(screen->formArea()->isHidden());
}

// A file whose name does not fit is refused before its columns are looked at: no
// question about a column that it lacks, and its header row is not kept.
TEST_F(CsvImportScreenUi, AWrongFileNameIsRefusedBeforeTheColumnDialog)
{
    {
        const window_thread::TestCodeScope testCode;
        // A saved ending of "_export" makes the "_all" file name below fail the pattern.
        container.read(columnMappingServiceProvider)->saveFilenamePattern(filenamePatternForSuffix(QStringLiteral("_export")));
    }
    ImportScreen* screen = open(QStringLiteral("stammdaten"));
    fakes.fileDialogs.answerWith(renamedColumnFile(QStringLiteral("20241201_Musterstadt_all.csv")));
    // A column dialog would be answered by going on, and the import then refused all the same.
    importWithoutMissingColumns();
    screen->chooseFileButton()->click();
    ASSERT_TRUE(waitForOutcome());
    ASSERT_TRUE(waitFor([screen] { return !screen->isBusy(); }));
    // No dialog title was recorded, so no column dialog opened before the refusal.
    EXPECT_TRUE(fakes.messageBoxes.dialogTitles.isEmpty()) << fakes.messageBoxes.dialogTitles.join(", ").toStdString();
    EXPECT_EQ(importState().status, ImportStatus::error);
    EXPECT_EQ(cardText(screen, "outcomeTitle"), QStringLiteral("Ungültiges Dateiformat. Erwartet: yyyymmdd_ogname_export.csv."));
    EXPECT_EQ(importRecordCount(), 0);
    const window_thread::TestCodeScope testCode;
    // The headers of the refused file were not saved as the last master-data headers. By contrast,
    // a cancelled column dialog keeps them.
    EXPECT_TRUE(container.read(columnMappingServiceProvider)->getLastStammdatenHeaders().isEmpty());
}

// The page's hint and the refusal of a file name both name the ending the officer chose
// for master-data files.
TEST_F(CsvImportScreenUi, TheFileFormatHintNamesTheChosenEnding)
{
    const struct {
        // The never-chosen case must come first. Each saved pattern persists into later
        // iterations, so a nullopt case placed after another would inherit that case's ending.
        std::optional<QString> ending; // none: never chosen
        QString expected;
    } cases[] = {
        {std::nullopt, QStringLiteral("yyyymmdd_ogname_all.csv")},
        {QStringLiteral("_export"), QStringLiteral("yyyymmdd_ogname_export.csv")},
        {QStringLiteral("_stamm.daten"), QStringLiteral("yyyymmdd_ogname_stamm.daten.csv")},
        {QString(), QStringLiteral("yyyymmdd_ogname.csv")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        if (c.ending) {
            const window_thread::TestCodeScope testCode;
            container.read(columnMappingServiceProvider)->saveFilenamePattern(filenamePatternForSuffix(*c.ending));
        }
        ImportScreen* screen = open(QStringLiteral("stammdaten"));
        const auto* hint = screen->findChild<QLabel*>(QStringLiteral("importDescription"));
        ASSERT_NE(hint, nullptr);
        // The page's description label ends with the expected format after "Dateiformat: ".
        EXPECT_TRUE(hint->text().endsWith(QStringLiteral("Dateiformat: ") + c.expected)) << hint->text().toStdString();

        // "mitglieder.csv" fits none of the patterns, so every case ends on the error card.
        fakes.fileDialogs.answerWith(writeFile(QStringLiteral("mitglieder.csv"), QByteArray("iD;Nachname;Vorname\n1;A;B\n")));
        fakes.messageBoxes.dialogHandlers.push_back([](QDialog&) { return int(QDialog::Accepted); });
        screen->chooseFileButton()->click();
        ASSERT_TRUE(waitForOutcome());
        ASSERT_TRUE(waitFor([screen] { return !screen->isBusy(); }));
        // The refusal title names the same format followed by a period.
        EXPECT_EQ(cardText(screen, "outcomeTitle"), QStringLiteral("Ungültiges Dateiformat. Erwartet: ") + c.expected + QLatin1Char('.'));
        // Retry resets the state, and popping the page starts the next case from home.
        screen->outcomeButton(QStringLiteral("Erneut versuchen"))->click();
        navigator.pop();
        settle();
    }
}

TEST_F(CsvImportScreenUi, EmptyFileAndCancelledDialogsImportNothing)
{
    ImportScreen* screen = open(QStringLiteral("stammdaten"));

    // Cancelled file dialog: nothing at all.
    fakes.fileDialogs.answerCancelled();
    screen->chooseFileButton()->click();
    // A cancelled file dialog leaves no notice and no busy page behind.
    settle();
    EXPECT_FALSE(screen->isBusy());
    EXPECT_EQ(currentNotice(), QString());

    // An empty file: the notice, the state stays idle.
    fakes.fileDialogs.answerWith(writeFile(QStringLiteral("20240131_Leer_all.csv"), QByteArray()));
    screen->chooseFileButton()->click();
    ASSERT_TRUE(waitFor([screen] { return !screen->isBusy(); }));
    // An empty file ends in a notice rather than an error card. The state stays idle and the form
    // stays visible.
    EXPECT_EQ(currentNotice(), QStringLiteral("Fehler beim Auswählen der Datei: CSV-Datei ist leer."));
    EXPECT_EQ(importState().status, ImportStatus::idle);
    EXPECT_FALSE(screen->formArea()->isHidden());

    // "Abbrechen" in the column dialog: no import, no record, but the headers are kept.
    fakes.fileDialogs.answerWith(renamedColumnFile(QStringLiteral("20240131_Musterstadt_all.csv")));
    fakes.messageBoxes.dialogHandlers.push_back([](QDialog& dialog) {
        auto* resolution = dynamic_cast<ColumnResolutionDialog*>(&dialog);
        if (resolution)
            resolution->cancelButton()->click();
        // After the cancel click, the dialog's own result is returned, so the import sees it as
        // not accepted.
        return dialog.result();
    });
    screen->chooseFileButton()->click();
    ASSERT_TRUE(waitFor([screen] { return !screen->isBusy(); }));
    // Only the column dialog, titled "Spalten zuordnen", was shown.
    EXPECT_EQ(fakes.messageBoxes.dialogTitles, QStringList{QStringLiteral("Spalten zuordnen")});
    EXPECT_EQ(importState().status, ImportStatus::idle);
    EXPECT_EQ(importRecordCount(), 0);
    {
        const window_thread::TestCodeScope testCode;
        // The headers read from the file, including "Name", were kept even though the import was
        // cancelled.
        EXPECT_TRUE(
            container.read(columnMappingServiceProvider)->getLastStammdatenHeaders().contains(QStringLiteral("Name")));
    }
    EXPECT_FALSE(screen->formArea()->isHidden());
}

TEST_F(CsvImportScreenUi, OutcomeOutlivesThePageUntilReset)
{
    ImportScreen* screen = open(QStringLiteral("stammdaten"));
    fakes.fileDialogs.answerWith(fixture(QStringLiteral("20240131_Musterstadt_all.csv")));
    screen->chooseFileButton()->click();
    ASSERT_TRUE(waitForOutcome());
    ASSERT_TRUE(waitFor([screen] { return !screen->isBusy(); }));
    ASSERT_EQ(importState().status, ImportStatus::success) << importState().message.value_or(QString()).toStdString();
    // The outcome is held in the shared import state, not in the page, so it survives popping the
    // page.
    navigator.pop();
    settle();

    // Any import page opened next shows the same card.
    ImportScreen* again = open(QStringLiteral("bewegungen"));
    ASSERT_NE(again->outcomeCard(), nullptr);
    EXPECT_EQ(cardText(again, "outcomeCount"), QStringLiteral("4 Datensätze importiert"));
    EXPECT_TRUE(again->formArea()->isHidden());
    again->outcomeButton(QStringLiteral("Fertig"))->click();
    settle();
    EXPECT_EQ(importState().status, ImportStatus::idle);
    EXPECT_EQ(navigator.current(), home);
}

TEST_F(CsvImportScreenUi, PageClosedWhileImportingLetsTheImportFinish)
{
    ImportScreen* screen = open(QStringLiteral("stammdaten"));
    fakes.fileDialogs.answerWith(fixture(QStringLiteral("20240131_Musterstadt_all.csv")));
    screen->chooseFileButton()->click();
    // Once the import runs, leaving the page does not stop it.
    ASSERT_TRUE(QTest::qWaitFor([this] { return importState().status != ImportStatus::idle; }, 15000));
    navigator.pop();
    ASSERT_TRUE(waitForOutcome());
    settle();
    // The import finished without its page: it succeeded, wrote four members, posted no notice and
    // left the notifier not busy.
    EXPECT_EQ(importState().status, ImportStatus::success);
    EXPECT_EQ(memberCount(DataMode::localGroup), 4);
    EXPECT_EQ(currentNotice(), QString());
    EXPECT_FALSE(container.read(importNotifierProvider)->isBusy());
}
