// The export actions as a user meets them: the member export screen from the lists,
// the board with its dialog and Formblatt 20, auditors and strike leaders, and the
// jubilee card's export; saving through the fake save dialog, cancelling, a failing
// write, and a long export that is cancelled while it is built; the keyboard back on
// the button of a scrolled screen after its save or open dialog.

#include "core/clock.h"
#include "core/navigation/navigator.h"
#include "core/widgets/labeled_checkbox.h"
#include "core/widgets/multi_select_filter_field.h"
#include "data/database/tables/members_table.h"
#include "domain/export/export_service.h"
#include "domain/import/column_mapping_service.h"
#include "domain/providers/active_view_provider.h"
#include "domain/providers/providers.h"
#include "export/export_documents_support.h"
#include "app.h"
#include "core/widgets/focus_ring.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/notice_host.h"
#include "core/widgets/snack_bar_utils.h"
#include "domain/delegation/call_list_files.h"
#include "domain/phone_list/delegate_service.h"
#include "presentation/auditor/auditor_screen.h"
#include "presentation/config/config_transfer.h"
#include "presentation/delegation/delegation_export_screen.h"
#include "presentation/delegation/delegation_import_screen.h"
#include "presentation/delegation/delegation_widgets.h"
#include "presentation/board/board_screen.h"
#include "presentation/export/board_export_dialog.h"
#include "presentation/export/excel_password_dialog.h"
#include "presentation/export/export_format_dialog.h"
#include "presentation/export/export_run.h"
#include "presentation/export/formblatt21_dialog.h"
#include "presentation/export/jubilee_export.h"
#include "presentation/export/member_export_screen.h"
#include "presentation/export/providers/export_providers.h"
#include "presentation/member/member_list_screen.h"
#include "presentation/settings/settings_screen.h"
#include "presentation/settings/settings_section.h"
#include "presentation/strike_leader/strike_leader_screen.h"
#include "support/keyboard.h"
#include "support/screen_test.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QThread>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <atomic>

#include <gtest/gtest.h>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// Reads a UTF-8 literal into a QString, so the German texts and the names with non-ASCII letters
// in these tests compare equal to what the screens and files hold.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Downloads folder that is missing: the fallback of a failed write fails too.
class NoDownloadsFolder final : public platform::Directories {
public:
    // Directories for the failing-write test: documents and temp are the test's root, and
    // downloads points to a subfolder named "fehlt" that nothing here creates.
    explicit NoDownloadsFolder(QString root) : m_root(std::move(root)) {}
    QString documentsDir() override { return m_root; }
    QString tempDir() override { return m_root; }
    // The downloads path names a folder that does not exist; the failing-write test then checks
    // that this folder still does not exist, so the fallback write neither succeeds nor creates
    // it.
    QString downloadsDir() override { return QDir(m_root).filePath(QStringLiteral("fehlt")); }

private:
    QString m_root;
};

// Screen tests of the export actions on a database of three members, with the clock fixed so every
// suggested file name ends with the same date; each dialog is answered through the fake platform's
// queues before the action that opens it.
class ExportUi : public ScreenTest {
protected:
    void SetUp() override
    {
        // Two men and one woman, all entered on the same day; the gender filter then offers
        // exactly two values and leaves two of three members when narrowed to men.
        for (const auto& [id, last, first, gender] :
             {std::tuple{"1", "Żółkiewski", "Łukasz", "männlich"}, std::tuple{"2", "Çağlar", "Şükrü", "männlich"},
              std::tuple{"3", "Weiß", "Anna", "weiblich"}}) {
            MemberChanges row = memberRow(s(id), s(last), s(first));
            row.gender = s(gender);
            row.entryDate = localDate(2000, 1, 10);
            db->insert(db->members, row);
        }
    }
    // Builds a path inside the fake platform's root folder, so every file a test saves lands in
    // that sandbox and is read back from there.
    QString target(const QString& name) const { return QDir(fakes.rootDir()).filePath(name); }
    // The next dialog is answered by `steps`; its own buttons close it.
    void answer(std::function<void(QDialog&)> steps)
    {
        // Queues a handler on the fake message boxes: it shows the dialog so its widgets are
        // visible, runs `steps`, and returns whatever result the dialog's own buttons set.
        // Handlers are used in queue order, so a test that meets two dialogs queues two answers in
        // the order the dialogs come.
        fakes.messageBoxes.dialogHandlers.push_back([steps = std::move(steps)](QDialog& dialog) {
            dialog.show();
            steps(dialog);
            return dialog.result();
        });
    }
    void answerWithoutPassword()
    {
        // Workbook exports ask about a password before the save dialog, so every Excel test queues
        // this answer before it answers the save dialog.
        answer([](QDialog& d) { dynamic_cast<ExcelPasswordDialog&>(d).withoutPasswordButton()->click(); });
    }
    bool noticeShown(const QString& text)
    {
        // Waits for a notice with exactly this text; it returns false on timeout, which is why
        // callers assert on it.
        return waitFor([&] { return notices().contains(text); });
    }
    // Reaches the export screen as a user does, through the member list's export action; the cast
    // yields null when the navigator did not move to an export screen, and otherwise the wait
    // lasts until the screen has its source members, so counts and filters are ready.
    MemberExportScreen* openMemberExport(MemberListOptions options = {})
    {
        auto* list = new MemberListScreen(container, options);
        navigator.push(list);
        settle();
        list->exportAction()->trigger();
        auto* screen = qobject_cast<MemberExportScreen*>(navigator.current());
        EXPECT_NE(screen, nullptr);
        waitFor([&] { return screen && screen->sourceMembers().has_value(); });
        return screen;
    }
    // The name the last save dialog proposed (in the folder of the last file saved).
    QString lastSuggestedName() const
    {
        // Only the file name of the last request, without its folder; an empty string when no save
        // dialog was asked for.
        return fakes.fileDialogs.requests.isEmpty() ? QString()
                                                    : QFileInfo(fakes.fileDialogs.requests.last().suggestedName).fileName();
    }

    // The clock is declared before its override, so it exists when the override installs it and,
    // members being destroyed in reverse order, outlives it.
    FixedClock clock{QDateTime(QDate(2025, 3, 14), QTime(10, 0))};
    ScopedClockOverride clockOverride{clock};
};

} // namespace

TEST_F(ExportUi, MemberExportChoosesColumnsAndFiltersAndSavesTheWorkbook)
{
    MemberExportScreen* screen = openMemberExport();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title(), s("OG Liste Export"));
    EXPECT_EQ(screen->countLabel()->text(), s("3 von 3 Mitgliedern werden exportiert"));
    EXPECT_EQ(screen->selectedCountLabel()->text(), s("29 ausgewählt"));
    EXPECT_EQ(screen->exportButton()->text(), s("Als Excel exportieren"));

    // The names stay; another column goes.
    screen->columnBox(s("lastName"))->box()->click();
    // The last-name column is required, so its click changes nothing: the count goes from 29 only
    // to 28, through the street column alone.
    screen->columnBox(s("street"))->box()->click();
    EXPECT_TRUE(screen->columnBox(s("lastName"))->value());
    EXPECT_FALSE(screen->columnBox(s("street"))->value());
    EXPECT_EQ(screen->selectedCountLabel()->text(), s("28 ausgewählt"));

    MultiSelectFilterField* gender = screen->filterField(MemberExportFilter::gender);
    ASSERT_NE(gender, nullptr);
    EXPECT_EQ(gender->sortedOptions(), (QStringList{s("männlich"), s("weiblich")}));
    // Narrowing gender to men leaves two of the three members, which the count label and the
    // sheet's three rows (header plus two) both show.
    screen->setFilter(MemberExportFilter::gender, {s("männlich")});
    EXPECT_EQ(gender->summary(), s("männlich"));
    EXPECT_EQ(screen->countLabel()->text(), s("2 von 3 Mitgliedern werden exportiert"));

    // Both answers are queued before the click, because the password question and then the save
    // dialog come up during it.
    answerWithoutPassword();
    fakes.fileDialogs.answerWith(target(s("liste.xlsx")));
    QTest::mouseClick(screen->exportButton(), Qt::LeftButton);
    // Checked right after the click, while the export still runs, and again after its notice, when
    // the button is enabled once more.
    EXPECT_FALSE(screen->exportButton()->isEnabled()) << "one export at a time";
    ASSERT_TRUE(noticeShown(s("Excel exportiert")));
    EXPECT_TRUE(screen->exportButton()->isEnabled());
    // The suggested name carries the list kind, the filter value with its umlaut spelled out, and
    // the clock's date.
    EXPECT_EQ(lastSuggestedName(), s("mitglieder_og_maennlich_2025-03-14.xlsx"));

    QFile file(target(s("liste.xlsx")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const SheetRows sheet = readFirstSheet(file.readAll());
    ASSERT_EQ(sheet.rows.size(), 3);
    // The header row keeps the name columns and lacks the street label; the first data row holds
    // last and first name at indices 2 and 3.
    EXPECT_EQ(sheet.rows[0].mid(0, 3), (QStringList{s("iD"), s("salutation"), s("Nachname")}));
    EXPECT_FALSE(sheet.rows[0].contains(s("Straße")));
    EXPECT_EQ(sheet.rows[1].mid(2, 2), (QStringList{s("Çağlar"), s("Şükrü")}));
}

// On a wide window the form keeps the width of a form, centred; on a small one it
// takes the window's width.
TEST_F(ExportUi, MemberExportFormKeepsAReadableWidth)
{
    MemberExportScreen* screen = openMemberExport();
    // Collects the cards shown on the screen anew on each call, since the layout changes after
    // every resize.
    const auto cards = [&] {
        QList<QFrame*> shown;
        for (QFrame* card : screen->findChildren<QFrame*>(s("exportCard")))
            if (card->isVisibleTo(screen))
                shown << card;
        return shown;
    };
    navigator.resize(1920, 1080);
    navigator.show();
    settle();
    ASSERT_EQ(cards().size(), 3);
    for (QFrame* card : cards()) {
        const QRect area(card->mapTo(screen, QPoint()), card->size());
        EXPECT_LE(area.width(), 760);
        // Centred means equal margins within 24 pixels; QRect::right is the last pixel, so the
        // right margin is width − 1 − right: on a screen 1000 wide, a card 760 wide at left 120
        // ends at right 879 and leaves 1000 − 1 − 879 = 120.
        EXPECT_NEAR(area.left(), screen->width() - 1 - area.right(), 24) << "centred";
    }
    // At 800 pixels the window is narrower than the form's limit, so each card grows wider than
    // 700 and only the margins remain beside it.
    navigator.resize(800, 600);
    settle();
    for (QFrame* card : cards())
        EXPECT_GT(card->width(), 700) << "all the width there is, but the margins";
}

// The two columns that cannot be left out are marked bold, as required fields are
// everywhere, and stay so when their box is clicked or the theme changes.
TEST_F(ExportUi, RequiredColumnsStayBold)
{
    // The light theme is set first so the switch to dark below is a real change, and the override
    // is dropped at the end so later tests see the default theme.
    showTheme(Brightness::light);
    MemberExportScreen* screen = openMemberExport();
    ASSERT_NE(screen, nullptr);
    const auto bold = [screen](const char* key) { return screen->columnBox(s(key))->labelWidget()->font().bold(); };
    for (const char* key : {"lastName", "firstName"}) {
        EXPECT_TRUE(bold(key)) << key;
        screen->columnBox(s(key))->box()->click();
        EXPECT_TRUE(bold(key)) << key << " after a click";
    }
    EXPECT_FALSE(bold("street"));
    showTheme(Brightness::dark);
    settle();
    EXPECT_TRUE(bold("lastName") && bold("firstName")) << "in the dark theme";
    showTheme(std::nullopt);
}

TEST_F(ExportUi, MemberExportCancelledOrFailingWritesNothing)
{
    MemberExportScreen* screen = openMemberExport();
    ASSERT_NE(screen, nullptr);
    QTest::mouseClick(screen->pdfChoice(), Qt::LeftButton);
    EXPECT_FALSE(screen->isExcel());
    EXPECT_EQ(screen->exportButton()->text(), s("Als PDF exportieren"));

    // A cancelled save dialog still records its request, so the proposed name, with no filter part
    // since none is set, can be checked after the cancel notice.
    fakes.fileDialogs.answerCancelled();
    screen->exportMembers();
    ASSERT_TRUE(noticeShown(s("Export abgebrochen")));
    EXPECT_EQ(lastSuggestedName(), s("mitglieder_og_2025-03-14.pdf"));

    // The chosen place cannot be written, and there is no downloads folder either.
    platform::Platform::registerDirectories(std::make_unique<NoDownloadsFolder>(fakes.rootDir()));
    fakes.fileDialogs.answerWith(target(s("fehlt/auch/liste.pdf")));
    screen->exportMembers();
    // Only the start of the error notice is fixed; the rest is the error text, so any notice with
    // that start is enough.
    ASSERT_TRUE(waitFor([&] {
        const QStringList shown = notices();
        return std::any_of(shown.cbegin(), shown.cend(),
                           [](const QString& n) { return n.startsWith(QStringLiteral("Fehler beim Export: ")); });
    }));
    // No PDF in the root and no "fehlt" folder: the failed export leaves no file behind and
    // creates no folders.
    EXPECT_TRUE(QDir(fakes.rootDir()).entryList({s("*.pdf")}, QDir::Files).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(target(s("fehlt"))));
}

TEST_F(ExportUi, SbvExportOfTheElectionUnitUsesItsStoredMapping)
{
    // A member marked for the SBV list; the count of one of one shows the three SetUp members are
    // not in the list this screen builds in the election-unit view.
    MemberChanges marked = memberRow(s("77"), s("Wahl"), s("Wiebke"), s("lf"));
    marked.sbv = s("1");
    db->insert(db->members, marked);
    // The stored mapping renames the member id column; the workbook's first header cell then shows
    // that the export used the saved mapping and not the default.
    ColumnMapping mapping = ColumnMappingService::defaultListenfuehrerMapping();
    mapping.insert(s("memberId"), s("Personalnummer"));
    testService<ColumnMappingService>()->saveLfMapping(mapping);
    // The active view decides the screen: in the election-unit view the title, the four filter
    // fields and the suggested name all follow that mode.
    container.set(activeViewProvider, DataMode::electionUnit);

    MemberExportScreen* screen = openMemberExport({.sbvOnly = true});
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title(), s("WB SBV Export"));
    EXPECT_EQ(screen->countLabel()->text(), s("1 von 1 Mitglied wird exportiert"));
    EXPECT_EQ(screen->filterFields().size(), 4);
    answerWithoutPassword();
    fakes.fileDialogs.answerWith(target(s("sbv.xlsx")));
    screen->exportMembers();
    ASSERT_TRUE(noticeShown(s("Excel exportiert")));
    EXPECT_EQ(lastSuggestedName(), s("sbv_wb_2025-03-14.xlsx"));
    QFile file(target(s("sbv.xlsx")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const SheetRows sheet = readFirstSheet(file.readAll());
    EXPECT_EQ(sheet.rows.value(0).value(0), s("Personalnummer"));
    EXPECT_EQ(sheet.rows.value(1).value(0), s("77"));
}

// A long export shows its progress and can be stopped; then nothing is saved. The
// window answers meanwhile.
TEST_F(ExportUi, LongExportShowsProgressAndCancelWritesNothing)
{
    // A plain page pushed onto the navigator gives runExport a widget in the navigator's window,
    // where the progress dialog is then looked for.
    auto* page = new Page;
    navigator.push(page);
    // Atomic because the build may run off the GUI thread and sets the flag while the test reads
    // it.
    std::atomic<bool> started = false;
    bool finished = false;
    ExportJob job;
    job.fileName = s("lang.pdf");
    // The build never returns a result: it ends only when throwIfCancelled throws after the
    // cancel. Progress is i/1000 capped at 0.9, so i = 450 reports 0.45 and from i = 900 on it
    // stays at 0.9; the 2 ms sleep keeps the loop from spinning.
    job.build = [&started](ExportTask& task) -> QByteArray {
        started = true;
        for (int i = 0;; ++i) {
            task.throwIfCancelled();
            task.progress(std::min(0.9, i / 1000.0));
            QThread::msleep(2);
        }
    };
    // The finished callback must run after a cancel too, which the test checks once the cancel
    // notice is up.
    runExport(page, container.read(exportServiceProvider), std::move(job), [&] { finished = true; });
    JobProgressDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        dialog = navigator.window()->findChild<JobProgressDialog*>();
        return dialog && dialog->isVisible();
    }, kWaitLimitMs));
    EXPECT_TRUE(started);
    // A bar value above zero shows the task's progress calls reach the dialog while the build
    // still runs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->bar()->value() > 0; }, kWaitLimitMs)) << "progress arrives";
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(noticeShown(s("Export abgebrochen")));
    EXPECT_TRUE(finished);
    // The save dialog comes only after a finished build, so a cancelled build asks for no file
    // name.
    EXPECT_TRUE(fakes.fileDialogs.requests.isEmpty()) << "no save dialog after a cancel";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !navigator.window()->findChild<JobProgressDialog*>(); }, kWaitLimitMs));
}

TEST_F(ExportUi, ClosingTheScreenWhileAnExportIsBuiltStopsIt)
{
    // 4000 members make the PDF build last long enough for the screen to be popped while it runs.
    QList<MemberData> many;
    for (int i = 0; i < 4000; ++i)
        many << member(QStringLiteral("Name%1").arg(i), QStringLiteral("V"), QString::number(i));
    auto* screen = new MemberExportScreen(container, {many, s("mitglieder"), std::nullopt, {}});
    navigator.push(screen);
    settle();
    screen->setExcel(false);
    screen->exportMembers();
    navigator.pop();
    settle();
    // Settling and a short wait give a build that was not stopped time to reach the save dialog;
    // none may be asked for.
    QTest::qWait(50);
    EXPECT_TRUE(fakes.fileDialogs.requests.isEmpty());
}

TEST_F(ExportUi, BoardExportsFormblatt20FromItsDialog)
{
    // The group name is stored with spaces around it; the filled form field holds it trimmed, as
    // it does the district typed with spaces in the dialog.
    testService<BoardService>()->addBoardMember(DataMode::localGroup, s("1"), s("Vorsitzender"), localDate(2020, 1, 1));
    SettingsChanges settings;
    settings.ogName = s("  Kassel  ");
    db->updateSettings(settings);
    auto* board = new BoardScreen(container);
    navigator.push(board);
    settle();

    // The dialog shows its form panel only for the Formblatt choice and then hides the column
    // choice; the date field starts at the fixed clock's day.
    answer([](QDialog& d) {
        auto& dialog = dynamic_cast<BoardExportDialog&>(d);
        EXPECT_EQ(dialog.windowTitle(), s("Vorstand exportieren"));
        ASSERT_NE(dialog.formatButton(BoardExportFormat::formblatt), nullptr);
        EXPECT_TRUE(dialog.formPanel()->isHidden());
        dialog.formatButton(BoardExportFormat::formblatt)->click();
        EXPECT_FALSE(dialog.formPanel()->isHidden());
        EXPECT_TRUE(dialog.columnsPanel()->isHidden());
        EXPECT_EQ(dialog.datumField()->text(), s("14.03.2025"));
        dialog.bezirkField()->setText(s(" Vekland "));
        dialog.exportButton()->click();
    });
    fakes.fileDialogs.answerWith(target(s("f20.pdf")));
    board->exportAction()->trigger();
    ASSERT_TRUE(noticeShown(s("Export erfolgreich")));
    EXPECT_EQ(lastSuggestedName(), s("formblatt20_vorstand_2025-03-14.pdf"));
    // The skip comes after the notice and name checks, so without qpdf the UI part still runs and
    // only the field check is left out.
    SKIP_WITHOUT_TOOL(kQpdf);
    const QMap<QString, QJsonObject> fields = qpdfFields(target(s("f20.pdf")));
    EXPECT_EQ(fields.value(s("ortsgruppe")).value(s("value")).toString(), s("u:Kassel"));
    EXPECT_EQ(fields.value(s("bezirk")).value(s("value")).toString(), s("u:Vekland"));
}

TEST_F(ExportUi, BoardOfTheElectionUnitOffersNoFormAndSavesItsWorkbook)
{
    // A board member whose id is not among the SetUp members, in the election-unit view, where the
    // dialog offers no Formblatt and no group name.
    testService<BoardService>()->addBoardMember(DataMode::electionUnit, s("5"), s("Sprecher"), localDate(2020, 1, 1));
    container.set(activeViewProvider, DataMode::electionUnit);
    auto* board = new BoardScreen(container);
    navigator.push(board);
    settle();
    answer([](QDialog& d) {
        auto& dialog = dynamic_cast<BoardExportDialog&>(d);
        EXPECT_EQ(dialog.formatButton(BoardExportFormat::formblatt), nullptr);
        EXPECT_EQ(dialog.options().ortsgruppe, QString());
        // Clicking every column box turns off all optional columns; the sheet then has only first
        // and last name, and the row shows an empty first name and the id in the last-name column.
        for (LabeledCheckbox* box : dialog.columnBoxes())
            box->box()->click();
        const BoardExportOptions options = dialog.options();
        EXPECT_FALSE(options.columns.address || options.columns.email || options.columns.phone
                     || options.columns.position || options.columns.since);
        dialog.exportButton()->click();
    });
    answerWithoutPassword();
    fakes.fileDialogs.answerWith(target(s("fraktion.xlsx")));
    board->exportAction()->trigger();
    ASSERT_TRUE(noticeShown(s("Export erfolgreich")));
    EXPECT_EQ(lastSuggestedName(), s("fraktionsmitglieder_2025-03-14.xlsx"));
    QFile file(target(s("fraktion.xlsx")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(readFirstSheet(file.readAll()).rows,
              (QList<QStringList>{{s("Vorname"), s("Nachname")}, {QString(), s("5")}}));

    // Cancelling the dialog does nothing at all.
    const qsizetype before = notices().size();
    board->exportAction()->trigger();
    settle();
    EXPECT_EQ(notices().size(), before);
}

TEST_F(ExportUi, AuditorsAndStrikeLeadersExportInTheChosenFormat)
{
    testService<AuditorService>()->addAuditor(localDate(2024, 1, 1), s("3"));
    testService<StrikeLeaderService>()->addStrikeLeader(s("2"), s("Nord"));
    auto* auditors = new AuditorScreen(container);
    navigator.push(auditors);
    settle();
    // The format dialog lists two rows; the first leads to a workbook, which is why a password
    // answer follows, and the second, used for the strike leaders, to a PDF.
    answer([](QDialog& d) {
        auto& dialog = dynamic_cast<ExportFormatDialog&>(d);
        EXPECT_EQ(dialog.windowTitle(), s("Kassenprüfer exportieren"));
        EXPECT_EQ(dialog.rows().size(), 2);
        dialog.rows().front()->click();
    });
    answerWithoutPassword();
    fakes.fileDialogs.answerWith(target(s("kp.xlsx")));
    auditors->exportAction()->trigger();
    ASSERT_TRUE(noticeShown(s("Export erfolgreich")));
    EXPECT_EQ(lastSuggestedName(), s("kassenpruefer_2025-03-14.xlsx"));

    auto* leaders = new StrikeLeaderScreen(container);
    navigator.push(leaders);
    settle();
    answer([](QDialog& d) { dynamic_cast<ExportFormatDialog&>(d).rows().at(1)->click(); });
    fakes.fileDialogs.answerWith(target(s("sl.pdf")));
    leaders->exportAction()->trigger();
    // Either a second success notice or the file showing up ends the wait; the size is then waited
    // for on its own so the text check reads a written file.
    ASSERT_TRUE(waitFor([&] { return notices().count(s("Export erfolgreich")) == 2 || QFileInfo::exists(target(s("sl.pdf"))); }));
    EXPECT_EQ(lastSuggestedName(), s("streikleiter_2025-03-14.pdf"));
    ASSERT_TRUE(waitFor([&] { return QFileInfo(target(s("sl.pdf"))).size() > 0; }));
    SKIP_WITHOUT_TOOL(kPdftotext);
    // The PDF text must hold the strike leader's first and last name with their non-ASCII letters
    // as stored in the member data.
    EXPECT_TRUE(pdfText(target(s("sl.pdf"))).contains(s("Şükrü Çağlar")));
}

TEST_F(ExportUi, JubileeExportFollowsTheModeAndFormblatt21AsksFirst)
{
    // A member with an early entry date, read in the election-unit view below; the sheet there has
    // a header and exactly one row, this member's.
    MemberChanges wb = memberRow(s("9"), s("Wahlbetrieb"), s("Wilma"), s("lf"));
    wb.entryDate = localDate(1985, 5, 5);
    db->insert(db->members, wb);
    auto* page = new Page;
    navigator.push(page);

    // Formblatt 21 with its dialog cancelled: nothing, not even a notice.
    answer([](QDialog& d) { dynamic_cast<ExportFormatDialog&>(d).rows().at(2)->click(); });
    answer([](QDialog& d) {
        auto& dialog = dynamic_cast<Formblatt21Dialog&>(d);
        EXPECT_EQ(dialog.fromDate(), QDate(2025, 1, 1));
        EXPECT_EQ(dialog.toDate(), QDate(2025, 12, 31));
        dialog.cancelButton()->click();
    });
    exportJubilees(page, container);
    settle();
    EXPECT_TRUE(notices().isEmpty());
    // The recorded titles prove both dialogs came up, in this order, although no notice followed.
    EXPECT_EQ(fakes.messageBoxes.dialogTitles.mid(0, 2),
              (QStringList{s("Jubilare exportieren"), s("Formblatt 21 exportieren")}));

    // The election unit's jubilees when the card shows the election unit.
    container.set(activeViewProvider, DataMode::electionUnit);
    answer([](QDialog& d) { dynamic_cast<ExportFormatDialog&>(d).rows().front()->click(); });
    answerWithoutPassword();
    fakes.fileDialogs.answerWith(target(s("jubilare.xlsx")));
    exportJubilees(page, container);
    ASSERT_TRUE(noticeShown(s("Export erfolgreich")));
    EXPECT_EQ(lastSuggestedName(), s("jubilare_2025_2025-03-14.xlsx"));
    QFile file(target(s("jubilare.xlsx")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const SheetRows sheet = readFirstSheet(file.readAll());
    ASSERT_EQ(sheet.rows.size(), 2);
    EXPECT_EQ(sheet.rows[1].value(2), s("Wahlbetrieb"));
}

TEST_F(ExportUi, Formblatt21DialogKeepsItsPeriodInOrder)
{
    // The period stays ordered: a start after the end moves the end along, and an end before the
    // start moves the start back, so both dates end up equal each time. The result trims the group
    // name and keeps an emptied district empty.
    Formblatt21Dialog dialog(s(" Kassel "), QDate(2025, 1, 1), QDate(2025, 12, 31));
    dialog.chooseFrom(QDate(2026, 6, 1));
    EXPECT_EQ(dialog.fromDate(), QDate(2026, 6, 1));
    EXPECT_EQ(dialog.toDate(), QDate(2026, 6, 1));
    dialog.chooseTo(QDate(2026, 2, 1));
    EXPECT_EQ(dialog.fromDate(), QDate(2026, 2, 1));
    EXPECT_EQ(dialog.fromButton()->text(), s("Von:  01.02.2026"));
    dialog.bezirkField()->clear();
    const Formblatt21ExportResult result = dialog.result();
    EXPECT_EQ(result.ortsgruppe, s("Kassel"));
    EXPECT_EQ(result.bezirk, QString());
}

// Every kind of save whose chosen place cannot be written (a folder that is a regular
// file, which stops root as well) says once, in one lasting notice with "Öffnen", that
// the file went to the downloads folder and under which name (a run of delegation
// files in its closing notice, which counts it there); no success notice speaks of the
// chosen place.
TEST_F(ExportUi, EverySaveThatTheChosenPlaceRefusesSaysOnceWhereTheFileWent)
{
    // A regular file where the chosen folder should be: no path below it can be created, whatever
    // rights the process has.
    const QString blocker = target(s("keinOrdner"));
    {
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("ich bin eine Datei");
    }
    // The test creates the downloads folder itself; new files there are found by comparing its
    // listing before and after each save.
    const QString downloads = QDir(fakes.rootDir()).filePath(s("Downloads"));
    ASSERT_TRUE(QDir().mkpath(downloads));
    {
        // A delegate with two members, so the call-list export has one delegate to choose and one
        // file to write.
        const auto service = testService(delegateServiceProvider);
        const qint64 delegate = service->createDelegate(s("Süd"), DataMode::localGroup, std::nullopt).id;
        service->assignDelegates({s("1"), s("2")}, delegate, DataMode::localGroup);
    }
    // A result file for that delegate, written beforehand into the writable root, which the import
    // case opens before it saves.
    const QString results = target(s("ergebnis_Sued.json"));
    {
        CallList list;
        list.delegateName = s("Süd");
        list.dataMode = DataMode::localGroup;
        CallListMember member;
        member.memberId = s("1");
        member.lastName = s("Weiß");
        member.reached = true;
        list.members << member;
        QFile file(results);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(resultFileBytes(list, clock.now()));
    }

    // Every notice the host shows is collected, so each case can check that exactly one was shown.
    QStringList shown;
    NoticeHost* host = NoticeHost::forWindowOf(&navigator);
    QObject::connect(host, &NoticeHost::noticeShown, host, [&shown](const QString& message) { shown << message; });
    auto* page = new Page;
    navigator.push(page);
    ConfigTransfer config(page, container);

    struct Case {
        const char* kind;
        const char* chosenName;
        // Saves, answering the save dialog with `chosen`, and waits until it ended.
        std::function<void(const QString& chosen)> save;
        // A run of several files tells them all in its closing notice, by folder.
        bool toldByRun = false;
    };
    const Case cases[] = {
        {"Mitgliederliste als PDF", "liste.pdf",
         [&](const QString& chosen) {
             MemberExportScreen* screen = openMemberExport();
             QTest::mouseClick(screen->pdfChoice(), Qt::LeftButton);
             fakes.fileDialogs.answerWith(chosen);
             screen->exportMembers();
             waitFor([&] { return screen->exportButton()->isEnabled(); });
         }},
        {"Konfiguration", "konfiguration.json",
         [&](const QString& chosen) {
             // The config export first asks what to export; this handler accepts without showing
             // the dialog.
             fakes.messageBoxes.dialogHandlers.push_back([](QDialog&) { return int(QDialog::Accepted); });
             fakes.fileDialogs.answerWith(chosen);
             config.exportConfig();
             waitFor([&] { return !config.isBusy(); });
         }},
        {"Anrufliste", "anrufliste.json",
         [&](const QString& chosen) {
             auto* screen = new DelegationExportScreen(container);
             navigator.push(screen);
             waitFor([&] { return screen->delegateBoxes().size() == 1; });
             screen->delegateBoxes()[0]->click();
             fakes.fileDialogs.answerWith(chosen);
             screen->exportButton()->click();
             waitFor([&] { return !screen->isRunning(); });
         },
         true},
        {"Ergebnisdatei", "ergebnis.json",
         [&](const QString& chosen) {
             // The import screen opens the prepared result file through the open dialog, then
             // saves after a queued yes to its confirmation, so two file dialogs are answered in
             // turn.
             auto* screen = new DelegationImportScreen(container);
             navigator.push(screen);
             waitFor([&] { return !screen->isBusy(); });
             fakes.fileDialogs.answerWith(results);
             screen->openButton()->click();
             waitFor([&] { return !screen->isBusy() && screen->isLoaded(); });
             fakes.messageBoxes.confirmAnswers.push_back(true);
             fakes.fileDialogs.answerWith(chosen);
             screen->resultAction()->trigger();
             waitFor([&] { return !notices().isEmpty(); });
         }},
    };
    // Each case starts with a fresh notice list and a snapshot of the downloads folder, and
    // chooses a path inside the blocking file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        shown.clear();
        const QStringList before = QDir(downloads).entryList(QDir::Files);
        const QString chosen = QDir(blocker).filePath(s(c.chosenName));
        c.save(chosen);
        // The case is done once the current notice mentions Downloads; on a timeout the message
        // lists the notices seen.
        ASSERT_TRUE(waitFor([&] { return host->currentMessage().contains(s("Downloads")); }))
            << notices().join(" | ").toStdString();
        settle();

        QStringList added = QDir(downloads).entryList(QDir::Files);
        for (const QString& old : before)
            added.removeOne(old);
        ASSERT_EQ(added.size(), 1) << added.join(", ").toStdString();
        // A run names the refused folder and counts its files; a single save names the refused
        // path and the name the file got in downloads, both with the platform's separators.
        const QString said = c.toldByRun ? s("1 Datei exportiert nach Downloads („") + QDir::toNativeSeparators(blocker)
                                               + s("“ nicht beschreibbar).")
                                         : s("„") + QDir::toNativeSeparators(chosen)
                                               + s("“ konnte nicht gespeichert werden – gespeichert in Downloads/")
                                               + added.first();
        EXPECT_EQ(shown, QStringList{said}) << "one notice, and no success notice beside it";
        EXPECT_EQ(host->currentActionLabel(), s("Öffnen"));
        // A display time of zero marks a notice that stays until it is closed.
        EXPECT_EQ(host->currentDisplayTimeMs(), 0) << "it stays until it is closed";
        EXPECT_FALSE(QFileInfo::exists(chosen));
        // The opener's record is cleared so the action's effect is seen alone: it shows the
        // downloads folder.
        fakes.fileOpener.shownFolders.clear();
        host->triggerCurrentAction();
        EXPECT_EQ(fakes.fileOpener.shownFolders, QStringList{downloads});
        // All notices are dismissed so the next case does not find this case's notice as current.
        while (host->isShowingNotice())
            host->dismissCurrent();
    }
}

// In the program's own window (a main window around the app's stacked layers) a notice
// that stays gives the screen room: the export button at the bottom edge is not under
// it, nor is the keyboard's focus ring round that button; and the busy mark of the
// export turns inside the button.
TEST(ExportWindow, ALastingNoticeCoversNoControlAndTheBusyMarkSitsInItsButton)
{
    // This test builds the real app in a main window with its own fakes, instead of the fixture's
    // navigator.
    FakePlatform fakes;
    ScopedKeyboardAids aids;
    QMainWindow window;
    auto* app = new TavrelApp(&window);
    window.setCentralWidget(app);
    window.resize(700, 600);
    window.show();
    ASSERT_TRUE(activate(&window));
    // The app pushes its first screen on its own; the test waits for it before pushing the export
    // screen on top.
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->navigator()->depth() > 0; }, kWaitLimitMs));
    MemberExportRequest request;
    // An empty member list is enough: the test looks at layout and the busy state, not at file
    // contents.
    request.members = QList<MemberData>();
    request.filenameBase = QStringLiteral("mitglieder");
    auto* screen = new MemberExportScreen(app->container(), request);
    app->navigator()->push(screen);
    QPushButton* button = screen->exportButton();
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->isEnabled(); }, kWaitLimitMs));

    SnackBarUtils::showActionSnackBar(screen, QStringLiteral("Gespeichert in Downloads/liste.pdf"),
                                      SnackBarUtils::successColor, {QStringLiteral("Öffnen"), [] {}},
                                      SnackBarUtils::ActionNoticeStay::untilClosed);
    NoticeHost* host = NoticeHost::existingFor(screen);
    ASSERT_NE(host, nullptr);
    const auto buttonRect = [&] { return QRect(button->mapTo(&window, QPoint()), button->size()); };
    // The layout may move only after the notice is up, so the test waits until the button and the
    // notice no longer overlap.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !buttonRect().intersects(host->geometry()); }, kWaitLimitMs))
        << "button bottom " << buttonRect().bottom() << ", notice top " << host->geometry().top();
    EXPECT_TRUE(button->isVisible());
    // The widget under the button's centre is the button itself, so nothing covers it.
    EXPECT_EQ(QApplication::widgetAt(window.mapToGlobal(buttonRect().center())), button)
        << "a click on the button reaches the button";

    // Shift and a tab reason make the focus count as keyboard focus, around which the ring shows;
    // its drawn rectangle is checked apart from the button's.
    press(Qt::Key_Shift);
    button->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return aids.ring().shownAround() == button; }, kWaitLimitMs));
    EXPECT_FALSE(aids.ring().drawnRect().intersects(host->geometry()))
        << "ring bottom " << aids.ring().drawnRect().bottom() << ", notice top " << host->geometry().top();

    // While the export asks for a password, the button is busy and its mark turns.
    QRect mark;
    bool markShown = false;
    // The password question comes while the export is busy; the handler records the button's
    // spinner child at that moment and rejects, which ends the export and enables the button
    // again. The spinner's geometry is in the button's coordinates, so it is compared with the
    // button's own rect.
    fakes.messageBoxes.dialogHandlers.push_back([&](QDialog&) {
        if (auto* spinner = button->findChild<Spinner*>()) {
            markShown = spinner->isVisible();
            mark = spinner->geometry();
        }
        return int(QDialog::Rejected);
    });
    screen->exportMembers();
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->isEnabled(); }, kWaitLimitMs));
    EXPECT_TRUE(markShown);
    EXPECT_FALSE(mark.isEmpty());
    EXPECT_TRUE(button->rect().contains(mark)) << "mark " << mark.x() << "," << mark.y() << " " << mark.width();
    window.close();
}

namespace {

// The screens whose button on a scrolled page opens a save or open dialog.
enum class FileDialogScreen { memberExcel, memberPdf, delegationExport, configExport, configImport };

// One parameter set: the test name suffix, the screen, and whether the button is clicked or
// pressed from the keyboard.
struct FileDialogCase {
    const char* name;
    FileDialogScreen screen;
    bool byMouse;
};

class FocusAfterTheFileDialog : public ExportUi, public ::testing::WithParamInterface<FileDialogCase> {
protected:
    struct Shown {
        Page* screen = nullptr;
        QAbstractButton* button = nullptr;
        QScrollArea* page = nullptr;
    };

    // Opens the screen at a size where its page scrolls, with what its export needs.
    Shown open(FileDialogScreen which)
    {
        switch (which) {
        case FileDialogScreen::memberExcel:
        case FileDialogScreen::memberPdf: {
            MemberExportScreen* screen = openMemberExport();
            if (!screen)
                return {};
            screen->setExcel(which == FileDialogScreen::memberExcel);
            // The workbook's question about a password comes first, every time.
            for (int i = 0; i < 2; ++i)
                answerInAModalDialog(
                    [](QDialog& dialog) { dynamic_cast<ExcelPasswordDialog&>(dialog).withoutPasswordButton()->click(); });
            return {screen, screen->exportButton(), screen->findChild<QScrollArea*>()};
        }
        case FileDialogScreen::delegationExport: {
            // Enough delegates that the page scrolls; the last one's list is exported.
            const auto service = testService(delegateServiceProvider);
            qint64 last = 0;
            // Twelve delegates make the page scroll; names are zero-padded to two digits, so
            // delegate 3 is "Delegierte 03".
            for (int i = 1; i <= 12; ++i)
                last = service->createDelegate(s("Delegierte %1").arg(i, 2, 10, QLatin1Char('0')), DataMode::localGroup,
                                              std::nullopt)
                           .id;
            // Only the last delegate gets members, and checking its box is what lets the screen
            // export.
            service->assignDelegates({s("1"), s("2")}, last, DataMode::localGroup);
            auto* screen = new DelegationExportScreen(container);
            navigator.push(screen);
            if (!waitFor([&] { return screen->delegateBoxes().size() == 12; }))
                return {};
            screen->delegateBoxes().last()->click();
            if (!waitFor([&] { return screen->canExport(); }))
                return {};
            return {screen, screen->exportButton(), screen->findChild<QScrollArea*>()};
        }
        case FileDialogScreen::configExport:
        case FileDialogScreen::configImport: {
            auto* screen = new SettingsScreen(container);
            navigator.push(screen);
            if (!waitFor([screen] { return screen->isLoaded(); }))
                return {};
            SettingsSection* backup = screen->section(s("Konfiguration Sicherung"));
            // The backup section is expanded so its buttons are laid out; they are then found by
            // object name.
            backup->setExpanded(true);
            const bool exporting = which == FileDialogScreen::configExport;
            // One accept for each press, since the button is pressed twice.
            if (exporting)
                for (int i = 0; i < 2; ++i)
                    answerInAModalDialog([](QDialog& dialog) { dialog.accept(); }); // what to export: everything
            auto* button = backup->content()->findChild<QPushButton*>(exporting ? s("configExportButton")
                                                                                : s("configImportButton"));
            return {screen, button, screen->findChild<QScrollArea*>()};
        }
        }
        return {};
    }

    // Answers the next question of the program by `answer` once it is up as a modal
    // window over the screen, as the program shows it.
    void answerInAModalDialog(std::function<void(QDialog&)> answer)
    {
        // Unlike answer, the dialog runs in exec and so is modal as in the program; the answer is
        // posted with a zero timer so it runs inside that loop, and it is tied to the dialog so it
        // is dropped if the dialog goes first.
        fakes.messageBoxes.dialogHandlers.push_back([answer = std::move(answer)](QDialog& dialog) {
            QTimer::singleShot(0, &dialog, [&dialog, answer] { answer(dialog); });
            return dialog.exec();
        });
    }

    ScopedKeyboardAids aids;
};

} // namespace

// At a small window, where the page scrolls, the button is clicked or pressed from the
// keyboard, and the save (or open) dialog is cancelled: the keyboard is back on that
// button once the screen is done, the page shows what it showed before, and Return
// presses the button again instead of leaving the screen.
TEST_P(FocusAfterTheFileDialog, IsBackOnTheButtonAndThePageStays)
{
    const FileDialogCase& c = GetParam();
    navigator.resize(800, 600);
    ASSERT_TRUE(activate(&navigator));
    const Shown shown = open(c.screen);
    ASSERT_NE(shown.button, nullptr);
    ASSERT_NE(shown.page, nullptr);
    QAbstractButton* button = shown.button;
    ASSERT_TRUE(waitFor([&] { return button->isEnabled() && button->isVisible(); }));
    QScrollBar* bar = shown.page->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the page scrolls";
    // Half way down, with the button in view.
    bar->setValue(bar->maximum() / 2);
    shown.page->ensureWidgetVisible(button);
    const int scrolled = bar->value();
    ASSERT_GT(scrolled, 0);
    // The fake file dialogs are modal here, so focus leaves the button and has to come back.
    fakes.fileDialogs.modal = true;
    // A dialog round is done when the number of requests reaches `count` and the button is enabled
    // again.
    const auto dialogsDone = [&](qsizetype count) {
        return waitFor([&] { return fakes.fileDialogs.requests.size() == count && button->isEnabled(); });
    };

    pressButton(button, c.byMouse);
    ASSERT_TRUE(dialogsDone(1));
    // The desktop gives the window back after the screen has gone on.
    ASSERT_TRUE(activate(&navigator));
    expectFocusComesTo(button, kWaitLimitMs);
    EXPECT_EQ(bar->value(), scrolled);

    // Return must press the focused button again: the screen stays, and a second file dialog is
    // asked for.
    press(Qt::Key_Return);
    EXPECT_EQ(navigator.current(), shown.screen);
    EXPECT_TRUE(dialogsDone(2)) << "Return pressed the button again";
    EXPECT_EQ(navigator.current(), shown.screen);
}

// Each screen runs once by mouse and once by keyboard; the name field becomes the test name.
INSTANTIATE_TEST_SUITE_P(
    Screens, FocusAfterTheFileDialog,
    ::testing::Values(FileDialogCase{"memberExcelClicked", FileDialogScreen::memberExcel, true},
                      FileDialogCase{"memberExcelPressed", FileDialogScreen::memberExcel, false},
                      FileDialogCase{"memberPdfClicked", FileDialogScreen::memberPdf, true},
                      FileDialogCase{"memberPdfPressed", FileDialogScreen::memberPdf, false},
                      FileDialogCase{"delegationExportClicked", FileDialogScreen::delegationExport, true},
                      FileDialogCase{"delegationExportPressed", FileDialogScreen::delegationExport, false},
                      FileDialogCase{"configExportClicked", FileDialogScreen::configExport, true},
                      FileDialogCase{"configExportPressed", FileDialogScreen::configExport, false},
                      FileDialogCase{"configImportClicked", FileDialogScreen::configImport, true},
                      FileDialogCase{"configImportPressed", FileDialogScreen::configImport, false}),
    [](const ::testing::TestParamInfo<FileDialogCase>& info) { return std::string(info.param.name); });
