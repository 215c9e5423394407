// The member providers and the active data mode over a real database file.

#include "core/data_mode.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/settings_table.h"
#include "domain/members/member_providers.h"
#include "domain/providers/active_view_provider.h"
#include "domain/providers/providers.h"
#include "presentation/communication/providers/communication_providers.h"
#include "support/fake_platform.h"
#include "support/member_fixture.h"
#include "support/qt_printers.h"
#include "support/screen_test.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

using namespace tavrel;
using tavrel::testing::memberRow;

namespace {

// Each test gets its own temporary database and a provider container wired to it, so no test sees
// another's members or settings. The container is declared last, so it is destroyed first, before
// the database it reads.
class MemberProvidersTest : public ::testing::Test {
protected:
    // Runs before any test body reads a provider, so every provider the tests read is bound to the
    // temporary file's database.
    void SetUp() override { container.overrideWithValue(databaseProvider, db.database()); }

    QStringList lastNames(const QList<MemberData>& members)
    {
        QStringList names;
        for (const MemberData& m : members)
            names << m.lastName;
        return names;
    }

    template <typename P>
    auto valueOf(const P& provider)
    {
        return tavrel::testing::valueOf(container, provider);
    }
    QList<MemberData> all() { return valueOf(allMembersProvider); }
    // The last names the member list finds for a search text, in the load's order.
    QStringList found(const QString& text)
    {
        // Goes over every row of the keyed load and keeps the rows the list's search accepts. The
        // text is lowercased first, as the rules tests also do before they call
        // matchesMemberSearch.
        const KeyedMembersPtr members = valueOf(keyedAllMembersProvider);
        QStringList names;
        for (int row : members->allRows())
            if (matchesMemberSearch(*members, row, text.toLower()))
                names << members->member(row).lastName;
        return names;
    }
    template <typename P>
    auto arrived(const P& provider)
    {
        // Used where the test needs the value that arrives, an error included, rather than only a
        // plain value.
        return tavrel::testing::waitForValue(container, provider);
    }

    // Declaration order is construction order: platform fakes, then the database, then the
    // container. Destruction runs the other way.
    tavrel::testing::FakePlatform fakes;
    tavrel::testing::TempDatabase db;
    state::ProviderContainer container;
};

} // namespace

// Only active members of the starting mode that are not leaving are listed. The inactive row, the
// row in exit process and the row of mode lf are left out. Of the two rows without a last name,
// one is expected, at the head, because an empty name sorts first.
TEST_F(MemberProvidersTest, ActiveMembersOfTheModeInGermanNameOrder)
{
    for (const char* name : {"Zander", "ábel", "Abel", "müller", "Müller"})
        db->insert(db->members, memberRow(QString::fromUtf8(name), QString::fromUtf8(name), QStringLiteral("X")));
    db->insert(db->members, memberRow(QStringLiteral("lf-1"), QStringLiteral("Anders"), QStringLiteral("Y"), QStringLiteral("lf")));
    auto inactive = memberRow(QStringLiteral("i"), QStringLiteral("Inaktiv"), QStringLiteral("I"));
    inactive.isActive = false;
    db->insert(db->members, inactive);
    auto leaving = memberRow(QStringLiteral("e"), QStringLiteral("Austritt"), QStringLiteral("E"));
    leaving.isInExitProcess = true;
    db->insert(db->members, leaving);
    db->insert(db->members, memberRow(QStringLiteral("b1"), QString(), QStringLiteral("  ")));
    db->insert(db->members, memberRow(QStringLiteral("b2"), QString(), QStringLiteral("Nur Vorname")));

    // Names that differ only in case keep the query's order (capitals first).
    const QStringList expected{QString(), QStringLiteral("Abel"), QStringLiteral("ábel"), QStringLiteral("Müller"),
                               QStringLiteral("müller"), QStringLiteral("Zander")};
    EXPECT_EQ(lastNames(all()), expected);
    // The list rows come in the same order.
    QStringList listNames;
    for (const MemberListRow& m : valueOf(memberListRowsProvider))
        listNames << m.lastName;
    EXPECT_EQ(listNames, expected);
}

// Member 3 is marked SBV but belongs to mode lf. So in the starting mode the keyed load holds only
// members 1 and 2, and the SBV count is 0. Searching BAHN finds Müller through company1, not
// through the name.
TEST_F(MemberProvidersTest, FilteredSbvAndCountFollowTheMembersTableAndMode)
{
    auto anna = memberRow(QStringLiteral("1"), QStringLiteral("Müller"), QStringLiteral("Anna"));
    anna.company1 = QStringLiteral("Bahn");
    db->insert(db->members, anna);
    db->insert(db->members, memberRow(QStringLiteral("2"), QStringLiteral("Berg"), QStringLiteral("Bert")));
    auto lfMarked = memberRow(QStringLiteral("3"), QStringLiteral("Lang"), QStringLiteral("Lea"), QStringLiteral("lf"));
    lfMarked.sbv = QStringLiteral("1");
    db->insert(db->members, lfMarked);

    EXPECT_EQ(found(QStringLiteral("BAHN")), QStringList{QStringLiteral("Müller")});
    EXPECT_EQ(valueOf(keyedAllMembersProvider)->size(), 2);
    EXPECT_EQ(valueOf(sbvCountProvider), 0);

    // The mark is written straight to the database; no provider is told of it directly.
    db->updateMemberSbv(QStringLiteral("2"), DataMode::localGroup, QStringLiteral("1"));
    EXPECT_EQ(container.read(sbvCountProvider).value(), 0) << "the news of the commit is still on its way";
    EXPECT_EQ(valueOf(sbvCountProvider), 1) << "and when it arrives, the count follows without anyone's list";
    // Changing a mark does not change which members are loaded.
    EXPECT_EQ(valueOf(keyedAllMembersProvider)->size(), 2);

    // Switching to electionUnit turns the SBV list to member 3. The mode is stored in the settings
    // as the text lf.
    ActiveViewNotifier(container).setActiveView(DataMode::electionUnit);
    EXPECT_EQ(container.read(activeViewProvider), DataMode::electionUnit);
    EXPECT_EQ(lastNames(valueOf(sbvMembersProvider)), QStringList{QStringLiteral("Lang")});
    EXPECT_EQ(db->getSettings().activeView, QStringLiteral("lf"));
}

// A new file reads as localGroup. Storing lf and then opening a second container on the same file
// shows that the stored text is what a fresh start begins with.
TEST_F(MemberProvidersTest, StoredModeIsTheFirstValueAndANewFileStartsWithOg)
{
    EXPECT_EQ(container.read(activeViewProvider), DataMode::localGroup);
    SettingsChanges changes;
    changes.activeView = QStringLiteral("lf");
    db->updateSettings(changes);
    // The stored mode is read on a worker with the start settings; the window waits for
    // them before it shows a list.
    state::ProviderContainer restarted;
    // As in SetUp, the override comes before any read of the restarted container.
    restarted.overrideWithValue(databaseProvider, db.database());
    tavrel::testing::waitForValue(restarted, startSettingsProvider);
    EXPECT_EQ(restarted.read(activeViewProvider), DataMode::electionUnit);
}

// Closing the file makes the members select fail. The keyed load and the SBV count both report an
// error, and the count's error equals the one from allMembersProvider, so the derived providers
// pass the select's error on.
TEST_F(MemberProvidersTest, FailingSelectIsPassedOnToEveryListProvider)
{
    db->close();
    const auto value = arrived(allMembersProvider);
    ASSERT_TRUE(value.hasError());
    EXPECT_TRUE(arrived(keyedAllMembersProvider).hasError());
    EXPECT_EQ(arrived(sbvCountProvider).error(), value.error());
}
