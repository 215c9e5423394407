// Auditors with their audit records and strike leaders with their notes: the lists
// without data mode look members up in either mode, records outlive a removal, notes
// are stored as typed.

#include "committee_test_support.h"
#include "data/database/tables/audit_records_table.h"
#include "data/database/tables/auditors_table.h"
#include "data/database/tables/strike_leaders_table.h"

using namespace tavrel;
using namespace tavrel::testing;

namespace {

using Auditors = CommitteeTest;
using StrikeLeaders = CommitteeTest;

// The first auditor gets two records. The 2024-04-12 record must come before the 2023-03-03 one, a
// null note stays null, and the blank note "  " is kept as typed.
TEST_F(Auditors, RecordsComeNewestFirstAndOutliveTheTerm)
{
    const qint64 first = auditors.addAuditor(on(2022, 4, 1), QStringLiteral("1"));
    const qint64 second = auditors.addAuditor(on(2022, 4, 1), QStringLiteral("2"));
    auditors.addAuditRecord(on(2023, 3, 3), first, QStringLiteral("Jahresabschluss 2022"));
    auditors.addAuditRecord(on(2024, 4, 12), first, std::nullopt);
    auditors.addAuditRecord(on(2024, 1, 5), second, QStringLiteral("  "));

    auto list = auditors.getActiveAuditorsWithDetails();
    ASSERT_EQ(list.size(), 2);
    ASSERT_EQ(list[0].auditRecords.size(), 2);
    EXPECT_EQ(list[0].auditRecords[0].auditDate, on(2024, 4, 12));
    EXPECT_FALSE(list[0].auditRecords[0].notes);
    EXPECT_EQ(list[0].auditRecords[1].notes, QStringLiteral("Jahresabschluss 2022"));
    ASSERT_EQ(list[1].auditRecords.size(), 1);
    EXPECT_EQ(list[1].auditRecords[0].notes, QStringLiteral("  "));

    // Removing the auditor deletes none of its records, so all three remain.
    auditors.removeAuditor(first);
    EXPECT_EQ(db->select(db->auditRecords).count(), 3);
    // Elected again: a new auditor at the end, without the old records.
    auditors.addAuditor(on(2025, 1, 1), QStringLiteral("1"));
    // The removed auditor is no longer listed. The second auditor moves to index 0 and the new row
    // for member 1 sits at index 1.
    list = auditors.getActiveAuditorsWithDetails();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[1].auditor.memberId, QStringLiteral("1"));
    EXPECT_TRUE(list[1].auditRecords.isEmpty());

    // Deletes the second auditor's only record, leaving its list of records empty.
    auditors.deleteAuditRecord(list[0].auditRecords[0].id);
    EXPECT_TRUE(auditors.getActiveAuditorsWithDetails()[0].auditRecords.isEmpty());
}

// Member 3 exists only with the lf tag, while member 4 has both an lf row (Wim) and an og row
// (Olga). The names expected are Wilma, found in the only row there is, and Olga, the og row
// chosen over Wim.
TEST_F(Auditors, MembersAreFoundInEitherModeTheLocalGroupFirst)
{
    addMember(QStringLiteral("3"), QStringLiteral("Wilma"), QStringLiteral("Werk"), QStringLiteral("lf"));
    addMember(QStringLiteral("4"), QStringLiteral("Wim"), QStringLiteral("Werk"), QStringLiteral("lf"));
    addMember(QStringLiteral("4"), QStringLiteral("Olga"), QStringLiteral("Ort"), QStringLiteral("og"));
    auditors.addAuditor(on(2022, 1, 1), QStringLiteral("3"));
    auditors.addAuditor(on(2022, 1, 1), QStringLiteral("4"));
    strikeLeaders.addStrikeLeader(QStringLiteral("3"), std::nullopt);
    strikeLeaders.addStrikeLeader(QStringLiteral("4"), std::nullopt);

    const auto list = auditors.getActiveAuditorsWithDetails();
    EXPECT_EQ(list[0].displayName(), QStringLiteral("Wilma Werk"));
    EXPECT_EQ(list[1].displayName(), QStringLiteral("Olga Ort"));
    const auto leaders = strikeLeaders.getActiveStrikeLeaders();
    EXPECT_EQ(leaders[0].displayName(), QStringLiteral("Wilma Werk"));
    EXPECT_EQ(leaders[1].displayName(), QStringLiteral("Olga Ort"));
}

// Editing may set an election date earlier than the one stored. The change time is the clock
// advanced by 60 seconds.
TEST_F(Auditors, EditingSetsTheElectionDateAndChangeTime)
{
    const qint64 id = auditors.addAuditor(on(2022, 1, 1), QStringLiteral("1"));
    clock.advanceSecs(60);
    auditors.updateAuditor(id, on(2021, 7, 5));
    const AuditorData row = db->select(db->auditors).getSingle();
    EXPECT_EQ(row.electedDate, on(2021, 7, 5));
    EXPECT_EQ(row.updatedAt, clock.now());
}

// Blank notes are stored unchanged. Passing nullopt clears them, and neither update touches
// isActive.
TEST_F(StrikeLeaders, NotesAreStoredAsTypedAndNoneClearsThem)
{
    const qint64 id = strikeLeaders.addStrikeLeader(QStringLiteral("1"), QStringLiteral("Tor 2"));
    clock.advanceSecs(60);
    strikeLeaders.updateNotes(id, QStringLiteral("   "));
    StrikeLeaderData row = db->select(db->strikeLeaders).getSingle();
    EXPECT_EQ(row.notes, QStringLiteral("   "));
    EXPECT_EQ(row.updatedAt, clock.now());
    strikeLeaders.updateNotes(id, std::nullopt);
    row = db->select(db->strikeLeaders).getSingle();
    EXPECT_FALSE(row.notes);
    EXPECT_TRUE(row.isActive);
}

} // namespace
