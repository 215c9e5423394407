// The rules of the communication lists without a window: out-of-date data and family
// legal protection over a database, the recipient rule, the excluded contribution
// groups, the search by words, option orders, the bulk body, the youth boundary and the
// category lists, and the refresh of the lists when the members change.

#include "core/clock.h"
#include "core/data_mode.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/settings_table.h"
#include "domain/communication/data_validation_service.h"
#include "domain/communication/template_service.h"
#include "domain/members/member_category_service.h"
#include "domain/members/youth_service.h"
#include "domain/providers/active_view_provider.h"
#include "domain/providers/providers.h"
#include "presentation/communication/member_filter.h"
#include "presentation/communication/providers/communication_providers.h"
#include "presentation/dashboard/providers/dashboard_providers.h"
#include "presentation/import/providers/import_providers.h"
#include "support/member_fixture.h"
#include "support/qt_printers.h"
#include "support/screen_test.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

using namespace tavrel;
using tavrel::testing::localDate;
using tavrel::testing::member;
using tavrel::testing::memberRow;

namespace {

// Turns a null pointer into std::nullopt and anything else into a UTF-8 string, so the tables can
// tell an absent field from an empty "" one.
std::optional<QString> opt(const char* text)
{
    return text ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt;
}

// Reads the last names in list order, so an expectation checks both which members came back and
// how they are sorted.
template <typename Member>
QStringList lastNames(const QList<Member>& members)
{
    QStringList names;
    for (const Member& m : members)
        names << m.lastName;
    return names;
}

QStringList lastNames(const KeyedMembers& members, const MemberRows& rows)
{
    // Resolves the row indexes against the keyed members first, keeping the order the rows are
    // given in.
    return lastNames(members.membersAt(rows));
}

// 15 June 2026, 10:00 local time.
const QDateTime kNow(QDate(2026, 6, 15), QTime(10, 0));

} // namespace

// --- Out-of-date data and family legal protection over a database ------------------------

class DataValidation : public ::testing::Test {
protected:
    // Writes one member with the first name "Vorname" and the given number and last name. The mode
    // defaults to "og", which DataMode::localGroup reads, while "lf" rows belong to
    // DataMode::electionUnit.
    void add(const QString& id, const QString& lastName, const std::function<void(MemberChanges&)>& fill = {},
             const QString& mode = QStringLiteral("og"))
    {
        MemberChanges row = memberRow(id, lastName, QStringLiteral("Vorname"), mode);
        if (fill)
            fill(row);
        db->insert(db->members, row);
    }

    // Members are built in declaration order, so the database and the clock exist before the
    // service is constructed from them.
    tavrel::testing::TempDatabase db;
    // The clock stands at kNow; the tests expect advancing it to change what the service returns.
    FixedClock clock{kNow};
    DataValidationService service{db.database(), clock};
};

TEST_F(DataValidation, OutOfDateCutOffAtTheExactSecond)
{
    // 365 days of 24 hours, 31,536,000 seconds, before kNow. A member whose data date is exactly
    // this instant is not yet out of date; one a second older is.
    const QDateTime cutoff = kNow.addSecs(-365LL * 24 * 60 * 60);
    add(QStringLiteral("1"), QStringLiteral("Genau"), [&](MemberChanges& m) { m.mteSince = cutoff; });
    add(QStringLiteral("2"), QStringLiteral("Früher"), [&](MemberChanges& m) { m.mteSince = cutoff.addSecs(-1); });
    add(QStringLiteral("3"), QStringLiteral("Später"), [&](MemberChanges& m) { m.mteSince = cutoff.addSecs(1); });
    // A member without a data date is never out of date.
    add(QStringLiteral("4"), QStringLiteral("Ohne"));

    EXPECT_EQ(lastNames(service.getOutdatedMembers(DataMode::localGroup)), QStringList{QStringLiteral("Früher")});
    // The comparison is strict: the cut-off instant itself does not count as out of date.
    EXPECT_FALSE(DataValidationService::isOutdated(cutoff, kNow));
    EXPECT_TRUE(DataValidationService::isOutdated(cutoff.addSecs(-1), kNow));
    EXPECT_FALSE(DataValidationService::isOutdated(std::nullopt, kNow));

    // A second later the member at the cut-off is out of date too; the dashboard's count
    // follows the same rule.
    clock.advanceSecs(1);
    // Moving now one second on moves the cut-off with it. "Genau" is now older than the cut-off
    // and joins "Früher", listed oldest first.
    EXPECT_EQ(lastNames(service.getOutdatedMembers(DataMode::localGroup)),
              (QStringList{QStringLiteral("Früher"), QStringLiteral("Genau")}));
    // The dashboard count, built on the same database and clock, must agree with the list.
    EXPECT_EQ(DashboardService(db.database(), clock).outdatedDataCount(DataMode::localGroup), 2);
}

TEST_F(DataValidation, OnlyActiveMembersOfTheModeOldestFirstAndWordsLeaveGroupsOut)
{
    // Returns a filler that sets the data date to 1 January of the given year.
    const auto old = [](int year) { return [year](MemberChanges& m) { m.mteSince = localDate(year, 1, 1); }; };
    add(QStringLiteral("1"), QStringLiteral("Jünger"), old(2024));
    add(QStringLiteral("2"), QStringLiteral("Älter"), old(2019));
    add(QStringLiteral("3"), QStringLiteral("Rentner"), [](MemberChanges& m) {
        m.mteSince = localDate(2020, 1, 1);
        m.contributionGroup = QStringLiteral("RENTNER");
    });
    add(QStringLiteral("4"), QStringLiteral("Inaktiv"), [](MemberChanges& m) {
        m.mteSince = localDate(2019, 1, 1);
        m.isActive = false;
    });
    add(QStringLiteral("5"), QStringLiteral("Austritt"), [](MemberChanges& m) {
        m.mteSince = localDate(2019, 1, 1);
        m.isInExitProcess = true;
    });
    add(QStringLiteral("6"), QStringLiteral("Wahlbetrieb"), old(2019), QStringLiteral("lf"));

    // Sorted oldest first: 2019, 2020, 2024. The inactive member, the member in the exit process
    // and the "lf" member stay out although they are just as old.
    EXPECT_EQ(lastNames(service.getOutdatedMembers(DataMode::localGroup)),
              (QStringList{QStringLiteral("Älter"), QStringLiteral("Rentner"), QStringLiteral("Jünger")}));
    // The word "Rentner" drops the member whose group is "RENTNER", so the word match ignores
    // case.
    EXPECT_EQ(lastNames(service.getOutdatedMembers(DataMode::localGroup, {QStringLiteral("Rentner")})),
              (QStringList{QStringLiteral("Älter"), QStringLiteral("Jünger")}));
    // The election unit mode sees only its own "lf" member.
    EXPECT_EQ(lastNames(service.getOutdatedMembers(DataMode::electionUnit)), QStringList{QStringLiteral("Wahlbetrieb")});
}

// One text for the family legal protection field, null for absent, together with whether it should
// count as missing.
struct FamRsCase {
    const char* famRs;
    bool missing;
};

class FamRsRule : public ::testing::TestWithParam<FamRsCase> {};

// The check and the template text must agree: missing gives "Nein", present gives "Ja".
TEST_P(FamRsRule, MissingMeansAbsentEmptyZeroOrNein)
{
    EXPECT_EQ(DataValidationService::isFamRsMissing(opt(GetParam().famRs)), GetParam().missing)
        << (GetParam().famRs ? GetParam().famRs : "<absent>");
    EXPECT_EQ(TemplateService::famRsText(opt(GetParam().famRs)),
              GetParam().missing ? QStringLiteral("Nein") : QStringLiteral("Ja"));
}

// Trimmed and case-insensitive: blanks, "0" and any spelling of "nein" with spaces or a tab are
// missing. "0.0", "1", "ja" and "x" count as present.
INSTANTIATE_TEST_SUITE_P(Values, FamRsRule,
                         ::testing::Values(FamRsCase{nullptr, true}, FamRsCase{"", true}, FamRsCase{"   ", true},
                                           FamRsCase{"0", true}, FamRsCase{"nein", true}, FamRsCase{" NEIN ", true},
                                           FamRsCase{"Nein\t", true}, FamRsCase{"ja", false}, FamRsCase{"1", false},
                                           FamRsCase{"0.0", false}, FamRsCase{"x", false}));

// The rows come whatever the group (the screen lets groups in by its switches); the
// count is what the list shows at its defaults, with the excluded groups left out.
TEST_F(DataValidation, WithoutFamRsListLoadsEveryGroupAndTheCountLeavesTheExcludedOut)
{
    // Four members: "nein" in a minimum contribution group, "ja" without a group, " 0 " without a
    // group, and no value in "Senioren".
    for (const auto& [id, famRs, group] :
         {std::tuple{"1", "nein", "Mindestbeitrag"}, std::tuple{"2", "ja", ""}, std::tuple{"3", " 0 ", ""},
          std::tuple{"4", static_cast<const char*>(nullptr), "Senioren"}}) {
        add(QString::fromLatin1(id), QStringLiteral("M%1").arg(QLatin1String(id)),
            [famRs = famRs, group = group](MemberChanges& m) {
                if (famRs)
                    m.famRs = QString::fromLatin1(famRs);
                // An empty group text leaves the field unset rather than storing "".
                if (*group)
                    m.contributionGroup = QString::fromUtf8(group);
            });
    }
    add(QStringLiteral("5"), QStringLiteral("Inaktiv"), [](MemberChanges& m) { m.isActive = false; });
    add(QStringLiteral("6"), QStringLiteral("Anderer Modus"), {}, QStringLiteral("lf"));

    // M1, M3 and M4 lack the value, whatever their group. M2 has "ja", and the inactive and "lf"
    // members are not listed. The order is not under test, so the names are sorted first.
    QStringList names = lastNames(service.getMembersWithoutFamRs(DataMode::localGroup));
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("M1"), QStringLiteral("M3"), QStringLiteral("M4")}));
    // The count leaves out M1's "Mindestbeitrag" and M4's "Senioren", which leaves M3. The
    // election unit count is its single "lf" member.
    EXPECT_EQ(service.countMembersWithoutFamRs(DataMode::localGroup), 1);
    EXPECT_EQ(service.countMembersWithoutFamRs(DataMode::electionUnit), 1);
}

// --- The recipient rule and the excluded groups --------------------------------------------

struct RecipientCase {
    // Used as the generated test's name.
    const char* name;
    const char* emailAih;
    const char* emailPrivate;
    const char* address; // null: none
    bool mailed;         // among the bulk recipients
};

class RecipientRule : public ::testing::TestWithParam<RecipientCase> {};

// The work address wins whenever it is present, even as an empty string, and then hides the
// private one. An empty result keeps the member off the bulk list.
TEST_P(RecipientRule, WorkAddressFirstEvenWhenEmpty)
{
    const RecipientCase& c = GetParam();
    MemberData m = member(QStringLiteral("Muster"), QStringLiteral("Max"), QStringLiteral("1"));
    m.emailAih = opt(c.emailAih);
    m.emailPrivate = opt(c.emailPrivate);
    EXPECT_EQ(recipientAddress(m), opt(c.address));
    // A one-member keyed list, so recipientAddresses runs over every row.
    const KeyedMembers members(QList<MemberData>{m});
    EXPECT_EQ(recipientAddresses(members, members.allRows()),
              c.mailed ? QStringList{QString::fromUtf8(c.address)} : QStringList());
}

// The last argument names each generated test after the case's name field.
INSTANTIATE_TEST_SUITE_P(
    Addresses, RecipientRule,
    ::testing::Values(RecipientCase{"both", "arbeit@aih.de", "privat@web.de", "arbeit@aih.de", true},
                      RecipientCase{"privateOnly", nullptr, "privat@web.de", "privat@web.de", true},
                      RecipientCase{"workOnly", "arbeit@aih.de", nullptr, "arbeit@aih.de", true},
                      RecipientCase{"emptyWorkHidesPrivate", "", "privat@web.de", "", false},
                      RecipientCase{"emptyPrivate", nullptr, "", "", false},
                      RecipientCase{"none", nullptr, nullptr, nullptr, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows are taken in the order given, 2, 1, 0: C's work address, B with none skipped, then A's
// private address. The two equal addresses both stay in the list.
TEST(RecipientRule, ListOrderWithDuplicates)
{
    MemberData a = member(QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("1"));
    a.emailPrivate = QStringLiteral("same@x.de");
    MemberData b = member(QStringLiteral("B"), QStringLiteral("b"), QStringLiteral("2"));
    MemberData c = member(QStringLiteral("C"), QStringLiteral("c"), QStringLiteral("3"));
    c.emailAih = QStringLiteral("same@x.de");
    const KeyedMembers members(QList<MemberData>{a, b, c});
    EXPECT_EQ(recipientAddresses(members, {2, 1, 0}), (QStringList{QStringLiteral("same@x.de"), QStringLiteral("same@x.de")}));
}

// A contribution group and the switch that lets it in; none means that no switch keeps it out.
struct GroupTestCase {
    const char* contributionGroup;
    std::optional<ExcludedGroup> letInBy; // none: always listed
};

class ExcludedGroups : public ::testing::TestWithParam<GroupTestCase> {};

// A group of no excluded kind passes with no switch on. Any other group stays out with no switch
// on and also with every other switch on. It comes in only by its own switch.
TEST_P(ExcludedGroups, GroupStaysOutUntilItsSwitchLetsItIn)
{
    const GroupTestCase& c = GetParam();
    const std::optional<QString> group = opt(c.contributionGroup);
    if (!c.letInBy) {
        EXPECT_TRUE(passesGroupTest(group, {})) << c.contributionGroup;
        return;
    }
    EXPECT_FALSE(passesGroupTest(group, {})) << c.contributionGroup;
    // Every defined switch except the case's own.
    QSet<ExcludedGroup> others;
    for (const ExcludedGroupDef& def : excludedGroupDefs())
        if (def.group != *c.letInBy)
            others.insert(def.group);
    EXPECT_FALSE(passesGroupTest(group, others)) << c.contributionGroup;
    EXPECT_TRUE(passesGroupTest(group, {*c.letInBy})) << c.contributionGroup;
}

// Upper case, spellings without umlaut and longer texts around a group's word are all expected to
// be caught. "Vollzahler", "" and an absent group always pass.
INSTANTIATE_TEST_SUITE_P(
    Groups, ExcludedGroups,
    ::testing::Values(GroupTestCase{"Rentner", ExcludedGroup::seniors},
                      GroupTestCase{"Pensionär (Bahn)", ExcludedGroup::seniors},
                      GroupTestCase{"PENSIONÄR", ExcludedGroup::seniors},
                      GroupTestCase{"Pensionaer", ExcludedGroup::seniors},
                      // The seniors' own groups, as the seniors' list counts them.
                      GroupTestCase{"Senioren", ExcludedGroup::seniors},
                      GroupTestCase{"Senior", ExcludedGroup::seniors},
                      GroupTestCase{"Senioren 65+", ExcludedGroup::seniors},
                      GroupTestCase{"Pension", ExcludedGroup::seniors},
                      GroupTestCase{"Witwer", ExcludedGroup::widowed},
                      GroupTestCase{"Witwe", ExcludedGroup::widowed},
                      GroupTestCase{"Hinterbliebenenrente", ExcludedGroup::widowed},
                      GroupTestCase{"verwitwet", ExcludedGroup::widowed},
                      GroupTestCase{"Elternzeit", ExcludedGroup::parentalLeave},
                      GroupTestCase{"Mindestbeitrag", ExcludedGroup::minimumContribution},
                      GroupTestCase{"Vollzahler", std::nullopt}, GroupTestCase{"", std::nullopt},
                      GroupTestCase{nullptr, std::nullopt}));

// The switch "Senioren / Pensionäre" covers what the seniors' list shows, and nothing
// else of the seniors' kind stays in.
TEST(ExcludedGroupsRule, SeniorsSwitchAndSeniorsListAgree)
{
    // For each text, being let in by the seniors switch alone must match
    // MemberCategoryService::isSeniorGroup. Texts such as "Seniorenbeirat" or "Frührentner" must
    // therefore land the same way in both.
    for (const char* group : {"Senioren", "Senior", "Senioren 65+", "Pensionär", "Rentner", "Frührentner",
                              "Vollzahler", "Beamte", "Seniorenbeirat", "Azubi", ""}) {
        const std::optional<QString> text = opt(group);
        EXPECT_EQ(!passesGroupTest(text, {}) && passesGroupTest(text, {ExcludedGroup::seniors}),
                  MemberCategoryService::isSeniorGroup(text))
            << group;
    }
}

// --- The filter panel's rules --------------------------------------------------------------

class FilterRules : public ::testing::Test {
protected:
    // Builds a member from UTF-8 names and a Latin-1 number, then lets the callback fill the rest.
    static MemberData make(const char* id, const char* first, const char* last,
                           const std::function<void(MemberData&)>& fill = {})
    {
        MemberData m = member(QString::fromUtf8(last), QString::fromUtf8(first), QString::fromLatin1(id));
        if (fill)
            fill(m);
        return m;
    }

    // Runs the whole filter at kNow over all rows, with the group test turned on or off by
    // groupTest.
    QStringList found(const MemberFilter& filter) const
    {
        return lastNames(members, applyFilters(members, members.allRows(), filter, kNow, groupTest));
    }

    QStringList searched(const char* text) const
    {
        MemberFilter filter;
        filter.search = QString::fromUtf8(text);
        return found(filter);
    }

    // Off by default, so the "Rentner" member is not held back by the excluded groups.
    bool groupTest = false;
    // Four members: two named Anna and two numbers ending in "017". One has a company, and one has
    // a 2020 data date, which is out of date at kNow. One "Rentner" is the only member with the
    // family legal protection field set to "ja".
    KeyedMembers members{QList<MemberData>{
        make("10017", "Anna", "Müller", [](MemberData& m) { m.activity = QStringLiteral("Lokführer"); }),
        make("20017", "Bernd", "Annaberg", [](MemberData& m) { m.company1 = QStringLiteral("DB Cargo"); }),
        make("30001", "Clara", "Schmidt", [](MemberData& m) {
            m.activity = QStringLiteral("Zugbegleiter");
            m.mteSince = localDate(2020, 1, 1);
        }),
        make("40001", "Anna", "Maier", [](MemberData& m) {
            m.famRs = QStringLiteral("ja");
            m.contributionGroup = QStringLiteral("Rentner");
        }),
    }};
};

TEST_F(FilterRules, SearchByWords)
{
    // Each word must be found in the first name, the last name or the number, and all words must
    // match the same member.
    EXPECT_EQ(searched("anna müller"), QStringList{QStringLiteral("Müller")});
    EXPECT_EQ(searched("nn ül"), QStringList{QStringLiteral("Müller")}); // one fragment from each name
    // "anna" finds the first name Anna twice and the last name Annaberg once.
    EXPECT_EQ(searched("anna"), (QStringList{QStringLiteral("Müller"), QStringLiteral("Annaberg"), QStringLiteral("Maier")}));
    EXPECT_EQ(searched("017"), (QStringList{QStringLiteral("Müller"), QStringLiteral("Annaberg")}));
    EXPECT_EQ(searched("  ANNA   MAIER  "), QStringList{QStringLiteral("Maier")});
    EXPECT_EQ(searched("müller, anna"), QStringList()); // the comma belongs to the word
    EXPECT_EQ(searched("mueller"), QStringList());       // no folding of umlauts
    EXPECT_EQ(searched("cargo"), QStringList());         // only names and member numbers
    EXPECT_EQ(searched("   ").size(), 4);
}

TEST_F(FilterRules, ChoicesSwitchesAndExclusions)
{
    // Several activities are joined with "or": either of the two lets a member in.
    MemberFilter filter;
    filter.activities = {QStringLiteral("Lokführer"), QStringLiteral("Zugbegleiter")};
    EXPECT_EQ(found(filter), (QStringList{QStringLiteral("Müller"), QStringLiteral("Schmidt")}));
    // The exclusion list takes member numbers.
    filter.excluded = {QStringLiteral("10017")};
    EXPECT_EQ(found(filter), QStringList{QStringLiteral("Schmidt")});
    // Schmidt's 2020 date is more than a year before kNow, so the out-of-date switch keeps
    // Schmidt.
    filter.onlyOutdated = true;
    EXPECT_EQ(found(filter), QStringList{QStringLiteral("Schmidt")});
    // Schmidt also counts as missing the family legal protection value, so this switch keeps
    // Schmidt too.
    filter.onlyFamRsMissing = true;
    EXPECT_EQ(found(filter), QStringList{QStringLiteral("Schmidt")});
    // hasActiveFilters reports any filter that is set, and clear() resets all of them, so all four
    // members come back.
    EXPECT_TRUE(filter.hasActiveFilters());
    filter.clear();
    EXPECT_FALSE(filter.hasActiveFilters());
    EXPECT_EQ(found(filter).size(), 4);

    filter.company = QStringLiteral("db cargo"); // exact, case-sensitive
    EXPECT_EQ(found(filter), QStringList());
    filter.company = QStringLiteral("DB Cargo");
    EXPECT_EQ(found(filter), QStringList{QStringLiteral("Annaberg")});
    filter.clear();

    // On its own, the switch keeps the three members without a value; Maier's "ja" keeps her out.
    filter.onlyFamRsMissing = true;
    EXPECT_EQ(found(filter), (QStringList{QStringLiteral("Müller"), QStringLiteral("Annaberg"), QStringLiteral("Schmidt")}));
    filter.clear();

    // With the group test on, Maier's "Rentner" group drops her, and letting the seniors in brings
    // her back.
    groupTest = true;
    EXPECT_EQ(found(filter).size(), 3);
    filter.letIn = {ExcludedGroup::seniors};
    EXPECT_EQ(found(filter).size(), 4);
}

TEST_F(FilterRules, OptionsInPlainTextOrderFromTheBaseOnly)
{
    // Texts of their own per member, and texts that members share, as a load read from
    // the database has them (the equal "b" of the first and the sixth member, once each
    // way).
    for (const bool shared : {false, true}) {
        // The sixth value is an empty text.
        const QStringList values = {QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("zz"),
                                    QStringLiteral("Ärztin"), QStringLiteral("a"), QStringLiteral("")};
        QList<MemberData> list;
        for (int i = 0; i < 8; ++i) {
            // Maps the eight members to values 0, 1, 2, 3, 4, then 0 again ("b"), then 5 (the
            // empty text), then 7. Index 7 is out of range, so the last member has no activity.
            const int at = i == 5 ? 0 : i == 6 ? 5 : i;
            list << make("1", "x", "y", [&](MemberData& m) {
                if (at < values.size())
                    m.activity = shared ? values.at(at) : QString(values.at(at).constData(), values.at(at).size());
            });
        }
        const KeyedMembers keyed(list);
        // Each option comes once, in plain character order: upper case before lower case, and
        // "Ärztin" after "zz". The empty text and the member without an activity add nothing.
        EXPECT_EQ(filterOptions(keyed, keyed.allRows(), FilterField::activity),
                  (QStringList{QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("zz"),
                               QStringLiteral("Ärztin")}))
            << shared;
        // Only the given rows feed the options.
        EXPECT_EQ(filterOptions(keyed, {0, 3}, FilterField::activity),
                  (QStringList{QStringLiteral("b"), QStringLiteral("Ärztin")}))
            << shared;
        EXPECT_EQ(filterOptions(keyed, {5}, FilterField::activity), QStringList{QStringLiteral("b")}) << shared;
        EXPECT_TRUE(filterOptions(keyed, keyed.allRows(), FilterField::company).isEmpty());
        MemberFilter filter;
        filter.activities = {QStringLiteral("b")};
        // The duplicate "b" matches both members that hold it, rows 0 and 5.
        EXPECT_EQ(applyFilters(keyed, keyed.allRows(), filter, kNow), (MemberRows{0, 5})) << shared;
    }
}

// Member numbers with letters: each member is found by its own number, whether every
// letter keeps its length when lower-cased or one grows (İ) and moves the numbers after
// it.
TEST_F(FilterRules, EachMemberIsFoundByItsOwnNumber)
{
    // The second load starts with "İ", which lower-cases to two UTF-16 units. Its lower-cased keys
    // are therefore longer than the typed numbers, and the numbers after it shift.
    const std::vector<std::vector<const char*>> loads = {
        {"AB-100", "ÄÖ-200", "x300"},
        {"İZ-100", "AB-200", "ÄÖ-300", "İİ-400"},
    };
    for (const auto& ids : loads) {
        QList<MemberData> list;
        for (const char* id : ids)
            list << member(QStringLiteral("Name"), QStringLiteral("Vor"), QString::fromUtf8(id));
        const KeyedMembers keyed(list);
        for (int row = 0; row < keyed.size(); ++row) {
            const QString typed = QString::fromUtf8(ids[static_cast<std::size_t>(row)]);
            // The stored key is the lower-cased number.
            EXPECT_EQ(keyed.keys(row).id, typed.toLower()) << ids[static_cast<std::size_t>(row)];
            // Both the list search and the full filter must return exactly the member's own row.
            EXPECT_EQ(narrowToListSearch(keyed, keyed.allRows(), typed), MemberRows{row})
                << ids[static_cast<std::size_t>(row)];
            MemberFilter filter;
            filter.search = typed;
            EXPECT_EQ(applyFilters(keyed, keyed.allRows(), filter, kNow), MemberRows{row})
                << ids[static_cast<std::size_t>(row)];
        }
    }
}

TEST(ActivityField, SummaryKeepsTheOrderOfChoosing)
{
    // No choice reads "Alle Berufsgruppen". Two choices are joined in the order chosen, not
    // sorted, and three give a count.
    EXPECT_EQ(activitySummary({}), QStringLiteral("Alle Berufsgruppen"));
    EXPECT_EQ(activitySummary({QStringLiteral("Zugbegleiter"), QStringLiteral("Lokführer")}),
              QStringLiteral("Zugbegleiter, Lokführer"));
    EXPECT_EQ(activitySummary({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}),
              QStringLiteral("3 ausgewählt"));
}

TEST_F(FilterRules, ListSearchAndSortOnlyChangeWhatIsShown)
{
    const MemberRows all = members.allRows();
    // " ANNA M " is trimmed, matched without regard to case, and both words must hit one member.
    // Annaberg matches "anna" but nothing in it matches "m".
    EXPECT_EQ(lastNames(members, narrowToListSearch(members, all, QStringLiteral(" ANNA M "))),
              (QStringList{QStringLiteral("Müller"), QStringLiteral("Maier")}));
    EXPECT_EQ(lastNames(members, narrowToListSearch(members, all, QStringLiteral("30001"))),
              QStringList{QStringLiteral("Schmidt")});
    // Ascending by name puts Maier before Müller, since "a" sorts before "ü".
    EXPECT_EQ(lastNames(members, sortRows(members, all, {MemberSortField::name, MemberSortOrder::asc})),
              (QStringList{QStringLiteral("Annaberg"), QStringLiteral("Maier"), QStringLiteral("Müller"),
                           QStringLiteral("Schmidt")}));
    EXPECT_EQ(lastNames(members, sortRows(members, all, {MemberSortField::name, MemberSortOrder::desc})).first(),
              QStringLiteral("Schmidt"));
}

// --- The body of a bulk e-mail ---------------------------------------------------------

TEST(BulkBody, MemberPlaceholdersGoAndOnlyTheSignatureComesIn)
{
    SettingsData settings;
    settings.ogName = QStringLiteral("OG Nord");
    settings.ogPersonName = QStringLiteral("Petra Pohl");
    // Uses every member placeholder together with salutation, ogName and signature.
    const QString text = QStringLiteral("{{salutation}} {{firstName}} {{lastName}} ({{memberId}}, {{company}}, "
                                        "{{location}}), {{ogName}}\n{{signature}}");

    // Member placeholders are replaced by nothing, while {{salutation}} and {{ogName}} stay as
    // written. Without a signature in the settings, {{signature}} becomes empty.
    EXPECT_EQ(TemplateService::fillBulkTemplate(text, settings), QStringLiteral("{{salutation}}   (, , ), {{ogName}}\n"));
    // Inside the signature, {{myName}} and {{ogName}} are filled from the settings but
    // {{firstName}} is left as written, so only the signature's own fields are filled in.
    settings.emailSignature = QStringLiteral("{{myName}}, {{ogName}} {{firstName}}");
    EXPECT_EQ(TemplateService::fillBulkTemplate(text, settings),
              QStringLiteral("{{salutation}}   (, , ), {{ogName}}\nPetra Pohl, OG Nord {{firstName}}"));
}

// --- Youth and categories ---------------------------------------------------------------

struct YouthCase {
    // The date of birth, the reference date, the age limit and whether the member counts as young.
    QDate birth;
    QDate on;
    int limit;
    bool young;
};

class YouthBoundary : public ::testing::TestWithParam<YouthCase> {};

// Young means an age at the reference date of zero or more and below the limit.
TEST_P(YouthBoundary, YoungBelowTheLimitAndNeverBeforeBirth)
{
    const YouthCase& c = GetParam();
    EXPECT_EQ(YouthService::isYoungAt(c.birth, c.on, c.limit), c.young)
        << c.birth.toString(Qt::ISODate).toStdString() << " on " << c.on.toString(Qt::ISODate).toStdString();
}

// For a 29 February birth, 2027-02-28 still gives 26 and 2027-03-01 gives 27. In 2028 the birthday
// itself counts, so the age is 28, which is not below 28.
INSTANTIATE_TEST_SUITE_P(
    Dates, YouthBoundary,
    ::testing::Values(YouthCase{QDate(1999, 6, 15), QDate(2026, 6, 15), 27, false}, // turns 27 on the day
                      YouthCase{QDate(1999, 6, 16), QDate(2026, 6, 15), 27, true},  // turns 27 the day after
                      YouthCase{QDate(2001, 6, 15), QDate(2026, 6, 15), 25, false},
                      YouthCase{QDate(2001, 6, 16), QDate(2026, 6, 15), 25, true},
                      // Born on 29 February: a year older from 1 March in other years.
                      YouthCase{QDate(2000, 2, 29), QDate(2027, 2, 28), 27, true},
                      YouthCase{QDate(2000, 2, 29), QDate(2027, 3, 1), 27, false},
                      YouthCase{QDate(2000, 2, 29), QDate(2028, 2, 29), 28, false},
                      // A reference date before the birth: a negative age, but not young.
                      YouthCase{QDate(2030, 1, 1), QDate(2026, 6, 15), 27, false},
                      YouthCase{QDate(2030, 1, 1), QDate(2026, 6, 15), 0, false},
                      YouthCase{QDate(2026, 6, 15), QDate(2026, 6, 15), 1, true},
                      YouthCase{QDate(2026, 6, 15), QDate(2026, 6, 15), 0, false}));

TEST(YouthBoundary, AgeItselfStaysNegativeBeforeBirth)
{
    // ageAt itself stays negative, here 2026 minus 2030, which is -4, since the birthday has not
    // been reached.
    EXPECT_EQ(YouthService::ageAt(QDate(2030, 1, 1), QDate(2026, 6, 15)), -4);
    const MemberData unborn = [] {
        MemberData m = member(QStringLiteral("Zukunft"), QStringLiteral("Zoe"));
        m.birthDate = localDate(2030, 1, 1);
        return m;
    }();
    // The "jugend" group filter must not match a member born after kNow.
    EXPECT_FALSE(groupFilterMatches(unborn, QStringLiteral("jugend"), DataMode::localGroup, kNow));
}

// A contribution group and a gender, null for absent, with the expected result for each category.
// The last two flags are the women's category without and with divers.
struct CategoryCase {
    const char* contributionGroup;
    const char* gender;
    bool senior;
    bool beamter;
    bool woman;
    bool womanWithDivers;
};

class CategoryRules : public ::testing::TestWithParam<CategoryCase> {};

TEST_P(CategoryRules, CategoryFollowsTheData)
{
    const CategoryCase& c = GetParam();
    MemberData m = member(QStringLiteral("M"), QStringLiteral("m"));
    m.contributionGroup = opt(c.contributionGroup);
    m.gender = opt(c.gender);
    // The third argument says whether divers counts for the women's category; the first three
    // checks pass false.
    EXPECT_EQ(MemberCategoryX::matches(MemberCategory::senioren, m, false), c.senior);
    EXPECT_EQ(MemberCategoryX::matches(MemberCategory::beamte, m, false), c.beamter);
    EXPECT_EQ(MemberCategoryX::matches(MemberCategory::frauenvertretung, m, false), c.woman);
    EXPECT_EQ(MemberCategoryX::matches(MemberCategory::frauenvertretung, m, true), c.womanWithDivers);
}

// "Rentner Mindestbeitrag" counts as senior, and "BEAMTE" shows that the group match ignores case.
// "Weiblich" and "  W " count as women, while "divers" and "d" count only when divers is included.
INSTANTIATE_TEST_SUITE_P(Members, CategoryRules,
                         ::testing::Values(CategoryCase{"Rentner Mindestbeitrag", "männlich", true, false, false, false},
                                           CategoryCase{"BEAMTE", "weiblich", false, true, true, true},
                                           CategoryCase{nullptr, "Weiblich", false, false, true, true},
                                           CategoryCase{"Vollzahler", "  W ", false, false, true, true},
                                           CategoryCase{"Vollzahler", "divers", false, false, false, true},
                                           CategoryCase{"Vollzahler", "d", false, false, false, true},
                                           CategoryCase{"", nullptr, false, false, false, false}));

// --- The lists follow the members ---------------------------------------------------------

class CommunicationProviders : public ::testing::Test {
protected:
    // Routes every provider's database to the temporary one before any test reads from it.
    void SetUp() override { container.overrideWithValue(databaseProvider, db.database()); }

    // Each member's last name is "Name" plus its number. famRs "nein" marks the value as missing,
    // and an out-of-date member gets a 2019 data date.
    void add(const QString& id, const QString& mode, bool withoutFamRs, bool outdated)
    {
        MemberChanges row = memberRow(id, QStringLiteral("Name") + id, QStringLiteral("Vor"), mode);
        row.famRs = withoutFamRs ? QStringLiteral("nein") : QStringLiteral("ja");
        if (outdated)
            row.mteSince = localDate(2019, 1, 1);
        db->insert(db->members, row);
    }

    // Reads a provider's value through the container.
    int count(const state::AsyncProvider<int>& provider) { return tavrel::testing::valueOf(container, provider); }
    int length(const state::AsyncProvider<QList<MemberListRow>>& provider)
    {
        return static_cast<int>(tavrel::testing::valueOf(container, provider).size());
    }
    qsizetype keyedSize(const state::AsyncProvider<KeyedMembersPtr>& provider)
    {
        // The keyed provider hands out a pointer, so the size is read through it.
        return tavrel::testing::valueOf(container, provider)->size();
    }

    tavrel::testing::TempDatabase db;
    state::ProviderContainer container;
};

TEST_F(CommunicationProviders, ImportDeletionAndModeSwitchLeaveNoStaleListOrCount)
{
    // One "og" member that lacks the value and is out of date.
    add(QStringLiteral("1"), QStringLiteral("og"), true, true);
    // One "lf" member that lacks the value but is not out of date.
    add(QStringLiteral("2"), QStringLiteral("lf"), true, false);
    // The counts start from the local group's view, so only the "og" member counts.
    EXPECT_EQ(count(membersWithoutFamRsCountProvider), 1);
    EXPECT_EQ(length(membersWithoutFamRsProvider), 1);
    EXPECT_EQ(length(allOutdatedMembersProvider), 1);
    EXPECT_EQ(keyedSize(keyedOutdatedMembersProvider), 1);

    // An import brings more members of the mode: the commit refreshes every list.
    add(QStringLiteral("3"), QStringLiteral("og"), true, true);
    // After a plain insert, with no refresh call, the next reads are expected to see the third
    // member in every list and count.
    EXPECT_EQ(count(membersWithoutFamRsCountProvider), 2);
    EXPECT_EQ(length(membersWithoutFamRsProvider), 2);
    EXPECT_EQ(length(allOutdatedMembersProvider), 2);
    EXPECT_EQ(keyedSize(keyedOutdatedMembersProvider), 2);
    EXPECT_EQ(count(outdatedDataCountProvider), 2);

    // A mode switch shows the other mode's members.
    ActiveViewNotifier(container).setActiveView(DataMode::electionUnit);
    // After the switch to the election unit, its one member without the value is counted and there
    // are no out-of-date members.
    EXPECT_EQ(count(membersWithoutFamRsCountProvider), 1);
    EXPECT_EQ(length(allOutdatedMembersProvider), 0);

    // Deleting the mode's data empties its lists.
    deleteModeData(container, DataMode::electionUnit);
    // Deleting the election unit's data leaves its lists at zero. Switching back shows the two
    // "og" members untouched.
    EXPECT_EQ(count(membersWithoutFamRsCountProvider), 0);
    EXPECT_EQ(length(membersWithoutFamRsProvider), 0);
    ActiveViewNotifier(container).setActiveView(DataMode::localGroup);
    EXPECT_EQ(count(membersWithoutFamRsCountProvider), 2);

    // A workbook import refreshes them as well.
    add(QStringLiteral("4"), QStringLiteral("og"), true, false);
    // A member without the value but not out of date raises only the missing-value lists to 3.
    EXPECT_EQ(count(membersWithoutFamRsCountProvider), 3);
    EXPECT_EQ(keyedSize(keyedMembersWithoutFamRsProvider), 3);
}
