// The database side of the delegation import over a database of its own: the kept
// call list (read apart from the settings row, also while another program writes; one
// that cannot be read back says why and stays), opening a file as the screen does (its
// delegate's name checked, the reading stoppable), and the transfer into the phone list
// with its plan, decisions and counts (members the member list does not show counted
// apart), the delegate found in any letter case or created inside the transaction, a
// list of the other data mode refused, and an injected failure that leaves everything
// as it was.

#include "delegation_test_support.h"

#include "core/clock.h"
#include "core/exceptions.h"
#include "data/database/tables/delegates_table.h"
#include "data/database/tables/phone_call_records_table.h"
#include "data/database/tables/phone_list_entries_table.h"
#include "data/database/tables/settings_table.h"
#include "domain/delegation/delegation_import_service.h"
#include "domain/phone_list/delegate_service.h"
#include "domain/phone_list/phone_list_service.h"
#include "support/line_breaks.h"
#include "support/qt_printers.h"
#include "domain/export/exporter_base.h"
#include "support/temp_database.h"

#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

const DataMode og = DataMode::localGroup;
const DataMode lf = DataMode::electionUnit;
const QDateTime kNow(QDate(2025, 3, 10), QTime(19, 0));

CallListMember marked(const QString& id, bool reached, bool notReached = false, const QStringList& notes = {})
{
    CallListMember m;
    m.memberId = id;
    m.lastName = QStringLiteral("Name ") + id;
    m.reached = reached;
    m.notReached = notReached;
    m.callNotes = notes;
    return m;
}

class DelegationTransfer : public ::testing::Test {
protected:
    CallList listOf(const QList<CallListMember>& members, std::optional<QString> name = QStringLiteral("Team Süd"))
    {
        CallList list;
        list.delegateName = std::move(name);
        list.delegateColor = 0xFF8E24AA;
        list.members = members;
        return list;
    }
    QList<DelegateData> delegatesOf(DataMode mode) { return delegates.getAllDelegates(mode); }
    QList<PhoneCallRecordData> recordsOf(const QString& id)
    {
        return phoneList.getAllCallRecordsGrouped(og).value(id);
    }
    QString snapshot() { return phoneListRows(*db); }
    void addMember(const QString& id, DataMode mode = og)
    {
        db->insert(db->members, memberRow(id, QStringLiteral("Name ") + id, QStringLiteral("V"), mode.storedText()));
    }

    TempDatabase db;
    FixedClock clock{kNow};
    DelegationImportService service{db.database(), clock};
    PhoneListService phoneList{db.database(), clock};
    DelegateService delegates{db.database(), clock};
};

} // namespace

TEST_F(DelegationTransfer, WithoutMarksEveryMemberIsAssignedAndNoCallWritten)
{
    for (const char* id : {"1", "2", "3"})
        addMember(QString::fromLatin1(id));
    const TransferPlan plan = service.planTransfer(
        listOf({marked(QStringLiteral("1"), false), marked(QStringLiteral("2"), false), marked(QStringLiteral("3"), false)}), og);
    EXPECT_FALSE(plan.delegateExists);
    EXPECT_EQ(plan.confirmationText(),
              QStringLiteral("3 Mitglieder werden dem Delegierten zugeordnet.\nDer Delegierte „Team Süd“ wird neu angelegt."));
    EXPECT_TRUE(delegatesOf(og).isEmpty()) << "planning writes nothing";

    const TransferCounts counts = service.transfer(plan, {});
    EXPECT_EQ(counts.noticeText(), QStringLiteral("3 zugeordnet"));
    EXPECT_TRUE(counts.delegateCreated);
    const QList<DelegateData> created = delegatesOf(og);
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(created[0].color, 0xFF8E24AA) << "the list's colour";
    const PhoneListEntries entries = phoneList.getAllEntries(og);
    for (const char* id : {"1", "2", "3"})
        EXPECT_EQ(entries.value(QString::fromLatin1(id)).delegateId, created[0].id) << id;
    EXPECT_TRUE(phoneList.getAllCallRecordsGrouped(og).isEmpty());
}

TEST_F(DelegationTransfer, ConflictsAreKeptOrReplacedAsDecided)
{
    for (const char* id : {"1", "2", "3", "4"})
        addMember(QString::fromLatin1(id));
    phoneList.addCallRecord(QStringLiteral("1"), og, QStringLiteral("alt eins"), false);
    phoneList.addCallRecord(QStringLiteral("2"), og, QStringLiteral("alt zwei"), true);
    clock.advanceSecs(60);
    phoneList.addCallRecord(QStringLiteral("2"), og, QStringLiteral("alt zwei, neuer"), false);
    clock.advanceSecs(60);
    const QStringList notes{QStringLiteral("04.03.2025 18:05: ") + kTrickyNote, QStringLiteral("01.02.2025 10:15: erster")};
    const TransferPlan plan = service.planTransfer(listOf({marked(QStringLiteral("1"), true),
                                                           marked(QStringLiteral("2"), false, true, notes),
                                                           marked(QStringLiteral("3"), true, true, notes),
                                                           marked(QStringLiteral("4"), false)}),
                                                   og);
    ASSERT_EQ(plan.conflicts.size(), 2);
    EXPECT_EQ(plan.conflicts[1].newest.notes, QStringLiteral("alt zwei, neuer")) << "the newest record is shown";
    EXPECT_EQ(plan.confirmationText(),
              QStringLiteral("4 Mitglieder werden dem Delegierten zugeordnet.\nDavon 3 mit Anruf-Status "
                             "(erreicht/nicht erreicht).\nDer Delegierte „Team Süd“ wird neu angelegt."));

    const TransferCounts counts =
        service.transfer(plan, {{QStringLiteral("1"), true}, {QStringLiteral("2"), false}});
    EXPECT_EQ(counts.noticeText(), QStringLiteral("4 zugeordnet · 1 Anruf · 1 ersetzt · 1 behalten"));
    ASSERT_EQ(recordsOf(QStringLiteral("1")).size(), 1);
    EXPECT_EQ(recordsOf(QStringLiteral("1"))[0].notes, QStringLiteral("alt eins"));
    const QList<PhoneCallRecordData> replaced = recordsOf(QStringLiteral("2"));
    ASSERT_EQ(replaced.size(), 1);
    EXPECT_FALSE(replaced[0].reached);
    EXPECT_EQ(replaced[0].notes, notes.join(QLatin1Char('\n'))) << "each note on its lines, nothing cut";
    EXPECT_EQ(replaced[0].callDate, clock.now());
    const QList<PhoneCallRecordData> added = recordsOf(QStringLiteral("3"));
    ASSERT_EQ(added.size(), 1);
    EXPECT_TRUE(added[0].reached) << "both marks count as reached";
    EXPECT_TRUE(recordsOf(QStringLiteral("4")).isEmpty());
}

TEST_F(DelegationTransfer, DelegateIsFoundInAnyLetterCaseWithinItsMode)
{
    addMember(QStringLiteral("1"));
    addMember(QStringLiteral("1"), lf);
    const qint64 existing = delegates.createDelegate(QStringLiteral("TEAM SÜD"), og, std::nullopt).id;
    const TransferPlan inOg = service.planTransfer(listOf({marked(QStringLiteral("1"), false)}, QStringLiteral(" team süd ")), og);
    EXPECT_TRUE(inOg.delegateExists);
    EXPECT_EQ(inOg.confirmationText(), QStringLiteral("1 Mitglied wird dem Delegierten zugeordnet."));
    EXPECT_FALSE(service.transfer(inOg, {}).delegateCreated);
    EXPECT_EQ(delegatesOf(og).size(), 1);
    EXPECT_EQ(phoneList.getAllEntries(og).value(QStringLiteral("1")).delegateId, existing);

    const TransferPlan inLf = service.planTransfer(listOf({marked(QStringLiteral("1"), false)}), lf);
    EXPECT_TRUE(service.transfer(inLf, {}).delegateCreated);
    EXPECT_EQ(delegatesOf(lf).size(), 1);

    // A list without a delegate name (a workbook) goes to "Import".
    for (const std::optional<QString>& name : {std::optional<QString>(), std::optional<QString>(QStringLiteral("  "))})
        EXPECT_EQ(service.planTransfer(listOf({marked(QStringLiteral("1"), false)}, name), og).delegateName,
                  QStringLiteral("Import"));
}

// Members the member list does not show (none of this installation's, one in the exit
// process, one no longer active, one of the other mode beside members of this one) are
// assigned and called all the same, but counted apart, so that the figures match what
// the phone list shows.
TEST_F(DelegationTransfer, MembersNotInTheMemberListAreCountedApart)
{
    addMember(QStringLiteral("1"));
    addMember(QStringLiteral("2"));
    addMember(QStringLiteral("5"), lf);
    addMember(QStringLiteral("3"));
    addMember(QStringLiteral("4"));
    db->customStatement(QStringLiteral("UPDATE members SET is_in_exit_process = 1 WHERE member_id = '3'"));
    db->customStatement(QStringLiteral("UPDATE members SET is_active = 0 WHERE member_id = '4'"));
    const TransferPlan plan = service.planTransfer(
        listOf({marked(QStringLiteral("1"), true), marked(QStringLiteral("2"), false), marked(QStringLiteral("3"), true),
                marked(QStringLiteral("4"), false), marked(QStringLiteral("5"), true), marked(QStringLiteral("99"), true)}),
        og);
    EXPECT_EQ(plan.unlisted, (QSet<QString>{QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                                            QStringLiteral("99")}));
    EXPECT_EQ(plan.confirmationText(),
              QStringLiteral("6 Mitglieder werden dem Delegierten zugeordnet.\nDavon 4 mit Anruf-Status "
                             "(erreicht/nicht erreicht).\nDavon 4 nicht in der Mitgliederliste.\nDer Delegierte „Team "
                             "Süd“ wird neu angelegt."));
    const TransferCounts counts = service.transfer(plan, {});
    EXPECT_EQ(counts.noticeText(), QStringLiteral("2 zugeordnet · 1 Anruf · 4 nicht in der Mitgliederliste"));
    for (const char* id : {"3", "5", "99"})
        EXPECT_EQ(recordsOf(QString::fromLatin1(id)).size(), 1) << id << ": written, to show once listed";
    EXPECT_EQ(phoneList.getAllEntries(og).size(), 6);
}

// A member whose first and last name are blank is no row of the member list or the
// phone list, so the transfer counts it apart as well.
TEST_F(DelegationTransfer, AMemberWithoutANameIsCountedApart)
{
    addMember(QStringLiteral("1"));
    addMember(QStringLiteral("2"));
    db->customStatement(QStringLiteral("UPDATE members SET first_name = ' ', last_name = '' WHERE member_id = '2'"));
    const TransferPlan plan =
        service.planTransfer(listOf({marked(QStringLiteral("1"), true), marked(QStringLiteral("2"), true)}), og);
    EXPECT_EQ(plan.unlisted, QSet<QString>{QStringLiteral("2")});
}

TEST_F(DelegationTransfer, MembersWithoutNumberAreNoCandidates)
{
    CallListMember nameless = marked(QString(), true);
    nameless.memberId.reset();
    const TransferPlan plan = service.planTransfer(listOf({nameless, marked(QStringLiteral(" "), true)}), og);
    EXPECT_TRUE(plan.candidates.isEmpty());
}

TEST_F(DelegationTransfer, ListOfTheOtherModeIsRefused)
{
    const auto refusal = [&](const CallList& list) {
        try {
            service.planTransfer(list, og);
        } catch (const TransferRefused& e) {
            return e.message();
        }
        return QString();
    };
    CallList declared = listOf({marked(QStringLiteral("1"), true)});
    declared.dataMode = lf;
    const QString expected = QStringLiteral("Diese Anrufliste gehört zur WB-Liste, geöffnet ist die OG-Liste. Bitte "
                                            "zuerst zur WB-Liste wechseln; es wurde nichts übernommen.");
    EXPECT_EQ(refusal(declared), expected);
    // A workbook says nothing, but its member numbers are election-unit members only.
    addMember(QStringLiteral("7"), lf);
    addMember(QStringLiteral("8"), lf);
    EXPECT_EQ(refusal(listOf({marked(QStringLiteral("7"), true), marked(QStringLiteral("8"), false)})), expected);
    // One of them a member of this mode: taken.
    addMember(QStringLiteral("8"), og);
    EXPECT_EQ(refusal(listOf({marked(QStringLiteral("7"), true), marked(QStringLiteral("8"), false)})), QString());
    // Numbers nobody here knows (a delegate's own installation): taken.
    EXPECT_EQ(refusal(listOf({marked(QStringLiteral("99"), true)})), QString());
}

// The readers refuse a list whose member number holds a line break; a list that
// reaches the transfer another way (kept by an earlier version, made in the program) is
// refused by the plan, naming the member, and a plan made past it writes nothing either:
// the phone list's backup must import.
class TransferOfALineBreak : public DelegationTransfer, public ::testing::WithParamInterface<LineBreak> {};

TEST_P(TransferOfALineBreak, IsRefusedAndWritesNothing)
{
    const LineBreak& kind = GetParam();
    addMember(QStringLiteral("1"));
    phoneList.addCallRecord(QStringLiteral("1"), og, QStringLiteral("alt"), false);
    const QString before = snapshot();
    const CallList list = listOf({marked(QStringLiteral("1"), true), marked(numberWith(kind), true)});
    try {
        service.planTransfer(list, og);
        ADD_FAILURE() << "planned";
    } catch (const TransferRefused& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Mitglied 2 (Name ") + shownNumberWith(kind) + QStringLiteral("): ")
                                   + memberNumberReason(kind) + QStringLiteral(" Es wurde nichts übernommen."));
    }

    TransferPlan plan;
    plan.mode = og;
    plan.candidates = list.members;
    plan.delegateName = QStringLiteral("Team Süd");
    try {
        service.transfer(plan, {});
        ADD_FAILURE() << "transferred";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), memberNumberReason(kind));
    }
    EXPECT_EQ(snapshot(), before) << "no delegate, no assignment, no call";
}

INSTANTIATE_TEST_SUITE_P(Kinds, TransferOfALineBreak, ::testing::ValuesIn(lineBreaks()), LineBreakName());

TEST_F(DelegationTransfer, InjectedFailureChangesNothing)
{
    phoneList.addCallRecord(QStringLiteral("1"), og, QStringLiteral("alt"), false);
    const QString before = snapshot();
    db->customStatement(QStringLiteral("CREATE TRIGGER fail_call BEFORE INSERT ON phone_call_records "
                                       "WHEN NEW.member_id = '3' BEGIN SELECT RAISE(ABORT, 'Schreiben abgelehnt'); END"));
    const TransferPlan plan = service.planTransfer(
        listOf({marked(QStringLiteral("1"), true), marked(QStringLiteral("2"), true), marked(QStringLiteral("3"), true)}), og);
    try {
        service.transfer(plan, {{QStringLiteral("1"), false}});
        ADD_FAILURE() << "the transfer did not fail";
    } catch (const std::exception& e) {
        EXPECT_TRUE(failureText(e).contains(QStringLiteral("Schreiben abgelehnt"))) << e.what();
    }
    EXPECT_EQ(snapshot(), before) << "no delegate, no assignment, the old record still there";
}

TEST_F(DelegationTransfer, SavedListIsTheOnlySettingWritten)
{
    SettingsChanges other;
    other.ogName = QStringLiteral("OG Kassel");
    db->updateSettings(other);
    const SettingsData before = db->getSettings();
    EXPECT_EQ(service.loadSavedState(), std::nullopt);

    CallList list = listOf({marked(QStringLiteral("1"), true, false, {kTrickyNote})});
    list.exportedBy = QStringLiteral("OG Kassel");
    service.saveState(list);
    const SettingsData after = db->getSettings();
    EXPECT_EQ(service.loadSavedState(), list);
    EXPECT_EQ(after.delegationImportState, std::nullopt)
        << "the settings row, read at every start, leaves the kept list to its screen";
    EXPECT_EQ(after, before) << "nothing else, the change time neither";

    // A kept text that cannot be read back says why, and stays as it is.
    const QString damaged = QStringLiteral("{\"members\":[{\"reached\":\"ja\"}]}");
    SettingsChanges broken;
    broken.delegationImportState = damaged;
    db->updateSettings(broken);
    try {
        service.loadSavedState();
        ADD_FAILURE() << "a damaged kept list was read";
    } catch (const CallListStateUnreadable& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Die gespeicherte Anrufliste kann nicht gelesen werden: Mitglied 1: "
                                              "„reached“ ist kein Wahrheitswert."));
    }
    const QList<db::SqlRow> kept = db->customSelect(QStringLiteral("SELECT delegation_import_state FROM settings"));
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(db::Codec<QString>::decode(kept.first().at(0)), damaged);
}

// Another program holds the database for writing: the kept list is read all the same,
// and a save fails with the German busy message rather than in silence.
TEST_F(DelegationTransfer, KeptListIsReadWhileAnotherProgramWrites)
{
    const CallList list = listOf({marked(QStringLiteral("1"), true)});
    service.saveState(list);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db.path().toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; UPDATE settings SET og_name = 'besetzt'", nullptr, nullptr, nullptr),
              SQLITE_OK);
    db->customStatement(QStringLiteral("PRAGMA busy_timeout = 50"));
    EXPECT_EQ(service.loadSavedState(), list);
    try {
        service.saveState(list);
        ADD_FAILURE() << "saved while another program writes";
    } catch (const std::exception& e) {
        EXPECT_TRUE(failureText(e).contains(QStringLiteral("wird gerade von einem anderen Programm verwendet")))
            << failureText(e).toStdString();
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

// A kept list of an earlier version whose delegate's name is too long: the plan says so
// before any question, and nothing is written.
TEST_F(DelegationTransfer, DelegateNameTooLongIsRefusedBeforeAnyQuestion)
{
    addMember(QStringLiteral("1"));
    const QString before = snapshot();
    const QString tooLong(DelegateService::kMaxNameLength + 1, QLatin1Char('x'));
    try {
        service.planTransfer(listOf({marked(QStringLiteral("1"), true)}, tooLong), og);
        ADD_FAILURE() << "planned";
    } catch (const AppException& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Der Name des Delegierten darf höchstens"))) << e.message().toStdString();
    }
    EXPECT_EQ(snapshot(), before);
}

// A file's delegate name that the transfer could not make into a delegate is refused
// when the file is opened, not halfway through the transfer.
TEST(DelegationOpening, DelegateNameTheTransferWouldRefuseIsRefusedAtOpening)
{
    QTemporaryDir dir;
    const auto fileWithDelegate = [&dir](const QString& name) {
        const QString path = dir.filePath(QStringLiteral("liste.json"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(R"({"version":1,"delegate":{"name":")") + name.toUtf8()
                   + R"("},"members":[{"memberId":"1"}]})");
        return path;
    };
    const QString tooLong(DelegateService::kMaxNameLength + 1, QLatin1Char('x'));
    const QString message = failureOf([&] { DelegationImportService::openCallListFile(fileWithDelegate(tooLong)); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("Die Datei ist keine gültige Anrufliste: Der Name des Delegierten")))
        << message.toStdString();
    EXPECT_EQ(DelegationImportService::openCallListFile(fileWithDelegate(QStringLiteral("  "))).delegateName,
              QStringLiteral("  "))
        << "a blank name goes to the delegate \"Import\"";
    const QString longest(DelegateService::kMaxNameLength, QLatin1Char('x'));
    EXPECT_EQ(DelegationImportService::openCallListFile(fileWithDelegate(longest)).delegateName, longest);
}

// "Abbrechen" ends the reading of a long file between values or rows.
TEST(DelegationOpening, CheckpointStopsTheReading)
{
    struct Stopped {};
    int calls = 0;
    const auto stopAtOnce = [&calls] {
        ++calls;
        throw Stopped();
    };
    QByteArray json = R"({"version":1,"delegate":{},"members":[)";
    for (int i = 0; i < 5000; ++i)
        json += QByteArray(i > 0 ? "," : "") + R"({"memberId":")" + QByteArray::number(i) + R"("})";
    json += "]}";
    EXPECT_THROW(readCallListFile(QStringLiteral("liste.json"), json, stopAtOnce), Stopped);
    EXPECT_EQ(calls, 1);

    const QByteArray workbook = ExporterBase::writeWorkbook(
        QStringLiteral("Anrufliste"), callListWorkbookHeaders(), QColor(Qt::white), 1000,
        [](qsizetype row) -> QList<WorkbookValue> { return {QString::number(row)}; });
    calls = 0;
    EXPECT_THROW(readCallListFile(QStringLiteral("liste.xlsx"), workbook, stopAtOnce), Stopped);
    EXPECT_EQ(calls, 1);

    // A list far longer than any ends at its member bound, not after the whole file.
    QByteArray endless = R"({"version":1,"delegate":{},"members":[{})";
    for (int i = 1; i < 8 * kMaxCallListMembers; ++i)
        endless += ",{}";
    endless += "]}";
    calls = 0;
    EXPECT_THROW(readCallListFile(QStringLiteral("liste.json"), endless, [&calls] { ++calls; }), CallListRefused);
    // Two counted values a member: its object and its place in the list.
    EXPECT_LE(calls, 2 * (kMaxCallListMembers + 1) / 4096) << "checkpoints passed";
}
