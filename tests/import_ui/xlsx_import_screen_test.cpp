// The two workbook import pages: the local group's and the election unit's, with a
// password-protected workbook, the form's validation and the column check's notices.

#include "data/database/tables/settings_table.h"
#include "import_ui_support.h"

#include "core/data_mode.h"
#include "core/theme/app_theme.h"
#include "core/widgets/date_picker.h"
#include "core/widgets/notice_host.h"
#include "presentation/import/xlsx_import_screen.h"
#include "support/keyboard.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include <algorithm>

using namespace tavrel;

namespace {

class XlsxImportScreenUi : public tavrel::testing::ImportUiTest {
protected:
    template <typename Screen>
    Screen* open()
    {
        auto* screen = new Screen(container);
        navigator.push(screen);
        settle();
        return screen;
    }

    // Hues (in degrees) of the clearly coloured pixels of a widget as drawn; greys,
    // near-white and near-black pixels carry no hue and are left out.
    static QList<int> huesDrawn(QWidget* widget)
    {
        QList<int> hues;
        const QImage image = widget->grab().toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.hslSaturationF() > 0.35 && c.lightnessF() > 0.12 && c.lightnessF() < 0.88)
                    hues << c.hslHue();
            }
        return hues;
    }

    static int countInRange(const QList<int>& hues, int from, int to)
    {
        return int(std::count_if(hues.begin(), hues.end(), [=](int h) { return h >= from && h <= to; }));
    }

    // The shared state of a finished import, as the pages show it.
    void showSuccess(const QString& name)
    {
        ImportState success;
        success.status = ImportStatus::success;
        success.ogName = name;
        success.recordCount = 3;
        container.set(importStateProvider, success);
        settle();
    }

    // Chooses the file and waits until the page is done with it.
    void importFile(WorkbookImportScreen* screen, const QString& path)
    {
        fakes.fileDialogs.answerWith(path);
        screen->chooseFileButton()->click();
        ASSERT_TRUE(waitFor([screen] { return !screen->isBusy(); }));
    }
};

} // namespace

TEST_F(XlsxImportScreenUi, LocalGroupWorkbookImportsWithTrimmedName)
{
    auto* screen = open<XlsxImportScreen>();
    EXPECT_EQ(screen->title(), QStringLiteral("OG XLSX Import"));
    EXPECT_FALSE(screen->accent().has_value());

    // Blanks only: the validation text, no file dialog.
    screen->nameField()->setText(QStringLiteral("   "));
    screen->chooseFileButton()->click();
    EXPECT_EQ(screen->nameError()->text(), QStringLiteral("Bitte Ortsgruppen-Namen eingeben"));
    EXPECT_FALSE(screen->nameError()->isHidden());
    EXPECT_TRUE(fakes.fileDialogs.requests.isEmpty());

    screen->nameField()->setText(QStringLiteral("  Musterstadt "));
    importFile(screen, fixture(QStringLiteral("og_mitglieder.xlsx")));
    EXPECT_EQ(fakes.fileDialogs.requests.first().filters.first().extensions,
              (QStringList{QStringLiteral("xlsx"), QStringLiteral("xls")}));
    ASSERT_EQ(importState().status, ImportStatus::success) << importState().message.value_or(QString()).toStdString();
    EXPECT_EQ(cardText(screen, "outcomeName"), QStringLiteral("Ortsgruppe: Musterstadt"));
    EXPECT_EQ(cardText(screen, "outcomeCount"),
              QString::number(importState().recordCount) + QStringLiteral(" Datensätze importiert"));
    EXPECT_GT(memberCount(DataMode::localGroup), 0);
    EXPECT_EQ(db->getSettings().xlsxOgName, QStringLiteral("Musterstadt"));
    EXPECT_EQ(screen->outcomeButton(QStringLiteral("Jetzt Bewegungen importieren")), nullptr);

    screen->outcomeButton(QStringLiteral("Fertig"))->click();
    settle();
    EXPECT_EQ(navigator.current(), home);
    EXPECT_EQ(importState().status, ImportStatus::idle);
}

// The keyboard stays on "XLSX-Datei auswählen" through the file dialog, so that it is
// there again when the dialog is cancelled.
TEST_F(XlsxImportScreenUi, TheChooseButtonKeepsTheKeyboardThroughTheFileDialog)
{
    auto* screen = open<XlsxImportScreen>();
    screen->nameField()->setText(QStringLiteral("Musterstadt"));
    ASSERT_TRUE(tavrel::testing::activate(&navigator));
    screen->chooseFileButton()->setFocus();
    fakes.fileDialogs.answerCancelled();
    tavrel::testing::press(Qt::Key_Space);
    EXPECT_EQ(fakes.fileDialogs.requests.size(), 1);
    EXPECT_EQ(QApplication::focusWidget(), screen->chooseFileButton());
}

// Return in the name field goes on to the next field, as Tab does, on both workbook
// pages: the focus stays in the form, so a second Return cannot leave the screen.
TEST_F(XlsxImportScreenUi, ReturnInTheNameFieldGoesOnToTheNextField)
{
    ASSERT_TRUE(tavrel::testing::activate(&navigator));
    for (const bool electionUnit : {false, true}) {
        WorkbookImportScreen* screen = electionUnit ? static_cast<WorkbookImportScreen*>(open<LfImportScreen>())
                                                    : open<XlsxImportScreen>();
        screen->nameField()->setFocus();
        tavrel::testing::press(Qt::Key_Return);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_NE(focused, screen->nameField());
        EXPECT_TRUE(screen->isAncestorOf(focused)) << focused->objectName().toStdString();
        EXPECT_TRUE(screen->dateField()->isAncestorOf(focused)) << focused->objectName().toStdString();
    }
}

// A name the import would store where a backup of the settings could not bring it
// back (a line break, or a group's name longer than the settings take) is refused on
// the page, before the file dialog, in the words of the settings.
TEST_F(XlsxImportScreenUi, NamesTheSettingsWouldRefuseAreRefusedBeforeTheFileDialog)
{
    const struct {
        bool electionUnit;
        QString name;
        QString message;
    } cases[] = {
        {false, QStringLiteral("OG Muster\nstadt"),
         QStringLiteral("Der Ortsgruppen-Name darf keinen Zeilenumbruch enthalten.")},
        {false, QString(501, QChar(u'ö')),
         QStringLiteral("Der Ortsgruppen-Name ist zu lang: 501 Zeichen, erlaubt sind höchstens 500.")},
        {false, QStringLiteral("OG") + QChar(u'\0'), QStringLiteral("Der Ortsgruppen-Name darf kein Nullzeichen (NUL) enthalten.")},
        {true, QStringLiteral("R.9\u20283"), QStringLiteral("Der Name des Wahlbetriebs darf keinen Zeilenumbruch enthalten.")},
    };
    for (const auto& c : cases) {
        WorkbookImportScreen* screen = c.electionUnit ? static_cast<WorkbookImportScreen*>(open<LfImportScreen>())
                                                      : open<XlsxImportScreen>();
        screen->nameField()->setText(c.name);
        screen->chooseFileButton()->click();
        EXPECT_EQ(screen->nameError()->text(), c.message);
        EXPECT_FALSE(screen->nameError()->isHidden());
        EXPECT_TRUE(fakes.fileDialogs.requests.isEmpty());
    }
    // At the settings' limit the name is taken.
    auto* screen = open<XlsxImportScreen>();
    screen->nameField()->setText(QString(500, QChar(u'ö')));
    fakes.fileDialogs.answerCancelled();
    screen->chooseFileButton()->click();
    EXPECT_TRUE(screen->nameError()->isHidden());
    EXPECT_EQ(fakes.fileDialogs.requests.size(), 1);
}

TEST_F(XlsxImportScreenUi, ElectionUnitWorkbookPickedForTheLocalGroupAsksFirst)
{
    auto* screen = open<XlsxImportScreen>();
    screen->nameField()->setText(QStringLiteral("Musterstadt"));
    importFile(screen, fixture(QStringLiteral("wb_mitglieder.xlsx")));
    ASSERT_EQ(fakes.messageBoxes.questions.size(), 1);
    EXPECT_TRUE(fakes.messageBoxes.questions.first().text.startsWith(
        QStringLiteral("Die Datei sieht nach Wahlbetrieb-Daten aus, nicht nach OG-Mitgliederdaten")))
        << fakes.messageBoxes.questions.first().text.toStdString();
    EXPECT_EQ(importState().status, ImportStatus::idle);
    EXPECT_EQ(memberCount(DataMode::localGroup), 0);

    // The local group's workbook on the election unit's page.
    auto* lfScreen = open<LfImportScreen>();
    lfScreen->nameField()->setText(QStringLiteral("R.9.3"));
    importFile(lfScreen, fixture(QStringLiteral("og_mitglieder.xlsx")));
    ASSERT_EQ(fakes.messageBoxes.questions.size(), 2);
    EXPECT_TRUE(fakes.messageBoxes.questions.last().text.startsWith(
        QStringLiteral("Die Datei sieht nach OG-Mitgliederdaten aus, nicht nach Wahlbetrieb-Daten")));
    EXPECT_EQ(memberCount(DataMode::electionUnit), 0);
}

TEST_F(XlsxImportScreenUi, ProtectedElectionUnitWorkbookNeedsTheRightPassword)
{
    auto* screen = open<LfImportScreen>();
    EXPECT_EQ(screen->title(), QStringLiteral("WB Daten importieren"));
    EXPECT_EQ(screen->accent(), AppTheme::lfAccent);
    const QString encrypted = fixture(QStringLiteral("wb_mitglieder_verschluesselt.xlsx"));
    screen->nameField()->setText(QStringLiteral("R.9.3"));

    // Switch off: the column check asks for the password; the form is back.
    importFile(screen, encrypted);
    EXPECT_EQ(currentNotice(),
              QStringLiteral("Fehler beim Auswählen der Datei: Die Datei ist passwortgeschützt. Bitte "
                             "\"Passwortgeschützt\" aktivieren und das Passwort eingeben."));
    EXPECT_EQ(importState().status, ImportStatus::idle);
    EXPECT_FALSE(screen->formArea()->isHidden());
    NoticeHost::existingFor(screen)->dismissCurrent();

    // Switch on without a password: the validation text; off and on again: empty field.
    screen->passwordSwitch()->setChecked(true);
    EXPECT_FALSE(screen->passwordRow()->isHidden());
    screen->chooseFileButton()->click();
    EXPECT_EQ(screen->passwordError()->text(), QStringLiteral("Bitte Passwort eingeben"));
    screen->passwordField()->setText(QStringLiteral("falsch"));
    screen->passwordSwitch()->setChecked(false);
    EXPECT_TRUE(screen->passwordRow()->isHidden());
    screen->passwordSwitch()->setChecked(true);
    EXPECT_EQ(screen->passwordField()->text(), QString());

    // A wrong password: the notice, nothing imported.
    screen->passwordField()->setText(QStringLiteral("falsch"));
    importFile(screen, encrypted);
    EXPECT_TRUE(currentNotice().startsWith(ImportPage::pickFailurePrefix())) << currentNotice().toStdString();
    EXPECT_EQ(memberCount(DataMode::electionUnit), 0);
    NoticeHost::existingFor(screen)->dismissCurrent();

    screen->passwordField()->setText(QStringLiteral("Geheim123"));
    importFile(screen, encrypted);
    ASSERT_EQ(importState().status, ImportStatus::success) << importState().message.value_or(QString()).toStdString();
    EXPECT_EQ(cardText(screen, "outcomeName"), QStringLiteral("Wahlbetrieb: R.9.3"));
    EXPECT_EQ(memberCount(DataMode::electionUnit), 3);
    EXPECT_EQ(memberCount(DataMode::localGroup), 0);
}

TEST_F(XlsxImportScreenUi, OldXlsFormatIsNamedInTheNotice)
{
    auto* screen = open<XlsxImportScreen>();
    screen->nameField()->setText(QStringLiteral("Musterstadt"));
    importFile(screen, fixture(QStringLiteral("alt_format.xls")));
    EXPECT_TRUE(currentNotice().startsWith(ImportPage::pickFailurePrefix())) << currentNotice().toStdString();
    EXPECT_TRUE(currentNotice().contains(QStringLiteral(".xlsx"))) << currentNotice().toStdString();
    EXPECT_FALSE(currentNotice().contains(QStringLiteral("passwortgeschützt"))) << currentNotice().toStdString();
    EXPECT_EQ(importState().status, ImportStatus::idle);
}

// The data date takes what is typed: into the field itself (without separators), and
// into the picker's year box confirmed with Enter (which used to close the picker on the
// old date).
TEST_F(XlsxImportScreenUi, DataDateTakesATypedDateAndATypedYear)
{
    auto* screen = open<LfImportScreen>();
    QLineEdit* edit = screen->dateField()->editor();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("05022021"));
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(edit->text(), QStringLiteral("05.02.2021"));
    EXPECT_EQ(screen->dateField()->dateTime(), QDateTime(QDate(2021, 2, 5), QTime(0, 0)));

    fakes.messageBoxes.dialogHandlers.push_back([](QDialog& dialog) {
        auto& picker = dynamic_cast<DatePicker&>(dialog);
        picker.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&picker));
        auto* yearButton = picker.calendar()->findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton"));
        auto* yearBox = picker.calendar()->findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit"));
        if (!yearButton || !yearBox) {
            ADD_FAILURE() << "the calendar has no year box";
            return int(QDialog::Rejected);
        }
        yearButton->click();
        yearBox->selectAll();
        QTest::keyClicks(yearBox, QStringLiteral("2024"));
        QTest::keyClick(yearBox, Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&picker] { return !picker.isVisible(); }, 5000)) << "Enter confirms the picker";
        return picker.result();
    });
    screen->dateField()->button()->click();
    EXPECT_EQ(screen->dateField()->dateTime(), QDateTime(QDate(2024, 2, 5), QTime(0, 0)));
    EXPECT_EQ(edit->text(), QStringLiteral("05.02.2024"));
}

// The election unit's page is teal wherever the local group's is green: title bar,
// symbols, focused inputs, the date field, notes, buttons and the success card.
TEST_F(XlsxImportScreenUi, ElectionUnitPageShowsNoGreen)
{
    constexpr int greenFrom = 95;
    constexpr int greenTo = 140;
    constexpr int tealFrom = 160;
    constexpr int tealTo = 190;
    auto* screen = open<LfImportScreen>();
    screen->nameField()->setFocus();
    settle();
    QList<int> hues = huesDrawn(screen);
    EXPECT_EQ(countInRange(hues, greenFrom, greenTo), 0);
    EXPECT_GT(countInRange(hues, tealFrom, tealTo), 0);
    screen->dateField()->editor()->setFocus();
    settle();
    // The focused date field's outline is teal.
    const QImage dateField = screen->dateField()->editor()->grab().toImage();
    const QColor outline = dateField.pixelColor(0, dateField.height() / 2);
    EXPECT_GE(outline.hslHue(), tealFrom);
    EXPECT_LE(outline.hslHue(), tealTo);

    showSuccess(QStringLiteral("R.9.3"));
    ASSERT_NE(screen->outcomeCard(), nullptr);
    hues = huesDrawn(screen->outcomeCard());
    EXPECT_EQ(countInRange(hues, greenFrom, greenTo), 0) << "border and check mark";
    EXPECT_GT(countInRange(hues, tealFrom, tealTo), 0);
    container.set(importStateProvider, ImportState::idle());
}

// The local group's success card is green through and through, without a blue note.
TEST_F(XlsxImportScreenUi, LocalGroupSuccessCardHasNoBlue)
{
    auto* screen = open<XlsxImportScreen>();
    showSuccess(QStringLiteral("Musterstadt"));
    ASSERT_NE(screen->outcomeCard(), nullptr);
    const QList<int> hues = huesDrawn(screen->outcomeCard());
    EXPECT_EQ(countInRange(hues, 190, 250), 0);
    EXPECT_GT(countInRange(hues, 95, 140), 0);
    container.set(importStateProvider, ImportState::idle());
}
