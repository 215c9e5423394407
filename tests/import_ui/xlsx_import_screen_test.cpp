// The two workbook import pages: the local group's and the election unit's, with a
// password-protected workbook, the form's validation and the column check's notices.

#include "import_ui_support.h"

#include "core/theme/app_theme.h"
#include "presentation/import/xlsx_import_screen.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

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
    EXPECT_FALSE(screen->titleBarColor().has_value());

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
              QString::number(importState().recordCount) + QStringLiteral(" Datensaetze importiert"));
    EXPECT_GT(memberCount(QStringLiteral("og")), 0);
    EXPECT_EQ(db->getSettings().xlsxOgName, QStringLiteral("Musterstadt"));
    EXPECT_EQ(screen->outcomeButton(QStringLiteral("Jetzt Bewegungen importieren")), nullptr);

    screen->outcomeButton(QStringLiteral("Fertig"))->click();
    settle();
    EXPECT_EQ(navigator.current(), home);
    EXPECT_EQ(importState().status, ImportStatus::idle);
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
    EXPECT_EQ(memberCount(QStringLiteral("og")), 0);

    // The local group's workbook on the election unit's page.
    auto* lfScreen = open<LfImportScreen>();
    lfScreen->nameField()->setText(QStringLiteral("R.9.3"));
    importFile(lfScreen, fixture(QStringLiteral("og_mitglieder.xlsx")));
    ASSERT_EQ(fakes.messageBoxes.questions.size(), 2);
    EXPECT_TRUE(fakes.messageBoxes.questions.last().text.startsWith(
        QStringLiteral("Die Datei sieht nach OG-Mitgliederdaten aus, nicht nach Wahlbetrieb-Daten")));
    EXPECT_EQ(memberCount(QStringLiteral("lf")), 0);
}

TEST_F(XlsxImportScreenUi, ProtectedElectionUnitWorkbookNeedsTheRightPassword)
{
    auto* screen = open<LfImportScreen>();
    EXPECT_EQ(screen->title(), QStringLiteral("WB Daten importieren"));
    EXPECT_EQ(screen->titleBarColor(), AppTheme::lfAccent);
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
    EXPECT_EQ(memberCount(QStringLiteral("lf")), 0);
    NoticeHost::existingFor(screen)->dismissCurrent();

    screen->passwordField()->setText(QStringLiteral("Geheim123"));
    importFile(screen, encrypted);
    ASSERT_EQ(importState().status, ImportStatus::success) << importState().message.value_or(QString()).toStdString();
    EXPECT_EQ(cardText(screen, "outcomeName"), QStringLiteral("Wahlbetrieb: R.9.3"));
    EXPECT_EQ(memberCount(QStringLiteral("lf")), 3);
    EXPECT_EQ(memberCount(QStringLiteral("og")), 0);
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
