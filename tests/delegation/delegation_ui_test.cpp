// The delegation screens driven as the officer and the delegate would, each in an
// installation (a database) of their own: choosing delegates, fields and formats and
// saving one file per delegate and format, with one closing notice that says where
// each went; the delegate opening the call list, marking members, keeping the list and
// sending the result back; the officer opening the result and transferring it into the
// phone list, with the conflict questions; a list of the other data mode; files that
// are refused and change nothing; long texts that stay within the window; the kept
// list while another program writes, and one that cannot be read back.

#include "delegation_test_support.h"

#include "core/clock.h"
#include "core/data_mode.h"
#include "core/widgets/notice_host.h"
#include "data/database/tables/phone_call_records_table.h"
#include "data/database/tables/phone_list_entries_table.h"
#include "data/database/tables/settings_table.h"
#include "domain/delegation/delegation_providers.h"
#include "domain/export/exporter_base.h"
#include "domain/phone_list/delegate_service.h"
#include "domain/phone_list/phone_list_providers.h"
#include "domain/providers/active_view_provider.h"
#include "domain/providers/providers.h"
#include "presentation/common/job_progress.h"
#include "presentation/delegation/call_list_state_saver.h"
#include "presentation/delegation/delegation_dialogs.h"
#include "presentation/delegation/delegation_export_screen.h"
#include "presentation/delegation/delegation_import_screen.h"
#include "presentation/delegation/delegation_widgets.h"
#include "presentation/phone_list/phone_list_screen.h"
#include "support/member_fixture.h"
#include "support/qt_printers.h"
#include "support/screen_test.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <future>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

const DataMode og = DataMode::localGroup;
const QString kDelegate = QStringLiteral("Team Süd 2");
const QString kStem = QStringLiteral("delegation_og_Team_S_d_2_20250305");

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

const QString kResultTooLarge = QStringLiteral("Die Anrufliste enthält zu viel Text: Ihre Ergebnisdatei könnte mit den "
                                               "Markierungen größer als 16 MB werden und dann nicht wieder geöffnet "
                                               "werden.");

// A result file of exactly 16 MiB whose last member carries both marks, as a workbook
// may give them: marked "Erreicht", that member's entry grows by a letter.
QByteArray resultAtItsBound()
{
    CallList list = listWithResultFileOf(kMaxDelegationFileBytes, kFewMembers);
    list.dataMode = DataMode::localGroup;
    list.members.last().reached = true;
    list.members.last().notReached = true;
    list.members.last().lastName->append(QStringLiteral("nn"));
    QByteArray bytes = resultFileBytes(list, QDateTime(QDate(2025, 3, 9), QTime(20, 15)));
    EXPECT_EQ(bytes.size(), kMaxDelegationFileBytes);
    return bytes;
}

// A dialog handler that presses one of the details sheet's buttons and keeps its texts.
std::function<int(QDialog&)> markInSheet(bool reached, QStringList* texts = nullptr)
{
    return [reached, texts](QDialog& dialog) {
        auto& sheet = dynamic_cast<CallListDetailsSheet&>(dialog);
        if (texts)
            *texts = sheet.texts();
        (reached ? sheet.reachedButton() : sheet.notReachedButton())->click();
        return int(QDialog::Accepted);
    };
}

// Answers a conflict question: replace or keep, for all further ones or not; nothing
// pressed (the dialog dismissed) when `decision` is empty.
std::function<int(QDialog&)> answerConflict(std::optional<bool> keep, bool forAll = false, QStringList* seen = nullptr)
{
    return [keep, forAll, seen](QDialog& dialog) {
        auto& conflict = dynamic_cast<TransferConflictDialog&>(dialog);
        if (seen)
            *seen << conflict.existingText() << conflict.importText();
        if (!keep)
            return int(QDialog::Rejected);
        conflict.applyToAllBox()->setChecked(forAll);
        (*keep ? conflict.keepButton() : conflict.replaceButton())->click();
        return int(QDialog::Accepted);
    };
}

// The officer's installation is the fixture's own; the delegate's is a second database
// with a window of its own and nothing in its phone list.
class DelegationUi : public ScreenTest {
protected:
    DelegationUi()
    {
        navigator.push(new Page);
        delegateSide.container.overrideWithValue(databaseProvider, delegateSide.db.database());
        delegateSide.navigator.resize(800, 900);
        delegateSide.navigator.show();
        delegateSide.navigator.push(new Page);
    }

    struct Installation {
        TempDatabase db;
        state::ProviderContainer container;
        Navigator navigator;
    };

    // Anna (called twice with notes, one of them holding "; " and a line break), Bernd
    // (called without notes) and Zeynep (never called), all three with the delegate.
    qint64 addCallList()
    {
        for (const MemberData& m : callListMembers())
            db->insert(db->members, memberRowOf(m));
        const qint64 id = delegates()->createDelegate(kDelegate, og, 0xFF8E24AA).id;
        delegates()->assignDelegates({QStringLiteral("100"), QStringLiteral("200"), QStringLiteral("300")}, id, og);
        callAt(QStringLiteral("100"), QDateTime(QDate(2025, 2, 1), QTime(10, 15)), true, QStringLiteral("erster"));
        callAt(QStringLiteral("100"), QDateTime(QDate(2025, 3, 4), QTime(18, 5)), false, kTrickyNote);
        callAt(QStringLiteral("200"), QDateTime(QDate(2025, 3, 1), QTime(12, 0)), true, std::nullopt);
        clock.set(kNow);
        return id;
    }
    void callAt(const QString& memberId, const QDateTime& when, bool reached, const std::optional<QString>& notes)
    {
        clock.set(when);
        testService(phoneListServiceProvider)->addCallRecord(memberId, og, notes, reached);
    }
    ServiceTestUse<DelegateService> delegates() { return testService(delegateServiceProvider); }
    ServiceTestUse<DelegateService> delegatesOfTheDelegate()
    {
        return asTestCode(std::make_shared<DelegateService>(delegateSide.db.database()));
    }
    QList<PhoneCallRecordData> recordsOf(const QString& memberId)
    {
        return testService(phoneListServiceProvider)->getAllCallRecordsGrouped(og).value(memberId);
    }
    // The export screen as the phone list's menu opens it.
    DelegationExportScreen* openExportScreen()
    {
        auto* phoneList = new PhoneListScreen(container);
        navigator.push(phoneList);
        settle();
        phoneList->exportAction()->trigger();
        settle();
        auto* screen = qobject_cast<DelegationExportScreen*>(navigator.current());
        EXPECT_NE(screen, nullptr);
        return screen;
    }
    DelegationImportScreen* openImportScreen(Installation* side = nullptr)
    {
        state::ProviderContainer& scope = side ? side->container : container;
        Navigator& window = side ? side->navigator : navigator;
        auto* screen = new DelegationImportScreen(scope);
        window.push(screen);
        EXPECT_TRUE(tavrel::testing::waitFor(scope, [&] { return !screen->isBusy(); }));
        return screen;
    }
    // Runs the export and waits until it ended; the save dialogs answer in turn with
    // the paths given (an empty path cancels).
    void exportFiles(DelegationExportScreen* screen, const QStringList& answers)
    {
        for (const QString& path : answers) {
            if (path.isEmpty())
                fakes.fileDialogs.answerCancelled();
            else
                fakes.fileDialogs.answerWith(path);
        }
        ASSERT_TRUE(screen->exportButton()->isEnabled());
        screen->exportButton()->click();
        EXPECT_TRUE(waitFor([&] { return !screen->isRunning(); }));
    }
    // The officer's call list of the fixture's delegate, exported as a JSON file.
    QString exportCallList()
    {
        addCallList();
        const QString file = path(kStem + QStringLiteral(".json"));
        DelegationExportScreen* exporter = openExportScreen();
        EXPECT_TRUE(waitFor([&] { return exporter->delegateBoxes().size() == 1; }));
        if (exporter->delegateBoxes().size() == 1)
            exporter->delegateBoxes()[0]->click();
        exportFiles(exporter, {file});
        return file;
    }
    // A file where a folder is expected: the place refuses what is saved into it.
    QString blocker() const { return path(QStringLiteral("keinOrdner")); }
    QString downloads() const { return path(QStringLiteral("Downloads")); }
    QString refusedPdf() const { return QDir(blocker()).filePath(kStem + QStringLiteral(".pdf")); }
    // The fixture's call list exported as JSON into the test's folder and as PDF into
    // the blocker, so that the downloads folder takes the PDF.
    DelegationExportScreen* exportWithThePdfRefused()
    {
        addCallList();
        writeFile(blocker(), "ich bin eine Datei");
        EXPECT_TRUE(QDir().mkpath(downloads()));
        DelegationExportScreen* screen = openExportScreen();
        EXPECT_TRUE(waitFor([&] { return screen->delegateBoxes().size() == 1; }));
        if (screen->delegateBoxes().size() == 1)
            screen->delegateBoxes()[0]->click();
        screen->formatBox(DelegationFormat::pdf)->click();
        exportFiles(screen, {path(kStem + QStringLiteral(".json")), refusedPdf()});
        return screen;
    }
    // The closing notice of that run.
    QString refusedRunNotice() const
    {
        return QStringLiteral("2 Dateien exportiert: 1 nach ") + rootShown() + QStringLiteral(", 1 nach Downloads („")
               + QDir::toNativeSeparators(blocker()) + QStringLiteral("“ nicht beschreibbar).");
    }
    // A delegate's result file over the fixture's three members, each marked reached
    // with `notes` or, when `reached` is false, left open.
    QString writeResultFile(bool reached, const QStringList& notes = {})
    {
        CallList list;
        list.delegateName = kDelegate;
        list.dataMode = og;
        for (const MemberData& m : callListMembers()) {
            CallListMember member;
            member.memberId = m.memberId;
            member.lastName = m.lastName;
            member.reached = reached;
            member.callNotes = notes;
            list.members << member;
        }
        const QString file = path(QStringLiteral("ergebnis_Team_S_d_2_20250305.json"));
        writeFile(file, resultFileBytes(list, kNow));
        return file;
    }
    // Opens a file in the import screen and waits until it was read.
    bool openFile(DelegationImportScreen* screen, const QString& path, state::ProviderContainer& scope)
    {
        fakes.fileDialogs.answerWith(path);
        if (screen->isLoaded())
            screen->openOtherAction()->trigger();
        else
            screen->openButton()->click();
        return tavrel::testing::waitFor(scope, [&] { return !screen->isBusy(); });
    }
    int indexOf(DelegationImportScreen* screen, const QString& memberId)
    {
        const QList<CallListMember>& members = screen->callList().members;
        for (int i = 0; i < members.size(); ++i)
            if (members[i].memberId == memberId)
                return int(i);
        return -1;
    }
    QString path(const QString& name) const { return QDir(fakes.rootDir()).filePath(name); }
    // The folder of the test's files as the notices name it.
    QString rootShown() const { return QStringLiteral("„") + QDir::toNativeSeparators(fakes.rootDir()) + QStringLiteral("“"); }
    // The delegate side's kept list as it stands in the settings row.
    std::optional<QString> keptState()
    {
        const window_thread::TestCodeScope testCode;
        const QList<db::SqlRow> rows =
            delegateSide.db->customSelect(QStringLiteral("SELECT delegation_import_state FROM settings"));
        if (rows.isEmpty() || db::isNull(rows.first().at(0)))
            return std::nullopt;
        return db::Codec<QString>::decode(rows.first().at(0));
    }

    const QDateTime kNow{QDate(2025, 3, 5), QTime(14, 30)};
    FixedClock clock{kNow};
    ScopedClockOverride clockOverride{clock};
    Installation delegateSide;
};

} // namespace

TEST_F(DelegationUi, ChoosingDelegatesFieldsAndFormats)
{
    DelegationExportScreen* screen = openExportScreen();
    EXPECT_EQ(screen->title(), QStringLiteral("Delegation exportieren"));
    EXPECT_TRUE(screen->stateText().contains(QStringLiteral("Keine Delegierten vorhanden.")));

    for (const QString& name : {QStringLiteral("Anna"), QStringLiteral("Bert"), QStringLiteral("Cleo")})
        delegates()->createDelegate(name, og, std::nullopt);
    ASSERT_TRUE(waitFor([&] { return screen->delegateBoxes().size() == 3; }));
    EXPECT_FALSE(screen->exportButton()->isEnabled());

    // The three-state box follows the choice; its text does what a click on it does.
    screen->allDelegatesBox()->click();
    EXPECT_EQ(screen->allDelegatesBox()->checkState(), Qt::Checked);
    screen->delegateBoxes()[1]->click();
    EXPECT_EQ(screen->allDelegatesBox()->checkState(), Qt::PartiallyChecked);
    screen->toggleAll();
    EXPECT_EQ(screen->allDelegatesBox()->checkState(), Qt::Checked);
    EXPECT_TRUE(screen->exportButton()->isEnabled());

    // Three delegates, JSON and Excel.
    screen->formatBox(DelegationFormat::excel)->click();
    EXPECT_EQ(screen->summaryText(),
              QStringLiteral("Es wird eine Datei pro Delegiertem erstellt (3 Delegierte × JSON + Excel = 6 Dateien)"));
    screen->toggleAll();
    EXPECT_EQ(screen->allDelegatesBox()->checkState(), Qt::Unchecked);
    EXPECT_FALSE(screen->exportButton()->isEnabled());
    screen->delegateBoxes()[0]->click();
    EXPECT_EQ(screen->summaryText(), QString()) << "one delegate: no summary";

    // The name cannot be cleared; other fields go to the end in the order ticked.
    EXPECT_FALSE(screen->fieldBox(DelegationExportField::name)->isEnabled());
    screen->fieldBox(DelegationExportField::ogName)->click();
    screen->fieldBox(DelegationExportField::mobile)->click();
    screen->fieldBox(DelegationExportField::address)->click();
    EXPECT_EQ(screen->chosenFields(),
              (QList<DelegationExportField>{DelegationExportField::name, DelegationExportField::landline,
                                            DelegationExportField::ogName, DelegationExportField::address}));

    // Without any format there is nothing to export.
    screen->formatBox(DelegationFormat::json)->click();
    screen->formatBox(DelegationFormat::excel)->click();
    EXPECT_FALSE(screen->exportButton()->isEnabled());
}

// The export's success notice stands in the screen's teal, not in the green of other
// successes, which clashed with the teal screen.
TEST_F(DelegationUi, ExportSuccessNoticeIsTeal)
{
    exportCallList();
    NoticeHost* host = NoticeHost::existingFor(&navigator);
    ASSERT_NE(host, nullptr);
    const QString said = QStringLiteral("1 Datei erfolgreich exportiert nach ") + rootShown() + QLatin1Char('.');
    ASSERT_TRUE(waitFor([host, said] { return host->currentMessage() == said; }))
        << notices().join(" | ").toStdString();
    EXPECT_EQ(host->currentBackground(), delegationAccent());
}

TEST_F(DelegationUi, ExportSavesOneFilePerDelegateAndFormat)
{
    addCallList();
    const qint64 other = delegates()->createDelegate(QStringLiteral("Ost"), og, std::nullopt).id;
    db->insert(db->members, memberRow(QStringLiteral("400"), QStringLiteral("Dorn"), QStringLiteral("Dieter")));
    delegates()->assignDelegate(QStringLiteral("400"), other, og);
    delegates()->createDelegate(QStringLiteral("Leer"), og, std::nullopt);

    DelegationExportScreen* screen = openExportScreen();
    ASSERT_TRUE(waitFor([&] { return screen->delegateBoxes().size() == 3; }));
    screen->toggleAll();
    screen->formatBox(DelegationFormat::pdf)->click();
    const QStringList names{QStringLiteral("delegation_og_Ost_20250305.json"), QStringLiteral("delegation_og_Ost_20250305.pdf"),
                            kStem + QStringLiteral(".json"), kStem + QStringLiteral(".pdf")};
    QStringList paths;
    for (const QString& name : names)
        paths << path(name);
    exportFiles(screen, paths);

    QStringList suggested;
    for (const auto& request : fakes.fileDialogs.requests)
        suggested << QFileInfo(request.suggestedName).fileName();
    EXPECT_EQ(suggested, names) << "by name, JSON before PDF; the delegate without members is skipped";
    EXPECT_TRUE(notices().contains(QStringLiteral("Leer: Keine Mitglieder zugewiesen – übersprungen.")));
    EXPECT_TRUE(notices().contains(QStringLiteral("4 Dateien erfolgreich exportiert nach ") + rootShown() + QLatin1Char('.')))
        << notices().join(" | ").toStdString();
    for (const QString& written : paths)
        EXPECT_FALSE(fileBytes(written).isEmpty()) << written.toStdString();
    // Without a local group's name in the settings the program is named as the maker.
    const QJsonObject json = QJsonDocument::fromJson(fileBytes(paths[2])).object();
    EXPECT_EQ(json.value(QStringLiteral("exportedBy")).toString(), QStringLiteral("Tavrel"));
    EXPECT_EQ(json.value(QStringLiteral("members")).toArray().size(), 3);

    // Every dialog cancelled: nothing saved, no success.
    fakes.fileDialogs.requests.clear();
    const QStringList before = notices();
    exportFiles(screen, {QString(), QString(), QString(), QString()});
    EXPECT_EQ(fakes.fileDialogs.requests.size(), 4);
    EXPECT_EQ(notices().filter(QStringLiteral("erfolgreich exportiert")).size(),
              before.filter(QStringLiteral("erfolgreich exportiert")).size());
    EXPECT_TRUE(screen->exportButton()->isEnabled());
}

// Officer -> delegate -> officer through files, in both formats the delegate can open.
class DelegationRoundTrip : public DelegationUi, public ::testing::WithParamInterface<DelegationFormat> {};

TEST_P(DelegationRoundTrip, MarksAndNotesComeBackIntoThePhoneList)
{
    addCallList();
    const QString extension = GetParam() == DelegationFormat::json ? QStringLiteral(".json") : QStringLiteral(".xlsx");

    // The officer exports the list with its call notes.
    DelegationExportScreen* exporter = openExportScreen();
    ASSERT_TRUE(waitFor([&] { return exporter->delegateBoxes().size() == 1; }));
    exporter->delegateBoxes()[0]->click();
    exporter->fieldBox(DelegationExportField::callNotes)->click();
    if (GetParam() == DelegationFormat::excel) {
        exporter->formatBox(DelegationFormat::excel)->click();
        exporter->formatBox(DelegationFormat::json)->click();
    }
    const QString callList = path(kStem + extension);
    exportFiles(exporter, {callList});
    ASSERT_TRUE(QFile::exists(callList));

    // The delegate opens it in an installation of their own.
    DelegationImportScreen* delegate = openImportScreen(&delegateSide);
    EXPECT_EQ(delegate->title(), QStringLiteral("Delegation importieren"));
    ASSERT_TRUE(openFile(delegate, callList, delegateSide.container)) << noticesOf(&delegateSide.navigator).join(" | ").toStdString();
    ASSERT_TRUE(delegate->isLoaded()) << noticesOf(&delegateSide.navigator).join(" | ").toStdString();
    EXPECT_EQ(delegate->title(), QStringLiteral("Anrufliste: ") + kDelegate);
    EXPECT_EQ(delegate->chipTexts(),
              (QStringList{QStringLiteral("3 Gesamt"), QStringLiteral("0 erreicht"), QStringLiteral("0 nicht erreicht")}));
    EXPECT_TRUE(delegatesOfTheDelegate()->getAllDelegates(og).isEmpty()) << "opening a file creates no delegate";

    // Anna's notes arrive as they were written, newest first.
    QStringList sheet;
    fakes.messageBoxes.dialogHandlers.push_back(markInSheet(true, &sheet));
    delegate->showDetails(indexOf(delegate, QStringLiteral("100")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("• 04.03.2025 18:05: ") + kTrickyNote)) << sheet.join(" | ").toStdString();
    EXPECT_TRUE(sheet.contains(QStringLiteral("• 01.02.2025 10:15: erster"))) << sheet.join(" | ").toStdString();
    EXPECT_EQ(sheet.filter(QStringLiteral("• ")).size(), 2);
    // Zeynep through the keyboard: the search, then Enter on her card.
    delegate->searchField()->setText(QStringLiteral("çel"));
    ASSERT_EQ(delegate->model()->rowCount(), 1);
    delegate->listView()->setFocus();
    delegate->listView()->setCurrentIndex(delegate->model()->index(0));
    fakes.messageBoxes.dialogHandlers.push_back(markInSheet(false));
    QTest::keyClick(delegate->listView(), Qt::Key_Return);
    EXPECT_TRUE(delegate->callList().members[indexOf(delegate, QStringLiteral("300"))].notReached);
    EXPECT_EQ(delegate->chipTexts(),
              (QStringList{QStringLiteral("3 Gesamt"), QStringLiteral("1 erreicht"), QStringLiteral("1 nicht erreicht")}));

    // The result goes back as a file.
    const QString result = path(QStringLiteral("ergebnis_Team_S_d_2_20250305.json"));
    fakes.messageBoxes.confirmAnswers.push_back(true);
    fakes.fileDialogs.answerWith(result);
    delegate->resultAction()->trigger();
    ASSERT_TRUE(tavrel::testing::waitFor(delegateSide.container, [&] { return QFile::exists(result); }));
    EXPECT_EQ(QFileInfo(fakes.fileDialogs.requests.last().suggestedName).fileName(),
              QStringLiteral("ergebnis_Team_S_d_2_20250305.json"));
    EXPECT_EQ(fakes.messageBoxes.questions.last().text,
              QStringLiteral("Aktueller Stand:\n• 1 erreicht\n• 1 nicht erreicht\n• 1 offen\n\nEine JSON-Datei mit allen "
                             "Markierungen wird erstellt und kann per WhatsApp, Mail o.ä. zurückgesendet werden."));

    // The officer opens the result and transfers it; Anna's earlier calls are replaced.
    DelegationImportScreen* officer = openImportScreen();
    ASSERT_TRUE(openFile(officer, result, container));
    ASSERT_TRUE(officer->isLoaded()) << notices().join(" | ").toStdString();
    EXPECT_EQ(officer->callList().members, delegate->callList().members);
    QStringList conflict;
    fakes.messageBoxes.confirmAnswers.push_back(true);
    fakes.messageBoxes.dialogHandlers.push_back(answerConflict(false, false, &conflict));
    clock.set(QDateTime(QDate(2025, 3, 6), QTime(9, 0)));
    officer->transferAction()->trigger();
    ASSERT_TRUE(waitFor([&] { return notices().contains(QStringLiteral("3 zugeordnet · 1 Anruf · 1 ersetzt")); }))
        << notices().join(" | ").toStdString();
    EXPECT_EQ(fakes.messageBoxes.questions.last().text,
              QStringLiteral("3 Mitglieder werden dem Delegierten zugeordnet.\nDavon 2 mit Anruf-Status "
                             "(erreicht/nicht erreicht)."));
    EXPECT_EQ(conflict, (QStringList{QStringLiteral("04.03.2025 18:05 · nicht erreicht\n") + kTrickyNote,
                                     QStringLiteral("erreicht\n04.03.2025 18:05: ") + kTrickyNote
                                         + QStringLiteral("\n01.02.2025 10:15: erster")}));

    const QList<PhoneCallRecordData> anna = recordsOf(QStringLiteral("100"));
    ASSERT_EQ(anna.size(), 1);
    EXPECT_TRUE(anna[0].reached);
    EXPECT_EQ(anna[0].notes, QStringLiteral("04.03.2025 18:05: ") + kTrickyNote + QStringLiteral("\n01.02.2025 10:15: erster"));
    const QList<PhoneCallRecordData> zeynep = recordsOf(QStringLiteral("300"));
    ASSERT_EQ(zeynep.size(), 1);
    EXPECT_FALSE(zeynep[0].reached);
    EXPECT_EQ(zeynep[0].notes, std::nullopt);
    EXPECT_EQ(recordsOf(QStringLiteral("200")).size(), 1) << "an open member keeps its records";
    EXPECT_EQ(delegates()->getAllDelegates(og).size(), 1) << "the delegate of the list is the officer's own";
}

INSTANTIATE_TEST_SUITE_P(Formats, DelegationRoundTrip,
                         ::testing::Values(DelegationFormat::json, DelegationFormat::excel),
                         [](const auto& info) { return info.param == DelegationFormat::json ? "Json" : "Workbook"; });

TEST_F(DelegationUi, TheListStaysAndOpeningAgainKeepsTheMarks)
{
    const QString file = exportCallList();

    DelegationImportScreen* screen = openImportScreen(&delegateSide);
    ASSERT_TRUE(openFile(screen, file, delegateSide.container));
    fakes.messageBoxes.dialogHandlers.push_back(markInSheet(true));
    screen->showDetails(indexOf(screen, QStringLiteral("200")));
    screen->searchField()->setText(QStringLiteral("adler"));
    const CallList marked = screen->callList();

    // Leaving and coming back shows the kept list with its marks; the search is empty.
    delegateSide.navigator.pop();
    ASSERT_TRUE(tavrel::testing::waitFor(delegateSide.container,
                                 [] { return CallListStateSaver::isIdle(); }));
    screen = openImportScreen(&delegateSide);
    ASSERT_TRUE(screen->isLoaded());
    EXPECT_EQ(screen->callList(), marked);
    EXPECT_EQ(screen->searchField()->text(), QString());
    EXPECT_EQ(screen->model()->rowCount(), 3);
    EXPECT_EQ(screen->headerText(), QStringLiteral("Von: Tavrel\nExportiert: 05.03.2025 14:30"));

    // The same file again: the mark made in between is carried over.
    ASSERT_TRUE(openFile(screen, file, delegateSide.container));
    EXPECT_TRUE(screen->callList().members[indexOf(screen, QStringLiteral("200"))].reached);
    EXPECT_EQ(noticesOf(&delegateSide.navigator).last(), QStringLiteral("1 Markierung übernommen"));
}

TEST_F(DelegationUi, RefusedAndDamagedFilesChangeNothing)
{
    const QString good = exportCallList();

    DelegationImportScreen* screen = openImportScreen(&delegateSide);
    ASSERT_TRUE(openFile(screen, good, delegateSide.container));
    fakes.messageBoxes.dialogHandlers.push_back(markInSheet(false));
    screen->showDetails(0);
    ASSERT_TRUE(tavrel::testing::waitFor(delegateSide.container, [] { return CallListStateSaver::isIdle(); }));
    const CallList shown = screen->callList();
    const std::optional<QString> kept = keptState();
    ASSERT_TRUE(kept.has_value());

    QByteArray goodBytes = fileBytes(good);
    const struct {
        const char* name;
        QString file;
        QByteArray bytes;
        QString notice; // the start of the notice
    } cases[] = {
        {"another version", QStringLiteral("v2.json"), QByteArray(goodBytes).replace("\"version\":1", "\"version\":2"),
         QStringLiteral("Ungültige Datei. Bitte eine Delegation-JSON- oder Excel-Datei wählen.")},
        {"empty", QStringLiteral("leer.json"), QByteArray(), QString()},
        {"truncated", QStringLiteral("halb.json"), goodBytes.left(goodBytes.size() / 2),
         QStringLiteral("Ungültige Datei. Bitte eine Delegation-JSON- oder Excel-Datei wählen.")},
        {"no delegate", QStringLiteral("ohne.json"), QByteArray(R"({"version":1,"members":[]})"),
         QStringLiteral("Fehler beim Öffnen: ")},
        {"damaged workbook", QStringLiteral("kaputt.xlsx"), QByteArray("PK\x03\x04 nicht mehr", 16),
         QStringLiteral("Fehler beim Öffnen: ")},
        {"another table", QStringLiteral("mitglieder.xlsx"),
         ExporterBase::writeWorkbook(QStringLiteral("Mitglieder"), {QStringLiteral("Mitgliedsnummer"), QStringLiteral("Name")},
                                     QColor(Qt::white), 1,
                                     [](qsizetype) -> QList<WorkbookValue> { return {QStringLiteral("1"), QStringLiteral("A")}; }),
         QStringLiteral("Die Tabelle hat nicht die Spalten einer Anrufliste")},
        // Exactly 16 MiB as it stands, with a member marked both ways: a mark would take
        // its result file over the bound.
        {"result file at its bound", QStringLiteral("ergebnis_Team_20250309.json"), resultAtItsBound(), kResultTooLarge},
        {"nested deep", QStringLiteral("tief.json"),
         QByteArray(R"({"version":1,"delegate":)") + QByteArray(100000, '[') + QByteArray(100000, ']') + "}",
         QStringLiteral("Ungültige Datei.")},
        // Not UTF-8 is a reason, not "no delegation file".
        {"not UTF-8", QStringLiteral("latin1.json"), QByteArray(goodBytes).replace("Adler", "M\xFCller"),
         QStringLiteral("Fehler beim Öffnen: Die Datei enthält ungültige Zeichen (kein gültiges UTF-8")},
        {"lone surrogate", QStringLiteral("surrogat.json"), QByteArray(goodBytes).replace("Adler", "\\udc00"),
         QStringLiteral("Fehler beim Öffnen: Die Datei enthält ungültige Zeichen")},
        {"key twice", QStringLiteral("doppelt.json"),
         QByteArray(goodBytes).replace(R"("memberId":"100")", R"("memberId":"100","memberId":"101")"),
         QStringLiteral("Fehler beim Öffnen: Die Datei ist keine gültige Anrufliste: Der Schlüssel „memberId“")},
        {"NUL in a member number", QStringLiteral("nul.json"),
         QByteArray(goodBytes).replace(R"("memberId":"100")", R"("memberId":"1\u000000")"),
         QStringLiteral("Fehler beim Öffnen: Die Datei ist keine gültige Anrufliste: Mitglied 1: „Mitgliedsnummer“ "
                        "enthält ein Nullzeichen (NUL).")},
        {"unknown data mode", QStringLiteral("modus.json"),
         QByteArray(goodBytes).replace(R"("version":1,)", R"("version":1,"dataMode":"xx",)"),
         QStringLiteral("Fehler beim Öffnen: Die Datei ist keine gültige Anrufliste: Der Datenbestand")},
        {"no member number", QStringLiteral("ohne_nummer.json"),
         QByteArray(goodBytes).replace(R"("memberId":"200",)", ""),
         QStringLiteral("Fehler beim Öffnen: Die Datei ist keine gültige Anrufliste: Mitglied 2 hat keine Mitgliedsnummer.")},
        {"delegate name too long", QStringLiteral("langer_name.json"),
         QByteArray(goodBytes).replace("Team Süd 2", QByteArray(DelegateService::kMaxNameLength + 1, 'x')),
         QStringLiteral("Fehler beim Öffnen: Die Datei ist keine gültige Anrufliste: Der Name des Delegierten")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(c.file);
        writeFile(file, c.bytes);
        ASSERT_TRUE(openFile(screen, file, delegateSide.container));
        const QString notice = noticesOf(&delegateSide.navigator).value(noticesOf(&delegateSide.navigator).size() - 1);
        EXPECT_FALSE(notice.isEmpty());
        EXPECT_TRUE(notice.startsWith(c.notice)) << notice.toStdString();
        EXPECT_EQ(screen->callList(), shown);
        ASSERT_TRUE(tavrel::testing::waitFor(delegateSide.container, [] { return CallListStateSaver::isIdle(); }));
        EXPECT_EQ(keptState(), kept);
        EXPECT_TRUE(delegatesOfTheDelegate()->getAllDelegates(og).isEmpty());
    }
}

TEST_F(DelegationUi, ConflictQuestionsComeBeforeAnyWrite)
{
    addCallList();
    callAt(QStringLiteral("300"), QDateTime(QDate(2025, 3, 2), QTime(8, 0)), false, std::nullopt);
    const QString file = writeResultFile(true, {QStringLiteral("neu")});
    DelegationImportScreen* screen = openImportScreen();
    ASSERT_TRUE(openFile(screen, file, container));
    ASSERT_TRUE(screen->isLoaded()) << notices().join(" | ").toStdString();
    const QString before = phoneListRows(*db);

    // The first question answered, the second dismissed: nothing is written.
    fakes.messageBoxes.confirmAnswers.push_back(true);
    fakes.messageBoxes.dialogHandlers.push_back(answerConflict(false));
    fakes.messageBoxes.dialogHandlers.push_back(answerConflict(std::nullopt));
    screen->transferAction()->trigger();
    ASSERT_TRUE(waitFor([&] { return !screen->isBusy() && fakes.messageBoxes.dialogHandlers.empty(); }));
    EXPECT_EQ(phoneListRows(*db), before);
    EXPECT_FALSE(notices().join(" ").contains(QStringLiteral("zugeordnet")));

    // Replacing for all after the first question: one dialog for three conflicts.
    fakes.messageBoxes.dialogTitles.clear();
    fakes.messageBoxes.confirmAnswers.push_back(true);
    fakes.messageBoxes.dialogHandlers.push_back(answerConflict(false, true));
    screen->transferAction()->trigger();
    ASSERT_TRUE(waitFor([&] { return notices().contains(QStringLiteral("3 zugeordnet · 3 ersetzt")); }))
        << notices().join(" | ").toStdString();
    EXPECT_EQ(fakes.messageBoxes.dialogTitles, QStringList{QStringLiteral("Datensatz bereits vorhanden")});
    for (const QString& id : {QStringLiteral("100"), QStringLiteral("200"), QStringLiteral("300")}) {
        const QList<PhoneCallRecordData> records = recordsOf(id);
        ASSERT_EQ(records.size(), 1) << id.toStdString();
        EXPECT_EQ(records[0].notes, QStringLiteral("neu"));
    }
}

// "Abbrechen" beside the busy button, reached from the keyboard: the run stops before
// its first file, and nothing is saved.
TEST_F(DelegationUi, ExportRunStopsFromTheKeyboard)
{
    addCallList();
    DelegationExportScreen* screen = openExportScreen();
    ASSERT_TRUE(waitFor([&] { return screen->delegateBoxes().size() == 1; }));
    screen->delegateBoxes()[0]->click();
    screen->formatBox(DelegationFormat::pdf)->click();
    EXPECT_TRUE(screen->cancelButton()->isHidden());
    fakes.fileDialogs.answerWith(path(kStem + QStringLiteral(".json")));
    fakes.fileDialogs.answerWith(path(kStem + QStringLiteral(".pdf")));

    // The officer's window is the one at work (the fixture showed the delegate's last).
    navigator.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&navigator));
    // A low window, whose page scrolls down to the buttons.
    navigator.resize(800, 360);
    auto* page = screen->findChild<QScrollArea*>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitFor([&] { return page->verticalScrollBar()->maximum() > 0; }));
    screen->exportButton()->setFocus();
    ASSERT_TRUE(screen->exportButton()->hasFocus());
    page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
    const int scrolled = page->verticalScrollBar()->value();
    QTest::keyClick(screen->exportButton(), Qt::Key_Space);
    ASSERT_TRUE(screen->isRunning());
    EXPECT_FALSE(screen->cancelButton()->isHidden());
    ASSERT_TRUE(screen->cancelButton()->hasFocus()) << "the keyboard goes on at the cancel button";
    QTest::keyClick(screen->cancelButton(), Qt::Key_Space);
    // While the run stops, the keyboard is on no choice at the page's top, nor scrolls it.
    const auto* waiting = qobject_cast<QCheckBox*>(QApplication::focusWidget());
    EXPECT_EQ(waiting, nullptr) << waiting->accessibleName().toStdString();
    EXPECT_EQ(page->verticalScrollBar()->value(), scrolled);
    ASSERT_TRUE(waitFor([&] { return !screen->isRunning(); }));
    EXPECT_TRUE(screen->exportButton()->hasFocus()) << "the keyboard goes on at the button it left";
    EXPECT_EQ(page->verticalScrollBar()->value(), scrolled);

    EXPECT_TRUE(notices().contains(QStringLiteral("Export abgebrochen"))) << notices().join(" | ").toStdString();
    EXPECT_TRUE(fakes.fileDialogs.requests.isEmpty());
    EXPECT_TRUE(QDir(fakes.rootDir()).entryList(QDir::Files).filter(QStringLiteral("delegation_")).isEmpty());
    EXPECT_TRUE(screen->cancelButton()->isHidden());
    EXPECT_TRUE(screen->exportButton()->isEnabled());
}

// A long file shows the shared progress dialog; its "Abbrechen" stops the run while
// the PDF is made: the JSON saved before stays whole, the PDF is not written at all.
TEST_F(DelegationUi, ExportRunStopsWhileAFileIsMade)
{
    const qint64 id = delegates()->createDelegate(kDelegate, og, std::nullopt).id;
    QList<MemberChanges> rows;
    QStringList numbers;
    for (int i = 0; i < 3000; ++i) {
        numbers << QString::number(10000 + i);
        rows << memberRow(numbers.last(), QStringLiteral("Name%1").arg(i), QStringLiteral("Vorname"));
    }
    db->insertAll(db->members, rows);
    delegates()->assignDelegates(numbers, id, og);

    DelegationExportScreen* screen = openExportScreen();
    ASSERT_TRUE(waitFor([&] { return screen->delegateBoxes().size() == 1; }));
    screen->delegateBoxes()[0]->click();
    screen->formatBox(DelegationFormat::pdf)->click();
    screen->progress()->setShowDelay(0);
    const QString json = path(kStem + QStringLiteral(".json"));
    fakes.fileDialogs.answerWith(json);
    fakes.fileDialogs.answerWith(path(kStem + QStringLiteral(".pdf")));
    screen->exportButton()->click();

    // The PDF is being made once the JSON file was offered.
    JobProgressDialog* dialog = nullptr;
    ASSERT_TRUE(waitFor([&] {
        dialog = screen->progress()->dialog();
        return fakes.fileDialogs.requests.size() == 1 && dialog && dialog->isVisible();
    }));
    ASSERT_NE(dialog->cancelButton(), nullptr);
    EXPECT_TRUE(dialog->cancelButton()->hasFocus());
    EXPECT_GE(dialog->bar()->value(), 500) << "the second of two files";
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !screen->isRunning(); }));

    // The file saved before is told with the stop.
    EXPECT_TRUE(notices().contains(QStringLiteral("Export abgebrochen. 1 Datei erfolgreich exportiert nach ") + rootShown()
                                   + QLatin1Char('.')))
        << notices().join(" | ").toStdString();
    EXPECT_EQ(fakes.fileDialogs.requests.size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(fileBytes(json)).object().value(QStringLiteral("members")).toArray().size(), 3000);
    EXPECT_EQ(QDir(fakes.rootDir()).entryList(QDir::Files).filter(QStringLiteral(".pdf")), QStringList());
    EXPECT_TRUE(waitFor([&] { return !screen->progress()->dialog(); }));
}

namespace {

// A file that gives its bytes only when the test says so: a named pipe. Reading it
// blocks the worker that reads, as a slow disk or network share would.
class SlowFile {
public:
    explicit SlowFile(QString path) : m_path(std::move(path))
    {
        EXPECT_EQ(::mkfifo(QFile::encodeName(m_path).constData(), 0600), 0);
    }
    // Hands the bytes over once the reader has the file open.
    bool deliver(const QByteArray& bytes, state::ProviderContainer& scope)
    {
        int fd = -1;
        if (!tavrel::testing::waitFor(scope, [&] {
                fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_NONBLOCK);
                return fd >= 0;
            }))
            return false;
        const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
        ::close(fd);
        return written;
    }
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

} // namespace

// While a file is read, the window answers and shows that it is busy; the reading can
// be stopped, and then the screen stays as it was.
TEST_F(DelegationUi, ReadingAFileShowsProgressAndCanBeStopped)
{
    const QString good = exportCallList();
    const QByteArray bytes = fileBytes(good);
    ASSERT_LT(bytes.size(), 4096) << "one write into the pipe";

    DelegationImportScreen* screen = openImportScreen(&delegateSide);
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stopped" : "read");
        SlowFile slow(path(stop ? QStringLiteral("langsam_1.json") : QStringLiteral("langsam_2.json")));
        fakes.fileDialogs.answerWith(slow.path());
        screen->openButton()->click();
        JobProgressDialog* dialog = nullptr;
        ASSERT_TRUE(tavrel::testing::waitFor(delegateSide.container, [&] {
            dialog = screen->readProgress()->dialog();
            return dialog && dialog->isVisible();
        }));
        EXPECT_TRUE(screen->isBusy());
        EXPECT_FALSE(screen->openButton()->isEnabled());
        EXPECT_EQ(dialog->bar()->maximum(), 0) << "busy, without a share";
        if (stop)
            QTest::keyClick(dialog, Qt::Key_Escape);
        ASSERT_TRUE(slow.deliver(bytes, delegateSide.container));
        ASSERT_TRUE(tavrel::testing::waitFor(delegateSide.container, [&] { return !screen->isBusy(); }));
        EXPECT_EQ(screen->isLoaded(), !stop) << noticesOf(&delegateSide.navigator).join(" | ").toStdString();
        EXPECT_FALSE(screen->readProgress()->dialog());
    }
    EXPECT_EQ(screen->callList().members.size(), 3);
    EXPECT_FALSE(noticesOf(&delegateSide.navigator).join(" ").contains(QStringLiteral("Fehler")));
}

// A transfer that waits for the database shows that it is at work, cannot be stopped
// halfway, and ends as usual once the database is free.
TEST_F(DelegationUi, TransferShowsProgressWhileItWaits)
{
    addCallList();
    const QString file = writeResultFile(false);
    DelegationImportScreen* screen = openImportScreen();
    ASSERT_TRUE(openFile(screen, file, container));
    ASSERT_TRUE(screen->isLoaded()) << notices().join(" | ").toStdString();
    // The data mode is known before, as the program's window knows it from its start: its
    // first reading needs the settings, which would wait for the other program as well.
    container.read(activeViewProvider);
    settle();

    // Another program holds the database for writing for a while.
    std::promise<void> held;
    std::promise<void> release;
    std::thread other([&, path = db.path()] {
        bool holding = false;
        try {
            AppDatabase database(path);
            database.transaction([&] {
                SettingsChanges settings;
                settings.ogName = QStringLiteral("besetzt");
                database.updateSettings(settings);
                holding = true;
                held.set_value();
                release.get_future().wait();
                // Undone: the hold changes nothing.
                throw std::runtime_error("nur gehalten");
            });
        } catch (const std::exception&) {
        }
        if (!holding)
            held.set_value();
    });
    held.get_future().wait();
    fakes.messageBoxes.confirmAnswers.push_back(true);
    screen->transferAction()->trigger();
    // Looked at while it is shown: the dialog of the planning, which may show on a busy
    // machine, is gone once the waiting ends.
    bool cancellable = false;
    const bool shown = waitFor([&] {
        const JobProgressDialog* dialog = screen->transferProgress()->dialog();
        if (!dialog || !dialog->isVisible())
            return false;
        cancellable = dialog->cancelButton() != nullptr;
        return true;
    });
    release.set_value();
    other.join();
    ASSERT_TRUE(shown);
    EXPECT_FALSE(cancellable) << "one transaction: it ends whole or not at all";
    ASSERT_TRUE(waitFor([&] { return notices().contains(QStringLiteral("3 zugeordnet")); }))
        << notices().join(" | ").toStdString();
    EXPECT_FALSE(screen->transferProgress()->dialog());
}

// Names and notes of any length from a file stay within the window: the title and the
// header lines are cut, the details sheet wraps; the window keeps its width, also when
// the kept list brings such a name back.
TEST_F(DelegationUi, LongTextsFromAFileStayWithinTheWindow)
{
    const QString longWord(kMaxCallListTextLength, QLatin1Char('W'));
    QByteArray json = R"({"version":1,"exportDate":"2025-03-05T14:30:00.000","exportedBy":")" + longWord.toUtf8()
                      + R"(","delegate":{"name":")" + QByteArray(DelegateService::kMaxNameLength, 'D')
                      + R"(","color":null},"members":[{"memberId":"100","lastName":")" + longWord.toUtf8()
                      + R"(","ogName":")" + longWord.toUtf8() + R"(","callNotes":["05.03.2025 14:30: )"
                      + longWord.toUtf8() + R"("]}]})";
    const QString file = path(QStringLiteral("lang.json"));
    writeFile(file, json);
    Navigator& window = delegateSide.navigator;
    QApplication::processEvents();
    const int width = window.width();
    ASSERT_LE(width, 800);

    DelegationImportScreen* screen = openImportScreen(&delegateSide);
    ASSERT_TRUE(openFile(screen, file, delegateSide.container));
    ASSERT_TRUE(screen->isLoaded()) << noticesOf(&window).join(" | ").toStdString();
    EXPECT_TRUE(screen->headerText().startsWith(QStringLiteral("Von: WWW"))) << "the whole text is kept";
    QApplication::processEvents();
    EXPECT_EQ(window.width(), width);
    EXPECT_LE(window.minimumSizeHint().width(), width);

    int sheetWidth = 0;
    int sheetContentWidth = 0;
    fakes.messageBoxes.dialogHandlers.push_back([&](QDialog& dialog) {
        dialog.show();
        QApplication::processEvents();
        sheetWidth = dialog.width();
        sheetContentWidth = dialog.minimumSizeHint().width();
        for (const QWidget* part : dialog.findChildren<QWidget*>())
            sheetContentWidth = std::max(sheetContentWidth, part->minimumSizeHint().width());
        return int(QDialog::Rejected);
    });
    screen->showDetails(0);
    EXPECT_LE(sheetWidth, width);
    EXPECT_LE(sheetContentWidth, width) << "the name, group and note wrap within the sheet";

    // A kept list of an earlier version with a name of any length.
    CallList kept = screen->callList();
    kept.delegateName = longWord;
    delegateSide.navigator.pop();
    ASSERT_TRUE(tavrel::testing::waitFor(delegateSide.container, [] { return CallListStateSaver::isIdle(); }));
    {
        const window_thread::TestCodeScope testCode;
        SettingsChanges changes;
        changes.delegationImportState = callListStateJson(kept);
        delegateSide.db->updateSettings(changes);
    }
    screen = openImportScreen(&delegateSide);
    ASSERT_TRUE(screen->isLoaded());
    EXPECT_EQ(screen->title(), QStringLiteral("Anrufliste: ") + longWord);
    QApplication::processEvents();
    EXPECT_EQ(window.width(), width);
}

// Another program holds the database for writing: the screen shows the kept list (a
// read needs no write lock), and a mark that cannot be kept says so.
TEST_F(DelegationUi, KeptListShowsWhileAnotherProgramWrites)
{
    const QString file = exportCallList();
    DelegationImportScreen* screen = openImportScreen(&delegateSide);
    ASSERT_TRUE(openFile(screen, file, delegateSide.container));
    ASSERT_TRUE(tavrel::testing::waitFor(delegateSide.container, [] { return CallListStateSaver::isIdle(); }));
    delegateSide.navigator.pop();

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(delegateSide.db.path().toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; UPDATE settings SET og_name = 'besetzt'", nullptr, nullptr, nullptr),
              SQLITE_OK);
    delegateSide.db->customStatement(QStringLiteral("PRAGMA busy_timeout = 50"));
    screen = openImportScreen(&delegateSide);
    EXPECT_TRUE(screen->isLoaded()) << noticesOf(&delegateSide.navigator).join(" | ").toStdString();
    EXPECT_EQ(screen->callList().members.size(), 3);

    fakes.messageBoxes.dialogHandlers.push_back(markInSheet(true));
    screen->showDetails(0);
    EXPECT_TRUE(tavrel::testing::waitFor(delegateSide.container, [&] {
        return noticesOf(&delegateSide.navigator)
            .contains(QStringLiteral("Fehler beim Speichern der Anrufliste: Die Datenbank wird gerade von einem anderen "
                                     "Programm verwendet (zum Beispiel einem zweiten Tavrel-Fenster). Bitte das andere "
                                     "Programm schließen und erneut versuchen."));
    })) << noticesOf(&delegateSide.navigator).join(" | ").toStdString();
    EXPECT_TRUE(screen->callList().members[0].reached) << "the screen keeps what it shows";
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_TRUE(tavrel::testing::waitFor(delegateSide.container, [] { return CallListStateSaver::isIdle(); }));
}

// The closing notice of an export run counts every file saved and says where each
// went, by folder; "erfolgreich" only when every file is where the user chose.
TEST(DelegationExportNotice, CountsEverySavedFileAndSaysWhereItWent)
{
    const auto saved = [](const char* file) { return SaveOutcome::saved(QString::fromUtf8(file)); };
    const auto downloaded = [](const char* file, const char* refused) {
        return SaveOutcome::savedInDownloads(QString::fromUtf8(file), QString::fromUtf8(refused));
    };
    const struct {
        const char* name;
        QList<SaveOutcome> saved;
        const char* said;
    } cases[] = {
        {"nothing saved", {}, ""},
        {"one file", {saved("/home/anna/Delegation/a.json")},
         "1 Datei erfolgreich exportiert nach „/home/anna/Delegation“."},
        {"two folders", {saved("/a/x.json"), saved("/b/x.pdf"), saved("/a/y.json")},
         "3 Dateien erfolgreich exportiert: 2 nach „/a“, 1 nach „/b“."},
        {"one in downloads",
         {saved("/a/x.json"), downloaded("/home/anna/Downloads/x.pdf", "/media/stick/x.pdf"), saved("/a/y.json")},
         "3 Dateien exportiert: 2 nach „/a“, 1 nach Downloads („/media/stick“ nicht beschreibbar)."},
        {"all in downloads, no save dialog",
         {downloaded("/home/anna/Downloads/x.json", "x.json"), downloaded("/home/anna/Downloads/x_1.json", "x.json")},
         "2 Dateien exportiert nach Downloads (Speicherdialog nicht verfügbar)."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(delegationExportNotice(c.saved), QString::fromUtf8(c.said)) << c.name;
}

// A file that the chosen folder cannot take goes to the downloads folder and is counted
// with the others: the one closing notice says where each went, stays until it is
// closed, and its "Öffnen" shows the downloads folder.
TEST_F(DelegationUi, ExportNoticeCountsTheFilesInDownloadsAndSaysWhereEachWent)
{
    exportWithThePdfRefused();
    const QString said = refusedRunNotice();
    NoticeHost* host = NoticeHost::existingFor(&navigator);
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(waitFor([&] { return host->currentMessage() == said; })) << notices().join(" | ").toStdString();
    EXPECT_EQ(notices(), QStringList{said}) << "one notice for the run";
    EXPECT_EQ(host->currentDisplayTimeMs(), 0) << "it stays until it is closed";
    EXPECT_TRUE(QFile::exists(QDir(downloads()).filePath(kStem + QStringLiteral(".pdf"))));
    EXPECT_EQ(host->currentActionLabel(), QStringLiteral("Öffnen"));
    host->triggerCurrentAction();
    EXPECT_EQ(fakes.fileOpener.shownFolders, QStringList{downloads()});
}

// The notice of a run that used the downloads folder waits for the user, but holds
// back no later run's outcome: the next run's error and its closing notice show at
// once below it, and its "Öffnen" stays in reach.
TEST_F(DelegationUi, ANextExportIsToldAtOnceBesideTheWaitingNoticeOfTheLast)
{
    DelegationExportScreen* screen = exportWithThePdfRefused();
    const QString first = refusedRunNotice();
    NoticeHost* host = NoticeHost::existingFor(&navigator);
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(waitFor([&] { return host->currentMessage() == first; })) << notices().join(" | ").toStdString();

    // With a file where the downloads folder was, the second run's PDF cannot be saved
    // anywhere; its JSON goes where it is told.
    ASSERT_TRUE(QDir(downloads()).removeRecursively());
    writeFile(downloads(), "kein Ordner");
    exportFiles(screen, {path(QStringLiteral("zweiter.json")), refusedPdf()});
    const QString second = QStringLiteral("1 Datei erfolgreich exportiert nach ") + rootShown() + QLatin1Char('.');
    EXPECT_EQ(host->currentMessage(), second) << notices().join(" | ").toStdString();
    const QStringList shown = notices();
    ASSERT_EQ(shown.size(), 3) << shown.join(" | ").toStdString();
    EXPECT_EQ(shown[0], first) << "the waiting notice stays above";
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("Fehler beim Export: "))) << shown[1].toStdString();

    QPushButton* open = host->actionButtonOf(first);
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->isVisible());
    EXPECT_TRUE(open->focusPolicy() & Qt::TabFocus);
    open->click();
    EXPECT_EQ(fakes.fileOpener.shownFolders, QStringList{downloads()});
    EXPECT_EQ(notices(), shown.mid(1)) << "the second run's notices stay";
}

// A list of the other data mode opens, is marked and kept in either view; only its
// transfer into the phone list asks to switch to its mode first, and changes nothing.
TEST_F(DelegationUi, ListOfTheOtherModeOpensAndItsTransferWaitsForItsMode)
{
    const DataMode wb = DataMode::electionUnit;
    CallList list;
    list.delegateName = kDelegate;
    list.dataMode = wb;
    for (const MemberData& m : callListMembers().mid(0, 2)) {
        db->insert(db->members, memberRow(m.memberId, m.lastName, m.firstName, wb.storedText()));
        CallListMember member;
        member.memberId = m.memberId;
        member.lastName = m.lastName;
        list.members << member;
    }
    const QString file = path(QStringLiteral("ergebnis_wb.json"));
    writeFile(file, resultFileBytes(list, kNow));

    DelegationImportScreen* screen = openImportScreen();
    ASSERT_TRUE(openFile(screen, file, container));
    ASSERT_TRUE(screen->isLoaded()) << notices().join(" | ").toStdString();
    for (int i = 0; i < 2; ++i) {
        fakes.messageBoxes.dialogHandlers.push_back(markInSheet(i == 0));
        screen->showDetails(i);
    }
    ASSERT_TRUE(waitFor([] { return CallListStateSaver::isIdle(); }));
    EXPECT_EQ(testService(delegationImportServiceProvider)->loadSavedState(), screen->callList()) << "kept";

    const QString before = phoneListRows(*db);
    const qsizetype asked = fakes.messageBoxes.questions.size();
    screen->transferAction()->trigger();
    ASSERT_TRUE(waitFor([&] { return !screen->isBusy(); }));
    EXPECT_EQ(notices(), QStringList{QStringLiteral("Diese Anrufliste gehört zur WB-Liste, geöffnet ist die OG-Liste. "
                                                    "Bitte zuerst zur WB-Liste wechseln; es wurde nichts übernommen.")});
    EXPECT_EQ(fakes.messageBoxes.questions.size(), asked) << "nothing asked";
    EXPECT_EQ(phoneListRows(*db), before);

    // In its own view it goes into that view's phone list.
    container.set(activeViewProvider, wb);
    fakes.messageBoxes.confirmAnswers.push_back(true);
    screen->transferAction()->trigger();
    ASSERT_TRUE(waitFor([&] { return notices().contains(QStringLiteral("2 zugeordnet · 2 Anrufe")); }))
        << notices().join(" | ").toStdString();
    EXPECT_EQ(testService(phoneListServiceProvider)->getAllCallRecordsGrouped(wb).size(), 2);
    EXPECT_TRUE(testService(phoneListServiceProvider)->getAllCallRecordsGrouped(og).isEmpty());
}

// A kept list that cannot be read back (here one of an earlier version with a member
// without number) is told in German, on the screen as long as it stays, and is left as
// it was until another file is opened.
TEST_F(DelegationUi, KeptListThatCannotBeReadIsToldAndLeftInPlace)
{
    const QString broken =
        QStringLiteral(R"({"delegateName":"Team","members":[{"lastName":"Ohne Nummer","reached":true}]})");
    {
        const window_thread::TestCodeScope testCode;
        SettingsChanges changes;
        changes.delegationImportState = broken;
        delegateSide.db->updateSettings(changes);
    }
    const QString said = QStringLiteral("Die gespeicherte Anrufliste kann nicht gelesen werden: Mitglied 1 hat keine "
                                        "Mitgliedsnummer. Sie bleibt gespeichert, bis eine andere Datei geöffnet wird.");
    DelegationImportScreen* screen = nullptr;
    for (int opening = 0; opening < 2; ++opening) {
        if (screen)
            delegateSide.navigator.pop();
        screen = openImportScreen(&delegateSide);
        EXPECT_FALSE(screen->isLoaded());
        EXPECT_EQ(screen->keptListProblem(), said);
        EXPECT_EQ(tavrel::testing::currentNotice(&delegateSide.navigator), said);
        EXPECT_EQ(keptState(), broken);
    }

    // Another file replaces it.
    const QString file = exportCallList();
    ASSERT_TRUE(openFile(screen, file, delegateSide.container));
    ASSERT_TRUE(screen->isLoaded()) << noticesOf(&delegateSide.navigator).join(" | ").toStdString();
    EXPECT_EQ(screen->keptListProblem(), QString());
    ASSERT_TRUE(tavrel::testing::waitFor(delegateSide.container, [] { return CallListStateSaver::isIdle(); }));
    EXPECT_EQ(keptState(), callListStateJson(screen->callList()));
}
