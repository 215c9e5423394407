// The export dialogs and notices as a user meets them, and "Liste exportieren" on the
// member and SBV lists.

#include "core/data_mode.h"
#include "core/navigation/navigator.h"
#include "core/widgets/notice_host.h"
#include "core/widgets/snack_bar_utils.h"
#include "data/database/tables/members_table.h"
#include "domain/providers/active_view_provider.h"
#include "domain/providers/providers.h"
#include "presentation/export/excel_password_dialog.h"
#include "presentation/export/export_format_dialog.h"
#include "presentation/export/export_notices.h"
#include "presentation/export/member_export_screen.h"
#include "presentation/member/member_list_screen.h"
#include "support/fake_platform.h"
#include "support/member_fixture.h"
#include "support/screen_test.h"
#include "support/temp_database.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// Answers the next dialog by running `steps` on it; the dialog's own buttons close it.
void answerNextDialog(FakePlatform& fakes, std::function<void(QDialog&)> steps)
{
    // The handler shows the dialog and runs the steps, then returns whatever result the dialog's
    // own buttons set.
    fakes.messageBoxes.dialogHandlers.push_back([steps = std::move(steps)](QDialog& dialog) {
        dialog.show();
        steps(dialog);
        return dialog.result();
    });
}

ExcelPasswordDialog& passwordDialog(QDialog& dialog)
{
    // A dynamic_cast on a reference throws std::bad_cast if another kind of dialog appears, so a
    // wrong dialog fails the test loudly.
    return dynamic_cast<ExcelPasswordDialog&>(dialog);
}

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The parent is shown and exposed before each test, and the ASSERT in SetUp stops the test
        // if that fails.
        screen.resize(400, 300);
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    }
    NoticeHost* notices() { return NoticeHost::existingFor(&screen); }

    // Declared before `screen`, so it is constructed first and destroyed last.
    FakePlatform fakes;
    QWidget screen;
};

} // namespace

TEST_F(Dialogs, PasswordOfBlanksIsRefusedAndATypedOneKeptAsItIs)
{
    bool refusedShown = false;
    answerNextDialog(fakes, [&](QDialog& d) {
        ExcelPasswordDialog& dialog = passwordDialog(d);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Excel-Datei schützen?"));
        EXPECT_EQ(dialog.passwordField()->echoMode(), QLineEdit::Password);
        // A password of only blanks is refused: the export click leaves the dialog open and shows
        // the problem label.
        dialog.passwordField()->setText(QStringLiteral("   "));
        dialog.exportButton()->click();
        // This is recorded inside the handler, while the dialog is still open.
        refusedShown = dialog.isVisible() && !dialog.problemLabel()->isHidden();
        EXPECT_EQ(dialog.problemLabel()->text(), QStringLiteral("Das Passwort darf nicht nur aus Leerzeichen bestehen."));
        // The visibility action switches the echo mode from Password to Normal.
        dialog.visibilityAction()->trigger();
        EXPECT_EQ(dialog.passwordField()->echoMode(), QLineEdit::Normal);
        // Leading and trailing blanks are kept: the result is " Geheim 1 " untrimmed.
        dialog.passwordField()->setText(QStringLiteral(" Geheim 1 "));
        QTest::keyClick(dialog.passwordField(), Qt::Key_Return);
        EXPECT_TRUE(dialog.passwordField()->text().isEmpty()) << "the field forgets the password on closing";
    });
    EXPECT_EQ(showExcelPasswordDialog(&screen), std::optional<QString>(QStringLiteral(" Geheim 1 ")));
    EXPECT_TRUE(refusedShown);
}

TEST_F(Dialogs, PasswordDialogButtonsGiveNothingOrNoProtection)
{
    // nullopt means the export was abandoned, and an empty string means export without protection.
    // Cancel gives nullopt even after text was typed; Escape does too.
    answerNextDialog(fakes, [](QDialog& d) { passwordDialog(d).withoutPasswordButton()->click(); });
    EXPECT_EQ(showExcelPasswordDialog(&screen), std::optional<QString>(QString()));

    answerNextDialog(fakes, [](QDialog& d) {
        passwordDialog(d).passwordField()->setText(QStringLiteral("x"));
        passwordDialog(d).cancelButton()->click();
    });
    EXPECT_EQ(showExcelPasswordDialog(&screen), std::nullopt);

    answerNextDialog(fakes, [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    EXPECT_EQ(showExcelPasswordDialog(&screen), std::nullopt);

    answerNextDialog(fakes, [](QDialog& d) { passwordDialog(d).exportButton()->click(); });
    EXPECT_EQ(showExcelPasswordDialog(&screen), std::optional<QString>(QString())) << "an empty field means no protection";
}

TEST_F(Dialogs, FormatDialogOffersTwoOrThreeRows)
{
    int rows = 0;
    answerNextDialog(fakes, [&](QDialog& d) {
        auto& dialog = dynamic_cast<ExportFormatDialog&>(d);
        // Without the third argument the dialog offers two rows, and the second row returns
        // ExportFormat::pdf.
        rows = int(dialog.rows().size());
        dialog.rows()[1]->click();
    });
    EXPECT_EQ(showExportFormatDialog(&screen, QStringLiteral("Kassenprüfer exportieren")), ExportFormat::pdf);
    EXPECT_EQ(rows, 2);
    // The title passed in is recorded as the dialog's title.
    EXPECT_EQ(fakes.messageBoxes.dialogTitles.last(), QStringLiteral("Kassenprüfer exportieren"));

    answerNextDialog(fakes, [&](QDialog& d) {
        auto& dialog = dynamic_cast<ExportFormatDialog&>(d);
        rows = int(dialog.rows().size());
        EXPECT_EQ(dialog.rows().last()->accessibleName(), QStringLiteral("Formblatt 21 (.pdf)"));
        dialog.rows().last()->click();
    });
    // Passing true adds a third row, Formblatt 21, as the last row.
    EXPECT_EQ(showExportFormatDialog(&screen, QStringLiteral("Jubilare exportieren"), true), ExportFormat::formblatt);
    EXPECT_EQ(rows, 3);

    answerNextDialog(fakes, [](QDialog& d) { dynamic_cast<ExportFormatDialog&>(d).cancelButton()->click(); });
    EXPECT_EQ(showExportFormatDialog(&screen, QStringLiteral("Streikleiter exportieren")), std::nullopt);
    answerNextDialog(fakes, [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    EXPECT_EQ(showExportFormatDialog(&screen, QStringLiteral("Streikleiter exportieren")), std::nullopt);
}

TEST_F(Dialogs, SavedNoticeOpensTheFile)
{
    // A saved file gets the success colour and an "Öffnen" action. Triggering the action opens the
    // file and closes the notice.
    showSaveOutcome(&screen, SaveOutcome::saved(QStringLiteral("/tmp/liste.xlsx")), QStringLiteral("Excel exportiert"));
    ASSERT_NE(notices(), nullptr);
    EXPECT_EQ(notices()->currentMessage(), QStringLiteral("Excel exportiert"));
    EXPECT_EQ(notices()->currentBackground(), SnackBarUtils::successColor);
    EXPECT_EQ(notices()->currentActionLabel(), QStringLiteral("Öffnen"));
    notices()->triggerCurrentAction();
    EXPECT_EQ(fakes.fileOpener.openedFiles, QStringList({QStringLiteral("/tmp/liste.xlsx")}));
    EXPECT_FALSE(notices()->isShowingNotice());
}

TEST_F(Dialogs, DownloadsNoticeSaysWhereTheFileWentStaysAndShowsTheFolder)
{
    // The message names the chosen path and only the last folder and file name of the place
    // actually used.
    const QString said = QStringLiteral("„/mnt/stick/liste.pdf“ konnte nicht gespeichert werden – "
                                        "gespeichert in Downloads/liste_1.pdf");
    showSaveOutcome(&screen,
                    SaveOutcome::savedInDownloads(QStringLiteral("/home/a/Downloads/liste_1.pdf"),
                                                  QStringLiteral("/mnt/stick/liste.pdf")),
                    QStringLiteral("PDF exportiert"));
    // One notice, and no success notice that speaks of the chosen place.
    EXPECT_EQ(notices()->currentMessage(), said);
    EXPECT_EQ(notices()->shownMessages(), QStringList{said});
    EXPECT_EQ(notices()->currentActionLabel(), QStringLiteral("Öffnen"));
    // A display time of 0 is what this test expects for a notice that waits for the user.
    EXPECT_EQ(notices()->currentDisplayTimeMs(), 0);
    // It waits for the user: far beyond the usual time it is still there.
    QTest::qWait(NoticeHost::displayTimeMs() / 8);
    EXPECT_EQ(notices()->currentMessage(), said);
    notices()->triggerCurrentAction();
    // For this notice the action shows the containing folder and opens no file.
    EXPECT_EQ(fakes.fileOpener.shownFolders, QStringList({QStringLiteral("/home/a/Downloads")}));
    EXPECT_TRUE(fakes.fileOpener.openedFiles.isEmpty());
}

TEST_F(Dialogs, CancelAndFailureNoticesDiffer)
{
    // A cancel takes no title and gets the warning colour. dismissCurrent clears it so the failure
    // notice becomes the current one.
    showSaveOutcome(&screen, SaveOutcome::cancelled());
    EXPECT_EQ(notices()->currentMessage(), QStringLiteral("Export abgebrochen"));
    EXPECT_EQ(notices()->currentBackground(), SnackBarUtils::warningColor);
    notices()->dismissCurrent();
    showSaveOutcome(&screen, SaveOutcome::failed(QStringLiteral("Platte voll")));
    // A failure is prefixed "Fehler beim Export: " and gets the error colour.
    EXPECT_EQ(notices()->currentMessage(), QStringLiteral("Fehler beim Export: Platte voll"));
    EXPECT_EQ(notices()->currentBackground(), SnackBarUtils::errorColor);
}

class ListExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The screens read from the temporary database through the overridden provider.
        container.overrideWithValue(databaseProvider, db.database());
        auto anna = memberRow(QStringLiteral("100"), QStringLiteral("Müller"), QStringLiteral("Anna"), QStringLiteral("lf"));
        // sbv is set to "1" so Anna also belongs on the SBV list.
        anna.sbv = QStringLiteral("1");
        db->insert(db->members, anna);
        navigator.resize(800, 600);
        navigator.show();
    }
    QString exportFrom(bool sbvOnly)
    {
        auto* screen = new MemberListScreen(container, {.sbvOnly = sbvOnly});
        navigator.push(screen);
        // The list loads its members asynchronously, so the container is settled before the action
        // is used.
        tavrel::testing::settle(container); // the list loads its members

        // The export action must be the last title-bar action.
        EXPECT_EQ(screen->titleBarActions().last(), screen->exportAction());
        EXPECT_EQ(screen->exportAction()->text(), QStringLiteral("Liste exportieren"));
        screen->exportAction()->trigger();
        // qobject_cast gives null if another page is on top; the empty title then fails the
        // caller's comparison.
        auto* page = qobject_cast<MemberExportScreen*>(navigator.current());
        return page ? page->title() : QString();
    }

    FakePlatform fakes;
    TempDatabase db;
    state::ProviderContainer container;
    Navigator navigator;
};

TEST_F(ListExport, MemberListOpensTheExportOfItsMode)
{
    EXPECT_EQ(exportFrom(false), QStringLiteral("OG Liste Export"));
    // The export page's title follows the active view: "OG" in the local group and "WB" in the
    // election unit.
    container.set(activeViewProvider, DataMode::electionUnit);
    EXPECT_EQ(exportFrom(false), QStringLiteral("WB Liste Export"));
}

TEST_F(ListExport, SbvListOpensTheSbvExport)
{
    // With sbvOnly set, the same action opens the SBV export instead.
    EXPECT_EQ(exportFrom(true), QStringLiteral("SBV Export"));
    container.set(activeViewProvider, DataMode::electionUnit);
    EXPECT_EQ(exportFrom(true), QStringLiteral("WB SBV Export"));
}
