// The phone list and the delegates over a database of their own, without a window:
// entries made on demand, the history kept when a delegate goes, the two data modes
// kept apart in both directions, the delegates in German name order, a delegate id that
// names no delegate of its mode taken for no assignment, names checked and times taken
// from the program's clock whoever writes, writes of several statements that happen
// whole or not at all, a delegate's count and members being those the phone list
// shows, and the providers following the tables and the active mode.

#include "core/clock.h"
#include "core/data_mode.h"
#include "core/exceptions.h"
#include "data/database/tables/delegates_table.h"
#include "data/database/tables/phone_call_records_table.h"
#include "data/database/tables/phone_list_entries_table.h"
#include "domain/delegation/delegation_import_service.h"
#include "domain/phone_list/delegate_service.h"
#include "domain/phone_list/phone_list_providers.h"
#include "domain/phone_list/phone_list_service.h"
#include "domain/providers/active_view_provider.h"
#include "domain/providers/providers.h"
#include "presentation/communication/member_filter.h"
#include "presentation/phone_list/phone_list_rows.h"
#include "support/line_breaks.h"
#include "support/member_fixture.h"
#include "support/qt_printers.h"
#include "support/screen_test.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tavrel;

namespace {

// Short names for the two modes; their stored texts are "og" and "lf".
const DataMode og = DataMode::localGroup;
const DataMode lf = DataMode::electionUnit;
// The fixed clock starts here, so stamped times can be compared exactly with kNow plus the seconds
// a test advances.
const QDateTime kNow(QDate(2025, 3, 15), QTime(9, 30));

// Stores a member the lists show, as an import does.
void storeMember(tavrel::testing::TempDatabase& db, const QString& memberId, DataMode mode,
                 const QString& lastName = QStringLiteral("Mitglied"))
{
    // Writes a member row straight into the members table, with first name "M." and the mode's
    // stored text, bypassing the services.
    db->insert(db->members, tavrel::testing::memberRow(memberId, lastName, QStringLiteral("M."), mode.storedText()));
}

// Each test gets its own temporary database and a fixed clock shared by both services. All writes
// and stamps in a test are therefore deterministic and visible to the direct reads below.
class PhoneListData : public ::testing::Test {
protected:
    // Members the lists show, in the mode.
    void members(const QStringList& memberIds, DataMode mode = og)
    {
        // Stores each id as a member of the mode under the default last name.
        for (const QString& memberId : memberIds)
            storeMember(db, memberId, mode);
    }
    PhoneListEntryData entry(const QString& memberId, DataMode mode)
    {
        const auto& e = db->phoneListEntries;
        // Reads the stored entry of one member in one mode straight from the table, so the tests
        // see the raw delegateId even where the services would hide it.
        return db->select(e).where(e.memberId.equals(memberId) && e.dataMode.equals(mode.storedText())).getSingle();
    }
    qint64 countOf(const db::TableBase& table) const
    {
        // Counts raw rows of every mode with plain SQL, with no service or mode filter in between.
        return db::Codec<qint64>::decode(
            db->customSelect(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table.actualTableName()))
                .first()
                .at(0));
    }
    // Makes the next statement of `event` on `table` fail, as a full disk or a damaged
    // file would.
    void failOn(const QString& event, const QString& table, const QString& when = QStringLiteral("1"))
    {
        // A BEFORE trigger that raises ABORT fails the statement it fires on. The trigger's name
        // is built from event and table, so each pair can be set up once per database. The default
        // condition "1" makes every statement of that event fail.
        db->customStatement(QStringLiteral("CREATE TRIGGER fail_%1_%2 BEFORE %1 ON %2 WHEN %3 "
                                           "BEGIN SELECT RAISE(ABORT, 'Schreiben abgelehnt'); END")
                                .arg(event, table, when));
    }

    // Declared before the clock and the services: members are initialised in declaration order,
    // and both services are built from this database and from the clock.
    tavrel::testing::TempDatabase db;
    FixedClock clock{kNow};
    PhoneListService phoneList{db.database(), clock};
    DelegateService delegates{db.database(), clock};
};

} // namespace

TEST_F(PhoneListData, RecordingACallMakesTheEntryFirstAndKeepsTheNewestCallFirst)
{
    // The first call of a member with no entry creates that entry with no documents and no
    // delegate.
    phoneList.addCallRecord(QStringLiteral("7"), og, std::nullopt, false);
    // Puts the second call one minute later, so that its date alone orders it.
    clock.advanceSecs(60);
    phoneList.addCallRecord(QStringLiteral("7"), og, QStringLiteral("Rückruf morgen"), true);
    // Two calls in the same second: the later recorded comes first.
    phoneList.addCallRecord(QStringLiteral("7"), og, QStringLiteral("gleich danach"), false);

    const PhoneListEntries entries = phoneList.getAllEntries(og);
    ASSERT_TRUE(entries.contains(QStringLiteral("7")));
    EXPECT_FALSE(entries[QStringLiteral("7")].hasDocuments);
    EXPECT_EQ(entries[QStringLiteral("7")].delegateId, std::nullopt);
    EXPECT_EQ(entries.size(), 1);

    const CallRecordsByMember records = phoneList.getAllCallRecordsGrouped(og);
    EXPECT_FALSE(records.contains(QStringLiteral("8"))); // no records: no key, not an empty list
    const QList<PhoneCallRecordData> calls = records.value(QStringLiteral("7"));
    // Newest first: the call recorded last in the same second, then the one a minute later, then
    // the first call at kNow.
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0].notes, QStringLiteral("gleich danach"));
    EXPECT_EQ(calls[1].notes, QStringLiteral("Rückruf morgen"));
    EXPECT_TRUE(calls[1].reached);
    EXPECT_EQ(calls[2].notes, std::nullopt);
    EXPECT_EQ(calls[2].callDate, kNow);
    EXPECT_EQ(calls[0].dataMode, QStringLiteral("og"));
}

TEST_F(PhoneListData, DocumentsMarkMakesTheEntryAndTouchesNothingElse)
{
    // createDelegate returns the stored delegate; only its id is needed here.
    const qint64 anna = delegates.createDelegate(QStringLiteral("Anna"), og, std::nullopt).id;
    delegates.assignDelegate(QStringLiteral("1"), anna, og);
    // An hour later, so the check below proves that setDocuments stamps updatedAt from the clock.
    clock.advanceSecs(3600);
    phoneList.setDocuments(QStringLiteral("1"), og, true);
    phoneList.setDocuments(QStringLiteral("2"), og, true); // no entry yet

    EXPECT_TRUE(entry(QStringLiteral("1"), og).hasDocuments);
    EXPECT_EQ(entry(QStringLiteral("1"), og).delegateId, anna);
    // The documents mark stamped updatedAt with the clock's time; the delegate set before stayed.
    EXPECT_EQ(entry(QStringLiteral("1"), og).updatedAt, kNow.addSecs(3600));
    EXPECT_TRUE(entry(QStringLiteral("2"), og).hasDocuments);
    EXPECT_EQ(entry(QStringLiteral("2"), og).delegateId, std::nullopt);

    // Deleting one record leaves the entry, its mark and its delegate.
    phoneList.addCallRecord(QStringLiteral("1"), og, std::nullopt, true);
    phoneList.addCallRecord(QStringLiteral("1"), og, std::nullopt, false);
    // The records are newest first, so last() is the older, reached call.
    const qint64 first = phoneList.getAllCallRecordsGrouped(og).value(QStringLiteral("1")).last().id;
    phoneList.deleteCallRecord(first);
    EXPECT_EQ(phoneList.getAllCallRecordsGrouped(og).value(QStringLiteral("1")).size(), 1);
    EXPECT_TRUE(entry(QStringLiteral("1"), og).hasDocuments);
    EXPECT_EQ(entry(QStringLiteral("1"), og).delegateId, anna);
}

TEST_F(PhoneListData, TheTwoModesNeverMix)
{
    // The same member number and delegate name in both modes, each with its own rows.
    for (DataMode mode : {og, lf}) {
        // "og" or "lf": used as delegate name suffix, as call note and as part of a member id, so
        // any row read in the wrong mode is told apart.
        const QString tag = mode.storedText();
        const qint64 id = delegates.createDelegate(QStringLiteral("Team ") + tag, mode, std::nullopt).id;
        members({QStringLiteral("1"), QStringLiteral("only-") + tag}, mode);
        delegates.assignDelegate(QStringLiteral("1"), id, mode);
        delegates.assignDelegate(QStringLiteral("only-") + tag, id, mode);
        // Reached only in og and documents only in lf, so swapped rows would flip both fields.
        phoneList.addCallRecord(QStringLiteral("1"), mode, tag, mode == og);
        phoneList.setDocuments(QStringLiteral("1"), mode, mode == lf);
    }
    for (DataMode mode : {og, lf}) {
        SCOPED_TRACE(mode.storedText().toStdString());
        const QString tag = mode.storedText();
        const QString other = mode == og ? QStringLiteral("lf") : QStringLiteral("og");
        const PhoneListEntries entries = phoneList.getAllEntries(mode);
        EXPECT_EQ(QSet<QString>(entries.keyBegin(), entries.keyEnd()),
                  (QSet<QString>{QStringLiteral("1"), QStringLiteral("only-") + tag}));
        EXPECT_EQ(entries[QStringLiteral("1")].hasDocuments, mode == lf);
        const QList<PhoneCallRecordData> calls = phoneList.getAllCallRecordsGrouped(mode).value(QStringLiteral("1"));
        ASSERT_EQ(calls.size(), 1);
        EXPECT_EQ(calls[0].notes, tag);
        const QList<DelegateData> own = delegates.getAllDelegates(mode);
        ASSERT_EQ(own.size(), 1);
        EXPECT_EQ(own[0].name, QStringLiteral("Team ") + tag);
        // Each mode's delegate counts its own two members, member 1 and the mode's "only-" member.
        EXPECT_EQ(delegates.getDelegateMemberCounts(mode), (DelegateMemberCounts{{own[0].id, 2}}));
        EXPECT_EQ(delegates.getMembersByDelegate(mode).value(own[0].id).size(), 2);
        EXPECT_FALSE(entries.contains(QStringLiteral("only-") + other));
    }

    // Resetting one mode leaves the other mode's rows and every delegate.
    phoneList.resetAll(og);
    EXPECT_TRUE(phoneList.getAllEntries(og).isEmpty());
    EXPECT_TRUE(phoneList.getAllCallRecordsGrouped(og).isEmpty());
    EXPECT_TRUE(delegates.getDelegateMemberCounts(og).isEmpty());
    EXPECT_EQ(delegates.getAllDelegates(og).size(), 1);
    EXPECT_EQ(phoneList.getAllEntries(lf).size(), 2);
    EXPECT_EQ(phoneList.getAllCallRecordsGrouped(lf).size(), 1);
    EXPECT_EQ(delegates.getDelegateMemberCounts(lf).size(), 1);
}

TEST_F(PhoneListData, DeletingADelegateReleasesItsMembersAndKeepsTheirHistory)
{
    members({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    const qint64 anna = delegates.createDelegate(QStringLiteral("Anna"), og, std::nullopt).id;
    const qint64 bert = delegates.createDelegate(QStringLiteral("Bert"), og, std::nullopt).id;
    delegates.assignDelegate(QStringLiteral("1"), anna, og);
    delegates.assignDelegate(QStringLiteral("2"), anna, og);
    delegates.assignDelegate(QStringLiteral("3"), bert, og);
    phoneList.setDocuments(QStringLiteral("1"), og, true);
    phoneList.addCallRecord(QStringLiteral("1"), og, QStringLiteral("erreicht"), true);
    // The entry's stamp after the last write before the deletion.
    const QDateTime stamped = entry(QStringLiteral("1"), og).updatedAt;
    EXPECT_EQ(delegates.getDelegateMemberCounts(og), (DelegateMemberCounts{{anna, 2}, {bert, 1}}));

    // Advanced so that a stamp written by the deletion would differ from `stamped`.
    clock.advanceSecs(600);
    delegates.deleteDelegate(anna);

    EXPECT_EQ(delegates.getAllDelegates(og).size(), 1);
    EXPECT_EQ(delegates.getDelegateMemberCounts(og), (DelegateMemberCounts{{bert, 1}}));
    const PhoneListEntryData kept = entry(QStringLiteral("1"), og);
    EXPECT_EQ(kept.delegateId, std::nullopt);
    EXPECT_TRUE(kept.hasDocuments);
    // Releasing the members of a deleted delegate leaves updatedAt alone, unlike unassignDelegate,
    // which stamps it (see AssigningMakesTheEntryAndReleasingToo).
    EXPECT_EQ(kept.updatedAt, stamped);
    EXPECT_EQ(entry(QStringLiteral("2"), og).delegateId, std::nullopt);
    EXPECT_EQ(entry(QStringLiteral("3"), og).delegateId, bert);
    EXPECT_EQ(phoneList.getAllCallRecordsGrouped(og).value(QStringLiteral("1")).size(), 1);
}

TEST_F(PhoneListData, AssigningMakesTheEntryAndReleasingToo)
{
    // Created with a colour, which the edits below replace and then clear.
    const qint64 anna = delegates.createDelegate(QStringLiteral("Anna"), og, 0xFF1E88E5).id;
    delegates.assignDelegate(QStringLiteral("1"), anna, og);
    // Unassigning a member with no entry still creates the entry, with no delegate.
    delegates.unassignDelegate(QStringLiteral("2"), og);
    EXPECT_EQ(entry(QStringLiteral("1"), og).delegateId, anna);
    EXPECT_FALSE(entry(QStringLiteral("1"), og).hasDocuments);
    EXPECT_EQ(entry(QStringLiteral("2"), og).delegateId, std::nullopt);

    clock.advanceSecs(5);
    delegates.unassignDelegate(QStringLiteral("1"), og);
    EXPECT_EQ(entry(QStringLiteral("1"), og).delegateId, std::nullopt);
    // Unassigning stamps the entry with the clock's current time.
    EXPECT_EQ(entry(QStringLiteral("1"), og).updatedAt, kNow.addSecs(5));

    // Editing with no colour and no notes clears both.
    delegates.updateDelegate(anna, QStringLiteral("Anna B."), QStringLiteral("Abends"), 0xFF43A047);
    // Reading index 0 works because og holds only this one delegate.
    EXPECT_EQ(delegates.getAllDelegates(og)[0].color, 0xFF43A047);
    delegates.updateDelegate(anna, QStringLiteral("Anna B."), std::nullopt, std::nullopt);
    const DelegateData edited = delegates.getAllDelegates(og)[0];
    EXPECT_EQ(edited.name, QStringLiteral("Anna B."));
    EXPECT_EQ(edited.color, std::nullopt);
    EXPECT_EQ(edited.notes, std::nullopt);
    EXPECT_EQ(edited.dataMode, QStringLiteral("og"));
}

TEST_F(PhoneListData, DelegateNamesAreCheckedWhoeverWritesThem)
{
    // A name of blanks or a very long one is refused in German; nothing is stored.
    const qint64 kept = delegates.createDelegate(QStringLiteral("Anna"), og, std::nullopt).id;
    // A name with a NUL character inside it, not at its end.
    const QString withNul = QStringLiteral("Team") + QChar(u'\0') + QStringLiteral("Nul");
    // Refused: empty, blanks only, one character over the limit, far over the limit in non-ASCII
    // letters, a line break, a NUL. The same check runs in all three ways a name is written.
    for (const QString& refused : {QString(), QStringLiteral("   "), QString(DelegateService::kMaxNameLength + 1, 'x'),
                                   QString(10000, QChar(0x00E4)), QStringLiteral("Team\nSüd"), withNul}) {
        EXPECT_THROW(delegates.createDelegate(refused, og, std::nullopt), AppException);
        EXPECT_THROW(delegates.findOrCreateByName(refused, og), AppException);
        EXPECT_THROW(delegates.updateDelegate(kept, refused, std::nullopt, std::nullopt), AppException);
    }
    // Tabs count as blanks, so a name of tabs and blanks is an empty name.
    EXPECT_EQ(DelegateService::nameRefusal(QStringLiteral(" \t ")),
              QStringLiteral("Bitte einen Namen für den Delegierten eingeben."));
    EXPECT_EQ(DelegateService::nameRefusal(QString(150, 'x')),
              QStringLiteral("Der Name des Delegierten darf höchstens 100 Zeichen lang sein."));
    // Exactly the maximum length is accepted; the refusals start one character above it.
    EXPECT_EQ(DelegateService::nameRefusal(QString(DelegateService::kMaxNameLength, 'x')), std::nullopt);
    // The Unicode line separator counts as a line break, just like "\n".
    EXPECT_EQ(DelegateService::nameRefusal(QStringLiteral("Team\u2028Süd")),
              QStringLiteral("Der Name des Delegierten darf keinen Zeilenumbruch enthalten."));
    EXPECT_EQ(DelegateService::nameRefusal(withNul),
              QStringLiteral("Der Name des Delegierten darf kein Nullzeichen (NUL) enthalten."));
    // The thrown exception carries the same German text that nameRefusal returns for that name.
    try {
        delegates.createDelegate(QString(150, 'x'), og, std::nullopt);
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), DelegateService::nameRefusal(QString(150, 'x')));
    }
    // After every refusal only the delegate created at the start is stored.
    EXPECT_EQ(delegates.getAllDelegates(og).size(), 1);
    EXPECT_EQ(delegates.getAllDelegates(og)[0].name, QStringLiteral("Anna"));
    EXPECT_NO_THROW(delegates.createDelegate(QString(DelegateService::kMaxNameLength, 'x'), og, std::nullopt));
}

// A member number with a line break makes no new row, whoever writes it: the phone
// list's backup must import, and it holds member numbers as one line. An entry kept
// from an earlier version with such a number is still assigned and released.
class LineBreakInAMemberNumber : public PhoneListData,
                                 public ::testing::WithParamInterface<tavrel::testing::LineBreak> {};

TEST_P(LineBreakInAMemberNumber, MakesNoEntryAndNoCall)
{
    const tavrel::testing::LineBreak& kind = GetParam();
    // A member number that contains the line break of this kind.
    const QString number = tavrel::testing::numberWith(kind);
    const qint64 anna = delegates.createDelegate(QStringLiteral("Anna"), og, std::nullopt).id;
    // Every way the services create an entry or a call record. The batch assignment includes the
    // valid "1", to show that one bad number stops the whole batch.
    const std::function<void()> writes[] = {
        [&] { phoneList.getOrCreateEntry(number, og); },
        [&] { phoneList.addCallRecord(number, og, QStringLiteral("erreicht"), true); },
        [&] { phoneList.setDocuments(number, og, true); },
        [&] { delegates.assignDelegate(number, anna, og); },
        [&] { delegates.assignDelegates({QStringLiteral("1"), number}, anna, og); },
    };
    // Each write must throw with the reason for this kind of break, and both tables must still be
    // empty afterwards.
    for (const auto& write : writes) {
        try {
            write();
            ADD_FAILURE() << "written";
        } catch (const AppException& e) {
            EXPECT_EQ(e.message(), tavrel::testing::memberNumberReason(kind));
        }
        EXPECT_EQ(countOf(db->phoneListEntries), 0);
        EXPECT_EQ(countOf(db->phoneCallRecords), 0);
    }

    // Written straight into the table, bypassing the services' check, as an entry already stored
    // with such a number would be.
    PhoneListEntryChanges kept = PhoneListEntryChanges::insert(number);
    kept.dataMode = og.storedText();
    db->insert(db->phoneListEntries, kept);
    // Assigning to an existing entry is allowed even with such a number; only creating new rows is
    // refused.
    delegates.assignDelegate(number, anna, og);
    EXPECT_EQ(entry(number, og).delegateId, anna);
    delegates.unassignDelegate(number, og);
    EXPECT_EQ(entry(number, og).delegateId, std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LineBreakInAMemberNumber, ::testing::ValuesIn(tavrel::testing::lineBreaks()),
                         tavrel::testing::LineBreakName());

// --- The order of delegates: German, as the member lists --------------------------------

struct OrderCase {
    std::string name;
    QStringList created; // in this order
    QStringList listed;
};

class DelegateOrder : public PhoneListData, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(DelegateOrder, ByNameAsTheMemberListsOrderNames)
{
    const OrderCase& c = GetParam();
    // Maps each delegate id to its 0-based position in the creation order.
    QHash<qint64, int> createdAt; // id -> position of creation
    for (const QString& name : c.created) {
        const qint64 id = delegates.createDelegate(name, og, std::nullopt).id;
        // The size before the insert is the new delegate's position.
        createdAt.insert(id, int(createdAt.size()));
        // The n-th delegate gets n members, so that each count shows whose it is.
        for (int member = 0; member < createdAt.size(); ++member) {
            members({QStringLiteral("%1-%2").arg(id).arg(member)});
            delegates.assignDelegate(QStringLiteral("%1-%2").arg(id).arg(member), id, og);
        }
    }
    // The other mode's delegates are not among them, whatever their names.
    delegates.createDelegate(QStringLiteral("Aaron"), lf, std::nullopt);

    const QList<DelegateData> listed = delegates.getAllDelegates(og);
    QStringList names;
    for (const DelegateData& d : listed)
        names << d.name;
    EXPECT_EQ(names, c.listed);
    const DelegateMemberCounts counts = delegates.getDelegateMemberCounts(og);
    for (qsizetype i = 0; i < listed.size(); ++i) {
        const qint64 id = listed[i].id;
        // The count must match the position plus one, so every listed name is tied to the delegate
        // that owns it.
        EXPECT_EQ(counts.value(id), createdAt.value(id) + 1) << names[i].toStdString();
        // Equal names keep the order in which they were created.
        if (i > 0 && listed[i - 1].name == listed[i].name) {
            EXPECT_LT(createdAt.value(listed[i - 1].id), createdAt.value(id)) << names[i].toStdString();
        }
    }
}

// Case is ignored and umlauts sort with their base letters, as Ä with A and Ö with O. ß sorts as
// "ss", and where two keys tie, the plain spelling comes first.
INSTANTIATE_TEST_SUITE_P(
    Delegates, DelegateOrder,
    ::testing::Values(
        OrderCase{"capitalsAndSmallLettersTogether",
                  {"Anna Berger", "Zoe Klein", "bernd", QStringLiteral("Ömer Yıldız")},
                  {"Anna Berger", "bernd", QStringLiteral("Ömer Yıldız"), "Zoe Klein"}},
        OrderCase{"umlautsAmongTheirLetters",
                  {"Zander", QStringLiteral("Öztürk"), "Otto", QStringLiteral("Ärger"), "Becker",
                   QStringLiteral("Übel"), "Ulm"},
                  {QStringLiteral("Ärger"), "Becker", "Otto", QStringLiteral("Öztürk"), QStringLiteral("Übel"), "Ulm",
                   "Zander"}},
        // Turkish letters as their base letters; of equal keys the plain one first, as
        // the database orders bytes.
        OrderCase{"turkishLetters",
                  {QStringLiteral("Yıldız"), "Yilmaz", QStringLiteral("İnce"), "Ilgaz", QStringLiteral("Şahin"),
                   "Sahin", QStringLiteral("Çelik"), "Cem", QStringLiteral("Doğan"), "Dogu"},
                  {QStringLiteral("Çelik"), "Cem", QStringLiteral("Doğan"), "Dogu", "Ilgaz", QStringLiteral("İnce"),
                   "Sahin", QStringLiteral("Şahin"), QStringLiteral("Yıldız"), "Yilmaz"}},
        OrderCase{"sharpS", {QStringLiteral("Strauß"), "Straub", "Strauss"},
                  {"Straub", "Strauss", QStringLiteral("Strauß")}},
        // Equal names by creation; names equal but for case by their bytes.
        OrderCase{"equalNames", {"team", "Team", "TEAM", "Team", "Anna", "Team"},
                  {"Anna", "TEAM", "Team", "Team", "Team", "team"}}),
    [](const auto& info) { return info.param.name; });

struct FindCase {
    std::string name;
    QString asked;
    // The mode in which the name is looked up.
    DataMode mode;
    // The name of the delegate expected; empty: a new one is made.
    QString found;
};

class FindOrCreate : public PhoneListData, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindOrCreate, ByNameIgnoringCaseWithinTheMode)
{
    const FindCase& c = GetParam();
    // Delegates of both modes; "Team" and "team" differ only in case, and "Team" carries a colour.
    delegates.createDelegate(QStringLiteral("Anna"), og, std::nullopt);
    delegates.createDelegate(QStringLiteral("Lena"), lf, std::nullopt);
    delegates.createDelegate(QStringLiteral("Jörg"), og, std::nullopt);
    delegates.createDelegate(QStringLiteral("Team"), og, 0xFF1E88E5);
    delegates.createDelegate(QStringLiteral("team"), og, std::nullopt);
    // The row count before the lookup, to tell a found delegate from a newly created one.
    const qint64 before = countOf(db->delegates);

    const qint64 id = delegates.findOrCreateByName(c.asked, c.mode);
    const auto& d = db->delegates;
    // Reads the delegate back by the returned id, straight from the table.
    const DelegateData result = db->select(d).where(d.id.equals(id)).getSingle();
    if (c.found.isEmpty()) {
        EXPECT_EQ(countOf(db->delegates), before + 1);
        EXPECT_EQ(result.name, c.asked);
        EXPECT_EQ(result.dataMode, c.mode.storedText());
        // A delegate created by name gets no colour.
        EXPECT_EQ(result.color, std::nullopt);
    } else {
        EXPECT_EQ(countOf(db->delegates), before);
        EXPECT_EQ(result.name, c.found);
    }
}

// "TEAM" matches "Team" and "team" alike; byte order puts "Team" first, as in the equalNames order
// case. " Anna" is a new name, since the leading blank is kept.
INSTANTIATE_TEST_SUITE_P(
    Delegates, FindOrCreate,
    ::testing::Values(FindCase{"lowerCaseFindsIt", "anna", og, "Anna"},
                      FindCase{"umlautsCompareLowerCased", QStringLiteral("JÖRG"), og, QStringLiteral("Jörg")},
                      FindCase{"otherModesDelegateIsNotFound", "Lena", og, ""},
                      FindCase{"otherModesDelegateIsNotFoundEither", "anna", lf, ""},
                      FindCase{"aLeadingBlankIsPartOfTheName", " Anna", og, ""},
                      // Of two delegates of the same name the first in name order.
                      FindCase{"sameNameTakesTheFirstByName", "TEAM", og, "Team"}),
    [](const auto& info) { return info.param.name; });

// --- Entries whose delegate id names no delegate of their mode -----------------------------

enum class StoredDelegate { none, ofTheMode, deleted, ofTheOtherMode };

struct StaleCase {
    std::string name;
    StoredDelegate stored;
    bool assigned;
};

// Builds a join of Adler (1) and Bauer (2) from the services' og entries and records and applies
// the default name sort, so the rows are whatever the stored assignment makes of them.
class StaleAssignment : public PhoneListData, public ::testing::WithParamInterface<StaleCase> {
protected:
    // The last names of the members 1 (Adler) and 2 (Bauer) that the phone list shows
    // with the filter and scope `choose` makes, and its counter of members.
    std::pair<QStringList, int> shown(const std::function<void(PhoneListFilter&, PhoneListScope&)>& choose)
    {
        using tavrel::testing::member;
        const PhoneListJoin join(std::make_shared<const KeyedMembers>(QList<MemberData>{
                                     member(QStringLiteral("Adler"), QStringLiteral("Anna"), QStringLiteral("1")),
                                     member(QStringLiteral("Bauer"), QStringLiteral("Bernd"), QStringLiteral("2"))}),
                                 phoneList.getAllEntries(og), phoneList.getAllCallRecordsGrouped(og));
        PhoneListFilter filter;
        PhoneListScope scope;
        choose(filter, scope);
        const MemberRows rows = phoneListRows(join, phoneListOrder(join, {}), filter, scope, og);
        QStringList names;
        for (int row : rows)
            names << join.members()->member(row).lastName;
        return {names, phoneListCounts(join, rows).members};
    }
};

TEST_P(StaleAssignment, OnlyADelegateOfTheModeAssignsAndTheStoredIdStays)
{
    const StaleCase& c = GetParam();
    members({QStringLiteral("1"), QStringLiteral("2")});
    const qint64 anna = delegates.createDelegate(QStringLiteral("Anna"), og, std::nullopt).id;
    const qint64 lena = delegates.createDelegate(QStringLiteral("Lena"), lf, std::nullopt).id;
    const qint64 gone = delegates.createDelegate(QStringLiteral("Gone"), og, std::nullopt).id;
    // Bauer is always assigned to Anna, so the delegate field and the bar have a member that stays
    // shown whatever member 1 stores.
    delegates.assignDelegate(QStringLiteral("2"), anna, og); // Bauer is Anna's in every case
    // Maps the case to the id stored for member 1: Anna (og), Gone (deleted below), Lena (lf) or
    // none.
    const std::optional<qint64> stored = c.stored == StoredDelegate::ofTheMode ? std::optional(anna)
        : c.stored == StoredDelegate::deleted                                  ? std::optional(gone)
        : c.stored == StoredDelegate::ofTheOtherMode                           ? std::optional(lena)
                                                                               : std::nullopt;
    // The documents mark creates member 1's entry first, so its check below shows the entry keeps
    // its other fields.
    phoneList.setDocuments(QStringLiteral("1"), og, true);
    // An empty optional stores no delegate, like unassigning.
    delegates.assignDelegate(QStringLiteral("1"), stored, og);
    // As another installation's configuration import deletes delegates: the entries
    // keep the id.
    db->deleteFrom(db->delegates).where(db->delegates.id.equals(gone)).go();

    const QStringList adlerIfAssigned = c.assigned ? QStringList{"Adler"} : QStringList{};
    const QStringList adlerIfNot = c.assigned ? QStringList{} : QStringList{"Adler"};
    // getAllEntries reports the stored id only when it names a delegate of og; otherwise it
    // reports no delegate.
    EXPECT_EQ(phoneList.getAllEntries(og).value(QStringLiteral("1")).delegateId, c.assigned ? stored : std::nullopt);
    EXPECT_TRUE(phoneList.getAllEntries(og).value(QStringLiteral("1")).hasDocuments);
    // "Nicht zugewiesen", assign mode, the delegate field and the bar, with the counter.
    EXPECT_EQ(shown([](PhoneListFilter& f, PhoneListScope&) { f.showUnassigned = true; }),
              std::make_pair(adlerIfNot, int(adlerIfNot.size())));
    EXPECT_EQ(shown([](PhoneListFilter&, PhoneListScope& s) { s.assignMode = true; }),
              std::make_pair(adlerIfNot, int(adlerIfNot.size())));
    // Asking for all three ids adds Adler only when his id is Anna's; Gone and Lena select no one.
    EXPECT_EQ(shown([&](PhoneListFilter& f, PhoneListScope&) { f.delegates = {anna, gone, lena}; }),
              std::make_pair(adlerIfAssigned + QStringList{"Bauer"}, int(adlerIfAssigned.size()) + 1));
    // The bar's delegate shows Anna's two members; Gone or Lena shows no one, Bauer included,
    // since he is Anna's.
    if (stored) {
        EXPECT_EQ(shown([&](PhoneListFilter&, PhoneListScope& s) { s.selectedDelegate = stored; }).first,
                  c.assigned ? QStringList({"Adler", "Bauer"}) : QStringList{});
    }
    // The delegate counts count only assignments to a delegate of the mode.
    EXPECT_EQ(delegates.getDelegateMemberCounts(og), (DelegateMemberCounts{{anna, c.assigned ? 2 : 1}}));
    // Only Anna appears; neither Gone nor Lena gets a key.
    EXPECT_EQ(delegates.getMembersByDelegate(og).keys(), QList<qint64>{anna});
    EXPECT_EQ(delegates.getMembersByDelegate(og).value(anna).size(), c.assigned ? 2 : 1);
    EXPECT_TRUE(delegates.getDelegateMemberCounts(lf).isEmpty());

    // The stored id stays until the member is assigned again.
    EXPECT_EQ(entry(QStringLiteral("1"), og).delegateId, stored);
    // Recording a call leaves the stored delegate id alone.
    phoneList.addCallRecord(QStringLiteral("1"), og, std::nullopt, true);
    EXPECT_EQ(entry(QStringLiteral("1"), og).delegateId, stored);
    // A new assignment replaces the stored id, and the member counts as Anna's again.
    delegates.assignDelegate(QStringLiteral("1"), anna, og);
    EXPECT_EQ(entry(QStringLiteral("1"), og).delegateId, anna);
    EXPECT_EQ(phoneList.getAllEntries(og).value(QStringLiteral("1")).delegateId, anna);
    EXPECT_EQ(shown([](PhoneListFilter& f, PhoneListScope&) { f.showUnassigned = true; }).first, QStringList{});
    EXPECT_EQ(delegates.getDelegateMemberCounts(og), (DelegateMemberCounts{{anna, 2}}));
}

INSTANTIATE_TEST_SUITE_P(Delegates, StaleAssignment,
                         ::testing::Values(StaleCase{"noDelegate", StoredDelegate::none, false},
                                           StaleCase{"aDelegateOfTheMode", StoredDelegate::ofTheMode, true},
                                           StaleCase{"aDeletedDelegate", StoredDelegate::deleted, false},
                                           StaleCase{"theOtherModesDelegate", StoredDelegate::ofTheOtherMode, false}),
                         [](const auto& info) { return info.param.name; });

// --- A delegate's members: those the phone list shows -------------------------------------

enum class MemberState { listed, notImported, inactive, leaving, ofTheOtherModeOnly, withoutName };

struct ListedCase {
    std::string name;
    MemberState state;
    bool counted;
};

class DelegateMembersListed : public PhoneListData, public ::testing::WithParamInterface<ListedCase> {};

TEST_P(DelegateMembersListed, CountAndMembersAreThoseThePhoneListShows)
{
    const ListedCase& c = GetParam();
    members({QStringLiteral("1")});
    // Bauer is stored in lf instead of og for the other-mode case.
    MemberChanges two = tavrel::testing::memberRow(QStringLiteral("2"), QStringLiteral("Bauer"), QStringLiteral("Bernd"),
                                                   c.state == MemberState::ofTheOtherModeOnly ? QStringLiteral("lf")
                                                                                              : QStringLiteral("og"));
    if (c.state == MemberState::inactive)
        two.isActive = false;
    if (c.state == MemberState::leaving)
        two.isInExitProcess = true;
    if (c.state == MemberState::withoutName) {
        two.lastName = QStringLiteral(" ");
        // A tab and a no-break space count as blanks, so this member has no name.
        two.firstName = QStringLiteral("\t\u00A0");
    }
    // For notImported, member 2 gets no member row at all.
    if (c.state != MemberState::notImported)
        db->insert(db->members, two);
    const qint64 anna = delegates.createDelegate(QStringLiteral("Anna"), og, std::nullopt).id;
    // The batch stores both assignments, even for a member the list does not show.
    delegates.assignDelegates({QStringLiteral("1"), QStringLiteral("2")}, anna, og);

    // Member 2 counts only when the phone list would show him in og.
    EXPECT_EQ(delegates.getDelegateMemberCounts(og), (DelegateMemberCounts{{anna, c.counted ? 2 : 1}}));
    QStringList assigned = delegates.getMembersByDelegate(og).value(anna);
    assigned.sort();
    EXPECT_EQ(assigned, c.counted ? QStringList({"1", "2"}) : QStringList{"1"});
    // The assignment stays stored, to count again once the member is listed again.
    EXPECT_EQ(entry(QStringLiteral("2"), og).delegateId, anna);
    EXPECT_EQ(phoneList.getAllEntries(og).value(QStringLiteral("2")).delegateId, anna);
}

INSTANTIATE_TEST_SUITE_P(Delegates, DelegateMembersListed,
                         ::testing::Values(ListedCase{"listed", MemberState::listed, true},
                                           ListedCase{"notImported", MemberState::notImported, false},
                                           ListedCase{"inactive", MemberState::inactive, false},
                                           ListedCase{"leaving", MemberState::leaving, false},
                                           ListedCase{"ofTheOtherModeOnly", MemberState::ofTheOtherModeOnly, false},
                                           ListedCase{"withoutName", MemberState::withoutName, false}),
                         [](const auto& info) { return info.param.name; });

// --- Times of new delegates: the program's clock ------------------------------------------

TEST_F(PhoneListData, NewDelegatesTakeTheirTimesFromTheProgramsClock)
{
    // Far from the real time, so that the database's own default would show.
    clock.set(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)));
    // Reads both stamps straight from the stored row.
    const auto timesOf = [this](qint64 id) {
        const DelegateData stored = db->select(db->delegates).where(db->delegates.id.equals(id)).getSingle();
        return std::make_pair(stored.createdAt, stored.updatedAt);
    };
    // Both stamps of a new delegate are expected to be the clock's current time.
    const auto atTheClock = std::make_pair(clock.now(), clock.now());
    // The management screen's way.
    const DelegateData made = delegates.createDelegate(QStringLiteral("Anna"), og, 0xFF1E88E5, QStringLiteral("abends"));
    EXPECT_EQ(std::make_pair(made.createdAt, made.updatedAt), atTheClock);
    EXPECT_EQ(timesOf(made.id), atTheClock);
    // A transfer's ways: by name, and the delegate a transfer plan creates.
    EXPECT_EQ(timesOf(delegates.findOrCreateByName(QStringLiteral("Import"), og)), atTheClock);
    // Shares the database and the clock with the services, so its writes are stamped from the same
    // clock.
    const DelegationImportService importer(db.database(), clock);
    TransferPlan plan;
    plan.mode = og;
    plan.delegateName = QStringLiteral("Bernd");
    // No delegate named "Bernd" exists yet, so the transfer must create one.
    ASSERT_TRUE(importer.transfer(plan, {}).delegateCreated);
    const auto& d = db->delegates;
    EXPECT_EQ(timesOf(db->select(d).where(d.name.equals(QStringLiteral("Bernd"))).getSingle().id), atTheClock);

    // An edit changes the change time only.
    clock.advanceSecs(90);
    delegates.updateDelegate(made.id, QStringLiteral("Anna B."), std::nullopt, std::nullopt);
    // createdAt stays as it was; only updatedAt moves to the advanced clock.
    EXPECT_EQ(timesOf(made.id), std::make_pair(atTheClock.first, clock.now()));
}

// --- Writes of several statements: whole or not at all ----------------------------------

TEST_F(PhoneListData, AFailedBatchAssignmentChangesNothing)
{
    const qint64 anna = delegates.createDelegate(QStringLiteral("Anna"), og, std::nullopt).id;
    const qint64 bert = delegates.createDelegate(QStringLiteral("Bert"), og, std::nullopt).id;
    delegates.assignDelegate(QStringLiteral("1"), bert, og);
    // Read before the failing write, so the check below shows the table's revision did not move.
    const quint64 revision = db->revision(db->phoneListEntries);
    // Members 1 to 3 are written before member 4's insert fails: 1 as an update of its entry, 2
    // and 3 as new entries.
    failOn(QStringLiteral("INSERT"), QStringLiteral("phone_list_entries"), QStringLiteral("NEW.member_id = '4'"));

    EXPECT_THROW(delegates.assignDelegates({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                            QStringLiteral("4"), QStringLiteral("5")},
                                           anna, og),
                 std::exception);
    // The rollback removes the new entries of 2 and 3 and leaves only member 1's.
    EXPECT_EQ(countOf(db->phoneListEntries), 1);
    // Member 1's change to Anna was rolled back too.
    EXPECT_EQ(entry(QStringLiteral("1"), og).delegateId, bert);
    // A rolled-back batch leaves the revision unchanged.
    EXPECT_EQ(db->revision(db->phoneListEntries), revision);
}

TEST_F(PhoneListData, AFailedResetChangesNothing)
{
    // Leaves two entries (members 1 and 2) and one call record (member 1).
    phoneList.addCallRecord(QStringLiteral("1"), og, std::nullopt, true);
    phoneList.setDocuments(QStringLiteral("2"), og, true);
    failOn(QStringLiteral("DELETE"), QStringLiteral("phone_list_entries"));

    EXPECT_THROW(phoneList.resetAll(og), std::exception);
    // The call records deleted first are back.
    EXPECT_EQ(countOf(db->phoneCallRecords), 1);
    // The entries were never deleted, since the trigger failed the first deletion among them.
    EXPECT_EQ(countOf(db->phoneListEntries), 2);
}

TEST_F(PhoneListData, AFailedCallOrDeletionLeavesNoHalf)
{
    const qint64 anna = delegates.createDelegate(QStringLiteral("Anna"), og, std::nullopt).id;
    delegates.assignDelegate(QStringLiteral("1"), anna, og);
    // Every insert of a call record fails from now on, and so does every deletion of a delegate.
    failOn(QStringLiteral("INSERT"), QStringLiteral("phone_call_records"));
    failOn(QStringLiteral("DELETE"), QStringLiteral("delegates"));

    // Recording a call for a member without entry: neither entry nor record stays.
    EXPECT_THROW(phoneList.addCallRecord(QStringLiteral("9"), og, std::nullopt, true), std::exception);
    // Member 9's entry, written before the failing record, was rolled back; only member 1's entry
    // remains.
    EXPECT_EQ(countOf(db->phoneListEntries), 1);
    // Deleting the delegate: its members stay assigned to it.
    EXPECT_THROW(delegates.deleteDelegate(anna), std::exception);
    // The release of Anna's members was rolled back together with the failed deletion.
    EXPECT_EQ(entry(QStringLiteral("1"), og).delegateId, anna);
}

TEST_F(PhoneListData, InsideACallersTransactionTheWritesBelongToIt)
{
    // A transfer of results writes through both services in one transaction of its own.
    EXPECT_THROW(db->transaction([&] {
        // The delegate made here and the assignment both run inside the outer transaction.
        delegates.assignDelegate(QStringLiteral("1"), delegates.findOrCreateByName(QStringLiteral("Import"), og), og);
        phoneList.addCallRecord(QStringLiteral("1"), og, QStringLiteral("übernommen"), true);
        throw AppException(QStringLiteral("abgebrochen"));
    }),
                 AppException);
    // Everything written inside, including the delegate made by name, was rolled back with the
    // outer transaction.
    EXPECT_EQ(countOf(db->phoneListEntries), 0);
    EXPECT_EQ(countOf(db->phoneCallRecords), 0);
    EXPECT_EQ(countOf(db->delegates), 0);
}

// --- The providers -------------------------------------------------------------------------

class PhoneListProviders : public tavrel::testing::ScreenTest {};

TEST_F(PhoneListProviders, FollowTheTablesAndTheActiveMode)
{
    // A member row alone creates no entry and no delegate.
    storeMember(db, QStringLiteral("1"), og);
    EXPECT_TRUE(valueOf(phoneListEntriesProvider).isEmpty());
    EXPECT_TRUE(valueOf(delegatesProvider).isEmpty());

    // Whoever writes, the values follow the commit; no list of what to refresh.
    const qint64 anna =
        testService(delegateServiceProvider)->createDelegate(QStringLiteral("Anna"), og, std::nullopt).id;
    testService(delegateServiceProvider)->assignDelegate(QStringLiteral("1"), anna, og);
    // Member 2 has a call but no member row; his entry still counts in og.
    testService(phoneListServiceProvider)->addCallRecord(QStringLiteral("2"), og, std::nullopt, false);
    // A call in lf, which the og values must not show.
    testService(phoneListServiceProvider)->addCallRecord(QStringLiteral("3"), lf, std::nullopt, true);
    EXPECT_EQ(valueOf(delegatesProvider).size(), 1);
    EXPECT_EQ(valueOf(delegateMemberCountsProvider), (DelegateMemberCounts{{anna, 1}}));
    EXPECT_EQ(valueOf(phoneListEntriesProvider).size(), 2);
    // Only member 2 has an og call record; member 1 has an entry but no call.
    EXPECT_EQ(valueOf(phoneCallRecordsProvider).keys(), QList<QString>{QStringLiteral("2")});

    // Switches the active mode; every provider below now reads lf.
    container.set(activeViewProvider, lf);
    EXPECT_TRUE(valueOf(delegatesProvider).isEmpty());
    // Anna belongs to og, so lf has no delegates and no counts.
    EXPECT_TRUE(valueOf(delegateMemberCountsProvider).isEmpty());
    EXPECT_EQ(valueOf(phoneListEntriesProvider).keys(), QList<QString>{QStringLiteral("3")});
    EXPECT_EQ(valueOf(phoneCallRecordsProvider).keys(), QList<QString>{QStringLiteral("3")});
}

TEST_F(PhoneListProviders, AnEntryWhoseDelegateIsDeletedElsewhereIsUnassignedAtOnce)
{
    storeMember(db, QStringLiteral("1"), og);
    const qint64 anna =
        testService(delegateServiceProvider)->createDelegate(QStringLiteral("Anna"), og, std::nullopt).id;
    testService(delegateServiceProvider)->assignDelegate(QStringLiteral("1"), anna, og);
    EXPECT_EQ(valueOf(phoneListEntriesProvider).value(QStringLiteral("1")).delegateId, anna);
    EXPECT_EQ(valueOf(delegateMemberCountsProvider), (DelegateMemberCounts{{anna, 1}}));

    // As a configuration import deletes delegates: the entries table is not written.
    db->deleteFrom(db->delegates).where(db->delegates.id.equals(anna)).go();
    // The stored row still holds Anna's id, but the provider reports no delegate, since the id
    // names no delegate of og.
    EXPECT_EQ(valueOf(phoneListEntriesProvider).value(QStringLiteral("1")).delegateId, std::nullopt);
    EXPECT_TRUE(valueOf(delegateMemberCountsProvider).isEmpty());
}

TEST_F(PhoneListProviders, ADelegatesCountFollowsTheImportedMembers)
{
    storeMember(db, QStringLiteral("1"), og);
    storeMember(db, QStringLiteral("2"), og);
    const qint64 anna =
        testService(delegateServiceProvider)->createDelegate(QStringLiteral("Anna"), og, std::nullopt).id;
    testService(delegateServiceProvider)->assignDelegates({QStringLiteral("1"), QStringLiteral("2")}, anna, og);
    EXPECT_EQ(valueOf(delegateMemberCountsProvider), (DelegateMemberCounts{{anna, 2}}));

    // An import without member 2 writes the members table only.
    db->deleteFrom(db->members).where(db->members.memberId.equals(QStringLiteral("2"))).go();
    // Member 2 is no longer loaded, so he drops from Anna's count.
    EXPECT_EQ(valueOf(delegateMemberCountsProvider), (DelegateMemberCounts{{anna, 1}}));
    // His entry and its assignment stay stored.
    EXPECT_EQ(valueOf(phoneListEntriesProvider).value(QStringLiteral("2")).delegateId, anna);

    // The next import brings the member back, still Anna's.
    storeMember(db, QStringLiteral("2"), og);
    EXPECT_EQ(valueOf(delegateMemberCountsProvider), (DelegateMemberCounts{{anna, 2}}));
}
