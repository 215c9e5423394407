// The phone list's rows without a window: filters, sort and counters over one small
// load (a table of cases), with the call status that the filters, the counters and the
// row colours share; phone numbers as the rows split and dial them; the row texts.

#include "core/data_mode.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/phone_call_records_table.h"
#include "data/database/tables/phone_list_entries_table.h"
#include "domain/phone_list/phone_list_rules.h"
#include "presentation/communication/member_filter.h"
#include "presentation/phone_list/phone_list_rows.h"
#include "presentation/phone_list/phone_list_view.h"
#include "support/member_fixture.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tavrel;

namespace {

// Only these ids are stored as delegateId and compared by the filters; fixture() builds the join
// from members, entries and records alone, so the ids only need to differ.
const qint64 kAnna = 1; // delegate ids
const qint64 kBert = 2;

// Builds one call record in the local-group mode. Where the order of records matters, callers pass
// them newest first, as member 3 in fixture() and the CallFilter test do.
PhoneCallRecordData call(const QString& memberId, const QDateTime& when, bool reached)
{
    PhoneCallRecordData record;
    record.memberId = memberId;
    record.dataMode = QStringLiteral("og");
    record.callDate = when;
    record.reached = reached;
    return record;
}

// Builds one local-group entry with its documents mark and its optional delegate; an empty
// delegate is how "not assigned" is stored.
PhoneListEntryData ruleEntry(const QString& memberId, bool documents, std::optional<qint64> delegate)
{
    PhoneListEntryData e;
    e.memberId = memberId;
    e.dataMode = QStringLiteral("og");
    e.hasDocuments = documents;
    e.delegateId = delegate;
    return e;
}

// Five members of one load (in the order the database gives them) and what the phone
// list knows of them:
//   Adler, Anna     DB Regio, Lokführer     reached once            documents  delegate Anna
//   Bauer, Bernd    DB Cargo, Zugbegleiter  missed once             no entry
//   Ärmel, Emil     DB Regio                reached, then missed    no documents, delegate Bert
//   Schmidt, Anna-Lena  (no company)        never called            delegate Anna
//   Zander, Zoe     Lokführer               never called            documents
// and an entry and a record of member 999, who is no longer in the load.
PhoneListJoinPtr fixture()
{
    // Takes the member by value, lets `fill` change the copy and returns it, so that each member
    // with its extra fields fits into one element of the initializer list.
    const auto with = [](MemberData m, const std::function<void(MemberData&)>& fill) {
        fill(m);
        return m;
    };
    using tavrel::testing::member;
    // Ärmel comes last here on purpose: only a German-aware name sort can move it next to Adler.
    // The row numbers in MemberRows are positions in this list.
    const QList<MemberData> members = {
        with(member(QStringLiteral("Adler"), QStringLiteral("Anna"), QStringLiteral("1")),
             [](MemberData& m) {
                 m.company1 = QStringLiteral("DB Regio");
                 m.activity = QStringLiteral("Lokführer");
                 m.ogName = QStringLiteral("OG Kassel");
             }),
        with(member(QStringLiteral("Bauer"), QStringLiteral("Bernd"), QStringLiteral("2")),
             [](MemberData& m) {
                 m.company1 = QStringLiteral("DB Cargo");
                 m.activity = QStringLiteral("Zugbegleiter");
                 m.ogName = QStringLiteral("OG Fulda");
             }),
        with(member(QStringLiteral("Schmidt"), QStringLiteral("Anna-Lena"), QStringLiteral("4")), [](MemberData&) {}),
        with(member(QStringLiteral("Zander"), QStringLiteral("Zoe"), QStringLiteral("5")),
             [](MemberData& m) { m.activity = QStringLiteral("Lokführer"); }),
        with(member(QStringLiteral("Ärmel"), QStringLiteral("Emil"), QStringLiteral("3")),
             [](MemberData& m) {
                 m.company1 = QStringLiteral("DB Regio");
                 m.ogName = QStringLiteral("OG Kassel");
             }),
    };
    // Every call happens at this time, except member 3's missed call one day later. That newer
    // call is the one the row text of Ärmel reports.
    const QDateTime day(QDate(2025, 3, 10), QTime(18, 0));
    PhoneListEntries entries;
    // Member 2 (Bauer) gets no entry, so the filters must treat a missing entry as no documents
    // and no delegate. Member 999 has an entry but no member, so no row and no counter may pick it
    // up.
    for (const PhoneListEntryData& e : {ruleEntry(QStringLiteral("1"), true, kAnna), ruleEntry(QStringLiteral("3"), false, kBert),
                                        ruleEntry(QStringLiteral("4"), false, kAnna), ruleEntry(QStringLiteral("5"), true, {}),
                                        ruleEntry(QStringLiteral("999"), true, kAnna)})
        entries.insert(e.memberId, e);
    CallRecordsByMember records;
    records[QStringLiteral("1")] = {call(QStringLiteral("1"), day, true)};
    records[QStringLiteral("2")] = {call(QStringLiteral("2"), day, false)};
    // Newest first: missed one day later, reached before that. The status is still reached,
    // because one reached call anywhere counts.
    records[QStringLiteral("3")] = {call(QStringLiteral("3"), day.addDays(1), false), call(QStringLiteral("3"), day, true)};
    // A record of a member outside the load; the five-member counts in the table show that it adds
    // nothing.
    records[QStringLiteral("999")] = {call(QStringLiteral("999"), day, true)};
    // The join matches entries and records to the loaded members by member id; lastNames() and the
    // counts read through it.
    return std::make_shared<const PhoneListJoin>(std::make_shared<const KeyedMembers>(members), entries, records);
}

// Turns row numbers into last names, so that the expected lists in the cases read as names in
// display order.
QStringList lastNames(const PhoneListJoin& join, const MemberRows& rows)
{
    QStringList names;
    for (int row : rows)
        names << join.members()->member(row).lastName;
    return names;
}

// One case of the table: a filter and scope to set, a sort, the expected last names in order and
// the expected counters of those rows.
struct RowsCase {
    std::string name;
    // Starts from a default filter and scope and changes only what the case is about.
    std::function<void(PhoneListFilter&, PhoneListScope&)> choose;
    PhoneListSort sort;
    QStringList shown;
    PhoneListCounts counts; // members, reached, not reached, documents
    // The ogName case alone runs in the election unit, where the group filter compares OG names
    // and not companies.
    DataMode mode = DataMode::localGroup;
};

// Leaves filter and scope at their defaults, so that every loaded member is shown.
const auto noChoice = [](PhoneListFilter&, PhoneListScope&) {};
// A default sort; the everyoneByName case shows that it means name, ascending.
const PhoneListSort byName{};
// The expected German name order of the whole load; Ärmel sorts as if spelled with A and so comes
// before Bauer.
const QStringList everyone{"Adler", "Ärmel", "Bauer", "Schmidt", "Zander"};

class PhoneListRowsTable : public ::testing::TestWithParam<RowsCase> {};

} // namespace

TEST_P(PhoneListRowsTable, FiltersSortAndCountersAgree)
{
    const RowsCase& c = GetParam();
    const PhoneListJoinPtr join = fixture();
    PhoneListFilter filter;
    PhoneListScope scope;
    c.choose(filter, scope);
    // phoneListOrder sorts every row of the join. phoneListRows then drops the rows the filter and
    // scope reject and keeps the sorted order, so the expected lists check sorting and filtering
    // together.
    const MemberRows rows = phoneListRows(*join, phoneListOrder(*join, c.sort), filter, scope, c.mode);
    EXPECT_EQ(lastNames(*join, rows), c.shown);
    // The counters are taken over the shown rows only, never over the whole join.
    const PhoneListCounts counts = phoneListCounts(*join, rows);
    EXPECT_EQ(counts.members, c.counts.members);
    EXPECT_EQ(counts.reached, c.counts.reached);
    EXPECT_EQ(counts.notReached, c.counts.notReached);
    EXPECT_EQ(counts.documents, c.counts.documents);
    // Whatever the filters, a counter never counts a member the list does not show.
    EXPECT_EQ(counts.members, rows.size());
}

// For the unfiltered load, {5, 2, 1, 2} is 5 members; reached Adler and Ärmel; not reached only
// Bauer, because Schmidt and Zander were never called; documents Adler and Zander. Member 999 is
// in none of these.
INSTANTIATE_TEST_SUITE_P(
    PhoneList, PhoneListRowsTable,
    ::testing::Values(
        // German name order (Ärmel beside Adler); the member without a row is no one.
        RowsCase{"everyoneByName", noChoice, byName, everyone, {5, 2, 1, 2}},
        RowsCase{"byNameDescending", noChoice, {PhoneListSortField::name, PhoneListSortOrder::desc},
                 {"Zander", "Schmidt", "Bauer", "Ärmel", "Adler"}, {5, 2, 1, 2}},
        // Never called first, then called and missed, then reached (one reached call
        // anywhere counts, also before a missed one); names within.
        RowsCase{"byStatus", noChoice, {PhoneListSortField::status, PhoneListSortOrder::asc},
                 {"Schmidt", "Zander", "Bauer", "Adler", "Ärmel"}, {5, 2, 1, 2}},
        RowsCase{"byStatusDescending", noChoice, {PhoneListSortField::status, PhoneListSortOrder::desc},
                 {"Ärmel", "Adler", "Bauer", "Zander", "Schmidt"}, {5, 2, 1, 2}},
        // "Erreicht" and "Nicht erreicht" split the list in two: the members still to
        // call, never called or not reached yet, are under "Nicht erreicht", while its
        // counter counts only those called.
        RowsCase{"reached", [](PhoneListFilter& f, PhoneListScope&) { f.reached = true; }, byName,
                 {"Adler", "Ärmel"}, {2, 2, 0, 1}},
        RowsCase{"notReached", [](PhoneListFilter& f, PhoneListScope&) { f.reached = false; }, byName,
                 {"Bauer", "Schmidt", "Zander"}, {3, 0, 1, 1}},
        RowsCase{"documents", [](PhoneListFilter& f, PhoneListScope&) { f.documents = true; }, byName,
                 {"Adler", "Zander"}, {2, 1, 0, 2}},
        RowsCase{"noDocumentsIncludesMembersWithoutEntry",
                 [](PhoneListFilter& f, PhoneListScope&) { f.documents = false; }, byName,
                 {"Ärmel", "Bauer", "Schmidt"}, {3, 1, 1, 0}},
        RowsCase{"company", [](PhoneListFilter& f, PhoneListScope&) { f.groups = {"DB Regio"}; }, byName,
                 {"Adler", "Ärmel"}, {2, 2, 0, 1}},
        RowsCase{"ogNameInTheElectionUnit",
                 [](PhoneListFilter& f, PhoneListScope&) { f.groups = {"OG Fulda"}; }, byName, {"Bauer"},
                 {1, 0, 1, 0}, DataMode::electionUnit},
        RowsCase{"activity",
                 [](PhoneListFilter& f, PhoneListScope&) { f.activities = {"Lokführer", "Bürokraft"}; }, byName,
                 {"Adler", "Zander"}, {2, 1, 0, 2}},
        RowsCase{"combined", [](PhoneListFilter& f, PhoneListScope&) {
                     // Lokführer leaves Adler and Zander, documents keeps both, and reached keeps
                     // only Adler.
                     f.activities = {"Lokführer"};
                     f.documents = true;
                     f.reached = true;
                 },
                 byName, {"Adler"}, {1, 1, 0, 1}},
        // The search: words in either order, each in the first or the last name.
        RowsCase{"searchWord", [](PhoneListFilter& f, PhoneListScope&) { f.search = "anna"; }, byName,
                 {"Adler", "Schmidt"}, {2, 1, 0, 1}},
        RowsCase{"searchFirstAndLast", [](PhoneListFilter& f, PhoneListScope&) { f.search = "Anna Adler"; }, byName,
                 {"Adler"}, {1, 1, 0, 1}},
        RowsCase{"searchLastAndFirst", [](PhoneListFilter& f, PhoneListScope&) { f.search = "adler  anna"; }, byName,
                 {"Adler"}, {1, 1, 0, 1}},
        RowsCase{"searchPartOfAName", [](PhoneListFilter& f, PhoneListScope&) { f.search = QStringLiteral("RMEL"); },
                 byName, {"Ärmel"}, {1, 1, 0, 0}},
        RowsCase{"searchOfBlanksFiltersNothing", [](PhoneListFilter& f, PhoneListScope&) { f.search = "   "; }, byName,
                 everyone, {5, 2, 1, 2}},
        // The delegate rules: exactly one applies, assign mode first.
        RowsCase{"assignModeListsTheUnassigned",
                 [](PhoneListFilter& f, PhoneListScope& s) {
                     // Assign mode ignores both the selected delegate and the delegate field. It
                     // lists the members without a delegate, the same two as the "unassigned"
                     // case: Bauer has no entry, and Zander's entry has no delegate.
                     s.assignMode = true;
                     s.selectedDelegate = kAnna;
                     f.delegates = {kBert};
                 },
                 byName, {"Bauer", "Zander"}, {2, 0, 1, 1}},
        RowsCase{"delegateOfTheBar",
                 [](PhoneListFilter& f, PhoneListScope& s) {
                     // The bar's delegate (Anna) wins over the field (Bert) and over "Nicht
                     // zugewiesen", so only Anna's members, Adler and Schmidt, are left.
                     s.selectedDelegate = kAnna;
                     f.delegates = {kBert};
                     f.showUnassigned = true;
                 },
                 byName, {"Adler", "Schmidt"}, {2, 1, 0, 1}},
        RowsCase{"delegateField", [](PhoneListFilter& f, PhoneListScope&) { f.delegates = {kBert}; }, byName,
                 {"Ärmel"}, {1, 1, 0, 0}},
        RowsCase{"unassigned", [](PhoneListFilter& f, PhoneListScope&) { f.showUnassigned = true; }, byName,
                 {"Bauer", "Zander"}, {2, 0, 1, 1}},
        RowsCase{"unassignedOrAnna",
                 [](PhoneListFilter& f, PhoneListScope&) {
                     // Both choices together form a union: Anna's Adler and Schmidt plus the
                     // unassigned Bauer and Zander.
                     f.showUnassigned = true;
                     f.delegates = {kAnna};
                 },
                 byName, {"Adler", "Bauer", "Schmidt", "Zander"}, {4, 1, 1, 2}},
        RowsCase{"deletedDelegateOfTheBarShowsNoOne",
                 [](PhoneListFilter&, PhoneListScope& s) { s.selectedDelegate = 77; }, byName, {}, {0, 0, 0, 0}}),
    [](const auto& info) { return info.param.name; });

// One member and its calls, oldest first: under which of the two boxes it is listed
// and what the counter line counts of it.
struct CallFilterCase {
    // Used as the case name of the test.
    std::string name;
    QList<bool> calls; // reached, oldest first
    // Whether the member is listed when only "Erreicht" is chosen (filter.reached = true).
    bool underReached;
    // Whether the member is listed when only "Nicht erreicht" is chosen (filter.reached = false).
    bool underNotReached;
    // The full counter line for this one member; it also checks the singular "Mitglied".
    QString counter;
};

class CallFilter : public ::testing::TestWithParam<CallFilterCase> {};

TEST_P(CallFilter, ErreichtAndNichtErreichtAreComplements)
{
    const CallFilterCase& c = GetParam();
    const QDateTime day(QDate(2025, 3, 10), QTime(18, 0));
    // Each new call is prepended, so the list ends up newest first. For {true, false} it holds the
    // miss of day+1 first and then the reach of day.
    QList<PhoneCallRecordData> records; // newest first, as the records are loaded
    for (qsizetype i = 0; i < c.calls.size(); ++i)
        records.prepend(call(QStringLiteral("1"), day.addDays(i), c.calls[i]));
    // Facts without an entry (nullptr), as for a member the phone list has never stored; only the
    // records decide the call status.
    const PhoneListFacts facts = phoneListFactsOf(nullptr, &records);
    const MemberData member = tavrel::testing::member(QStringLiteral("Adler"), QStringLiteral("Anna"), QStringLiteral("1"));
    const auto passes = [&](std::optional<bool> reached) {
        PhoneListFilter filter;
        filter.reached = reached;
        // A default scope and the local-group mode, so that only the reached choice can reject the
        // member.
        return PhoneListMatcher(filter, {}, DataMode::localGroup).passes(member, facts);
    };
    // With no reached choice, every member passes, whatever its calls.
    EXPECT_TRUE(passes(std::nullopt));
    EXPECT_EQ(passes(true), c.underReached);
    EXPECT_EQ(passes(false), c.underNotReached);
    PhoneListCounts counts;
    // Counts built from one member's facts alone, as phoneListCounts would build them from a
    // single row.
    counts.add(facts);
    EXPECT_EQ(phoneListCounterText(counts), c.counter);
}

INSTANTIATE_TEST_SUITE_P(
    PhoneList, CallFilter,
    ::testing::Values(
        CallFilterCase{"neverCalled", {}, false, true, "1 Mitglied | 0 erreicht | 0 nicht erreicht | 0 Unterlagen"},
        CallFilterCase{"calledNotReached", {false, false}, false, true,
                       "1 Mitglied | 0 erreicht | 1 nicht erreicht | 0 Unterlagen"},
        CallFilterCase{"reached", {true}, true, false, "1 Mitglied | 1 erreicht | 0 nicht erreicht | 0 Unterlagen"},
        CallFilterCase{"reachedThenNotReached", {true, false}, true, false,
                       "1 Mitglied | 1 erreicht | 0 nicht erreicht | 0 Unterlagen"}),
    [](const auto& info) { return info.param.name; });

TEST(PhoneListRules, TheCounterLineCountsInGerman)
{
    // Zero takes the plural "Mitglieder"; "Unterlagen" is the same word for any count.
    EXPECT_EQ(phoneListCounterText({}), QStringLiteral("0 Mitglieder | 0 erreicht | 0 nicht erreicht | 0 Unterlagen"));
    EXPECT_EQ(phoneListCounterText({2, 1, 1, 1}),
              QStringLiteral("2 Mitglieder | 1 erreicht | 1 nicht erreicht | 1 Unterlagen"));
    // Counts are written with the German thousands separator: 12000 becomes "12.000" and 1500
    // becomes "1.500".
    EXPECT_EQ(phoneListCounterText({12000, 1500, 300, 7}),
              QStringLiteral("12.000 Mitglieder | 1.500 erreicht | 300 nicht erreicht | 7 Unterlagen"));
}

TEST(PhoneListRules, FiltersKnowWhenTheyAreActive)
{
    PhoneListFilter filter;
    // A default filter shows everyone and so reports no active filter.
    EXPECT_FALSE(filter.hasActiveFilters());
    // Each change alone makes the filter active. Even a search of one blank does, although a
    // search of blanks filters no one (see searchOfBlanksFiltersNothing).
    const std::function<void(PhoneListFilter&)> changes[] = {
        [](PhoneListFilter& f) { f.search = QStringLiteral(" "); },
        [](PhoneListFilter& f) { f.groups = {QStringLiteral("DB")}; },
        [](PhoneListFilter& f) { f.activities = {QStringLiteral("Lokführer")}; },
        [](PhoneListFilter& f) { f.reached = false; },
        [](PhoneListFilter& f) { f.documents = false; },
        [](PhoneListFilter& f) { f.delegates = {kAnna}; },
        [](PhoneListFilter& f) { f.showUnassigned = true; },
    };
    for (const auto& change : changes) {
        PhoneListFilter changed;
        change(changed);
        EXPECT_TRUE(changed.hasActiveFilters());
        // reset() returns each field to its default, so the filter is inactive again whichever
        // field was set.
        changed.reset();
        EXPECT_FALSE(changed.hasActiveFilters());
    }
    // A deleted delegate leaves the filter.
    filter.delegates = {kAnna, kBert};
    // Given the ids that still exist, kAnna is dropped and true tells that the set changed. Id 9
    // is only in the list of existing ids and is not added.
    EXPECT_TRUE(filter.keepOnlyDelegates({kBert, 9}));
    EXPECT_EQ(filter.delegates, QSet<qint64>{kBert});
    // Nothing left to drop, so the call returns false.
    EXPECT_FALSE(filter.keepOnlyDelegates({kBert}));

    PhoneListSort sort;
    // Choosing the field already sorted by (name is the default, ascending) turns the order around
    // to descending.
    sort.choose(PhoneListSortField::name);
    EXPECT_EQ(sort, (PhoneListSort{PhoneListSortField::name, PhoneListSortOrder::desc}));
    // Choosing another field starts that field ascending.
    sort.choose(PhoneListSortField::status);
    EXPECT_EQ(sort, (PhoneListSort{PhoneListSortField::status, PhoneListSortOrder::asc}));
}

struct NumbersCase {
    std::string name;
    std::optional<QString> mobile;
    std::optional<QString> landline;
    QStringList shown; // also: the first is dialled
};

class PhoneNumbers : public ::testing::TestWithParam<NumbersCase> {};

TEST_P(PhoneNumbers, SplitShownAndDialled)
{
    const NumbersCase& c = GetParam();
    // A member without numbers, so that the case's mobile and landline fields are the only numbers
    // it has.
    MemberData m = tavrel::testing::member(QStringLiteral("Adler"), QStringLiteral("Anna"));
    m.mobilePrivate = c.mobile;
    m.phonePrivate = c.landline;
    // phoneListNumbers splits the chosen field into its numbers, trimmed and without empty parts.
    EXPECT_EQ(phoneListNumbers(m), c.shown);
    EXPECT_EQ(phoneListCallNumber(m), c.shown.isEmpty() ? std::nullopt : std::optional<QString>(c.shown.first()));
    // Row texts with empty facts; only the phone line is checked here.
    const PhoneListRowTexts texts = phoneListRowTexts(m, {});
    EXPECT_EQ(texts.phoneLine(), c.shown.isEmpty() ? QStringLiteral("Keine Nummer") : c.shown.join(" | "));
}

// Slash, semicolon, comma, pipe, line breaks, tabs and runs of two or more blanks separate
// numbers. A single blank inside a number stays. When the mobile field holds any number, the
// landline is neither shown nor dialled.
INSTANTIATE_TEST_SUITE_P(
    PhoneList, PhoneNumbers,
    ::testing::Values(NumbersCase{"one", "0170 1234567", std::nullopt, {"0170 1234567"}},
                      NumbersCase{"slash", "0170 111 / 0171 222", std::nullopt, {"0170 111", "0171 222"}},
                      NumbersCase{"semicolonCommaPipe", "0170 1;0171 2,0172 3|0173 4", std::nullopt,
                                  {"0170 1", "0171 2", "0172 3", "0173 4"}},
                      NumbersCase{"lineBreak", "0170 1\n\n0171 2", std::nullopt, {"0170 1", "0171 2"}},
                      NumbersCase{"twoBlanks", "0170 1  0171 2", std::nullopt, {"0170 1", "0171 2"}},
                      NumbersCase{"tabAndBlank", "0170 1\t 0171 2", std::nullopt, {"0170 1", "0171 2"}},
                      NumbersCase{"separatorsOnlyAtTheEnds", " / 0170 1 ; ", std::nullopt, {"0170 1"}},
                      NumbersCase{"landlineOnly", std::nullopt, "0561 12345", {"0561 12345"}},
                      NumbersCase{"mobileWins", "0170 1", "0561 12345", {"0170 1"}},
                      // A mobile field without a number leaves the landline to show and dial.
                      NumbersCase{"blankMobile", "  ", "0561 12345", {"0561 12345"}},
                      NumbersCase{"twoLandlines", std::nullopt, "0561 1 / 0561 2", {"0561 1", "0561 2"}},
                      NumbersCase{"none", std::nullopt, std::nullopt, {}},
                      NumbersCase{"blankLandline", std::nullopt, " ", {}}),
    [](const auto& info) { return info.param.name; });

TEST(PhoneListRules, RowTextsDescribeTheNewestCall)
{
    const PhoneListJoinPtr join = fixture();
    const KeyedMembers& members = *join->members();
    QHash<QString, PhoneListRowTexts> texts;
    // Keyed by last name, since the five last names of the fixture differ; facts(row) are the
    // entry and call facts joined to that row.
    for (int row = 0; row < members.size(); ++row)
        texts.insert(members.member(row).lastName, phoneListRowTexts(members.member(row), join->facts(row)));

    // Reached before and missed now: the row is green, the line speaks of the newest call.
    EXPECT_EQ(texts[QStringLiteral("Ärmel")].lastCall, QStringLiteral("Letzter Anruf: 11.03.2025 (nicht erreicht)"));
    // Adler's one reached call: the date alone, without a note on the result.
    EXPECT_EQ(texts[QStringLiteral("Adler")].lastCall, QStringLiteral("Letzter Anruf: 10.03.2025"));
    // A member never called gets an empty line, not a placeholder.
    EXPECT_EQ(texts[QStringLiteral("Schmidt")].lastCall, QString());
    EXPECT_EQ(texts[QStringLiteral("Adler")].name, QStringLiteral("Adler, Anna"));
    EXPECT_EQ(texts[QStringLiteral("Adler")].activity, QStringLiteral("Lokführer"));
    // With an OG name the phone line starts with it. Two blanks follow, then "Keine Nummer", since
    // the fixture gives Adler no phone numbers.
    EXPECT_EQ(texts[QStringLiteral("Adler")].phoneLine(), QStringLiteral("OG: OG Kassel  Keine Nummer"));
    for (int row = 0; row < members.size(); ++row)
        if (members.member(row).lastName == QStringLiteral("Ärmel")) {
            // Ärmel's newest call was missed, but the earlier reached call keeps the status
            // reached. Both calls are counted and both records are joined to the row.
            EXPECT_EQ(join->facts(row).status, CallStatus::reached);
            EXPECT_EQ(join->facts(row).callCount, 2);
            EXPECT_EQ(join->callRecords(row).size(), 2);
        }
}
