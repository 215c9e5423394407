// The pure rules of the member lists: categories, youth, sorting, search, templates and
// the member-card field choice.

#include "core/data_mode.h"
#include "core/utils/name_collation.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/settings_table.h"
#include "domain/communication/template_service.h"
#include "domain/members/member_category_service.h"
#include "domain/members/member_providers.h"
#include "domain/members/visible_fields.h"
#include "domain/members/youth_service.h"
#include "presentation/common/member_sort_bar.h"
#include "presentation/communication/member_filter.h"
#include "presentation/member/member_list_filter.h"
#include "support/member_fixture.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace tavrel;
using tavrel::testing::localDate;
using tavrel::testing::member;

namespace {

// Turns a case table's text into the optional field value. nullptr gives no value, so the tables
// can tell a missing field apart from an empty string, which is passed on as an empty QString.
std::optional<QString> opt(const char* text)
{
    if (!text)
        return std::nullopt;
    return QString::fromUtf8(text);
}

// Renders each member as last,first with no space, so the sort tests can compare whole orders at
// once. It takes any list type with lastName and firstName, such as MemberData and MemberListRow.
template <typename Member>
QStringList names(const QList<Member>& members)
{
    QStringList result;
    for (const Member& m : members)
        result << m.lastName + QLatin1Char(',') + m.firstName;
    return result;
}

} // namespace

// One contribution group text, or nullptr for none, with whether it counts as senior and whether
// it counts as civil servant.
struct GroupCase {
    const char* contributionGroup;
    bool senior;
    bool beamter;
};

class ContributionGroups : public ::testing::TestWithParam<GroupCase> {};

TEST_P(ContributionGroups, SeniorAndCivilServantFollowTheGroupText)
{
    const GroupCase& c = GetParam();
    EXPECT_EQ(MemberCategoryService::isSeniorGroup(opt(c.contributionGroup)), c.senior) << c.contributionGroup;
    EXPECT_EQ(MemberCategoryService::isBeamterGroup(opt(c.contributionGroup)), c.beamter);
}

// The two checks are independent: Rentner Beamter a.D. counts as both. Case does not matter, and
// the text may hold more than the keyword, as SENIOR 65 and Beamtenanwärter show. An empty or
// missing group is neither.
INSTANTIATE_TEST_SUITE_P(Rules, ContributionGroups,
                         ::testing::Values(GroupCase{"Senioren", true, false}, GroupCase{"Pensionär", true, false},
                                           GroupCase{"Rentnerin", true, false}, GroupCase{"SENIOR 65", true, false},
                                           GroupCase{"Beamter", false, true}, GroupCase{"Beamtin", false, true},
                                           GroupCase{"Beamtenanwärter", false, true},
                                           GroupCase{"Rentner Beamter a.D.", true, true},
                                           GroupCase{"", false, false}, GroupCase{nullptr, false, false},
                                           GroupCase{"Vollzahler", false, false}));

// One stored gender text, with whether it counts as female and whether it counts as diverse.
struct GenderCase {
    const char* gender;
    bool female;
    bool divers;
};

class Genders : public ::testing::TestWithParam<GenderCase> {};

// Besides the two checks, this pins isFrauenvertretung. With its flag false only female members
// count; with the flag true, diverse members count as well.
TEST_P(Genders, FemaleAndDiverseAreReadTrimmedAndLowerCased)
{
    const GenderCase& c = GetParam();
    EXPECT_EQ(MemberCategoryService::isFemaleGender(opt(c.gender)), c.female) << c.gender;
    EXPECT_EQ(MemberCategoryService::isDiversGender(opt(c.gender)), c.divers) << c.gender;
    MemberData m = member(QStringLiteral("A"), QStringLiteral("B"));
    m.gender = opt(c.gender);
    EXPECT_EQ(MemberCategoryService::isFrauenvertretung(m, false), c.female);
    EXPECT_EQ(MemberCategoryService::isFrauenvertretung(m, true), c.female || c.divers);
    // The group filter never includes diverse members.
    EXPECT_EQ(groupFilterMatches(m, QStringLiteral("frauenvertretung"), DataMode::localGroup), c.female);
}

// W and w count as female and d as diverse, once trimmed and lowercased. männlich, an empty text
// and a missing value are neither.
INSTANTIATE_TEST_SUITE_P(Rules, Genders,
                         ::testing::Values(GenderCase{"weiblich", true, false}, GenderCase{"W", true, false},
                                           GenderCase{"  w  ", true, false}, GenderCase{"divers", false, true},
                                           GenderCase{"Divers", false, true}, GenderCase{"d", false, true},
                                           GenderCase{"", false, false}, GenderCase{nullptr, false, false},
                                           GenderCase{"männlich", false, false}));

// A birth date, the day asked about, and the whole years expected on that day.
struct AgeCase {
    QDate birth;
    QDate on;
    int age;
};

class Ages : public ::testing::TestWithParam<AgeCase> {};

TEST_P(Ages, AgeGrowsOnTheBirthday)
{
    EXPECT_EQ(YouthService::ageAt(GetParam().birth, GetParam().on), GetParam().age);
}

// A leap-day birth reaches its birthday on 1 March in a common year: on 28 February 2027 the age
// is still 26, and on 1 March it is 27. A birth after the day asked about gives a negative age, -4
// here, not zero.
INSTANTIATE_TEST_SUITE_P(Rules, Ages,
                         ::testing::Values(AgeCase{QDate(2000, 6, 15), QDate(2026, 6, 14), 25},
                                           AgeCase{QDate(2000, 6, 15), QDate(2026, 6, 15), 26},
                                           AgeCase{QDate(2000, 2, 29), QDate(2027, 2, 28), 26},
                                           AgeCase{QDate(2000, 2, 29), QDate(2027, 3, 1), 27},
                                           AgeCase{QDate(2030, 1, 1), QDate(2026, 1, 1), -4}));

// The day is 14 December 2026, at ten in the morning. In localGroup the youth group ends at 27:
// the member turning 27 today is out, while the one turning 27 tomorrow is in. In electionUnit it
// ends at 25, so the member turning 25 today is out there but in under localGroup. Without a birth
// date a member is never youth.
TEST(GroupFilter, YouthLimitDependsOnTheMode)
{
    const QDateTime now = localDate(2026, 12, 14).addSecs(10 * 3600);
    MemberData turns27 = member(QStringLiteral("A"), QStringLiteral("a"));
    turns27.birthDate = localDate(1999, 12, 14);
    MemberData is26 = member(QStringLiteral("B"), QStringLiteral("b"));
    is26.birthDate = localDate(1999, 12, 15);
    MemberData turns25 = member(QStringLiteral("C"), QStringLiteral("c"));
    turns25.birthDate = localDate(2001, 12, 14);
    const MemberData noBirth = member(QStringLiteral("D"), QStringLiteral("d"));

    const QString jugend = QStringLiteral("jugend");
    EXPECT_FALSE(groupFilterMatches(turns27, jugend, DataMode::localGroup, now));
    EXPECT_TRUE(groupFilterMatches(is26, jugend, DataMode::localGroup, now));
    EXPECT_FALSE(groupFilterMatches(turns25, jugend, DataMode::electionUnit, now));
    EXPECT_TRUE(groupFilterMatches(turns25, jugend, DataMode::localGroup, now));
    EXPECT_FALSE(groupFilterMatches(noBirth, jugend, DataMode::localGroup, now));
}

TEST(GroupFilter, KeysAndModes)
{
    MemberData m = member(QStringLiteral("A"), QStringLiteral("a"));
    m.contributionGroup = QStringLiteral("Vollzahler");
    // Only the exact text 1 marks SBV. A leading blank, 01, true and 0 do not.
    for (const char* sbv : {"1", " 1", "01", "true", "0"}) {
        m.sbv = QString::fromLatin1(sbv);
        EXPECT_EQ(groupFilterMatches(m, QStringLiteral("sbv"), DataMode::localGroup), QLatin1String(sbv) == "1") << sbv;
    }
    // Vollzahler is neither senior nor civil servant. Yet in electionUnit the senioren and beamte
    // keys let every member through, matching the Categories test, where neither category is
    // available in that mode.
    EXPECT_FALSE(groupFilterMatches(m, QStringLiteral("senioren"), DataMode::localGroup));
    EXPECT_TRUE(groupFilterMatches(m, QStringLiteral("senioren"), DataMode::electionUnit));
    EXPECT_TRUE(groupFilterMatches(m, QStringLiteral("beamte"), DataMode::electionUnit));
    // The key alle, an empty key and an unknown key filter nothing.
    for (const char* key : {"alle", "", "unbekannt"})
        EXPECT_TRUE(groupFilterMatches(m, QString::fromLatin1(key), DataMode::localGroup));
}

// Of the three categories checked, electionUnit offers only frauenvertretung, while localGroup
// offers beamte and senioren. The meta gives each category its key and its mail subject.
TEST(Categories, AvailabilityAndMeta)
{
    EXPECT_TRUE(MemberCategoryX::isAvailableInMode(MemberCategory::frauenvertretung, DataMode::electionUnit));
    EXPECT_FALSE(MemberCategoryX::isAvailableInMode(MemberCategory::senioren, DataMode::electionUnit));
    EXPECT_FALSE(MemberCategoryX::isAvailableInMode(MemberCategory::beamte, DataMode::electionUnit));
    EXPECT_TRUE(MemberCategoryX::isAvailableInMode(MemberCategory::beamte, DataMode::localGroup));
    EXPECT_TRUE(MemberCategoryX::isAvailableInMode(MemberCategory::senioren, DataMode::localGroup));
    EXPECT_EQ(MemberCategoryMeta::of(MemberCategory::beamte).emailSubject, QStringLiteral("Information für die Beamten"));
    EXPECT_EQ(MemberCategoryMeta::of(MemberCategory::frauenvertretung).key, QStringLiteral("frauenvertretung"));
}

// The two Müllers tie on last name once case is ignored, so their first names decide: Anna comes
// before Bernd. Ö sorts as O, so Özdemir comes before Zimmer. An empty list sorts to an empty
// list.
TEST(SortMembers, NameIgnoresCaseInGermanOrder)
{
    const QList<MemberData> input{member(QStringLiteral("Özdemir"), QStringLiteral("Ali")),
                                  member(QStringLiteral("Müller"), QStringLiteral("Bernd")),
                                  member(QStringLiteral("Zimmer"), QStringLiteral("Zoe")),
                                  member(QStringLiteral("müller"), QStringLiteral("Anna"))};
    EXPECT_EQ(names(MemberSortBar::sortMembers(input, MemberSortField::name, MemberSortOrder::asc)),
              (QStringList{QStringLiteral("müller,Anna"), QStringLiteral("Müller,Bernd"),
                           QStringLiteral("Özdemir,Ali"), QStringLiteral("Zimmer,Zoe")}));
    EXPECT_EQ(names(MemberSortBar::sortMembers(input, MemberSortField::name, MemberSortOrder::desc)).first(),
              QStringLiteral("Zimmer,Zoe"));
    EXPECT_EQ(names(input).first(), QStringLiteral("Özdemir,Ali")); // the input keeps its order
    EXPECT_TRUE(MemberSortBar::sortMembers(QList<MemberData>{}, MemberSortField::name, MemberSortOrder::asc).isEmpty());
}

// Names as a German reader looks them up: umlauts and other marks with their base
// letter, ß as ss, case not counted. CTest runs this with LC_ALL=C.UTF-8, and the
// default locale is set to C here: the order must not depend on the user's locale.
struct CollationCase {
    const char* a;
    const char* b;
    int expected; // -1: a first, 0: equal, 1: b first
};

class GermanCollation : public ::testing::TestWithParam<CollationCase> {};

// The default locale is set to C only around the compare, and it is restored before any
// expectation, so later tests see the old default. Only the sign of the result is checked, reduced
// to -1, 0 or 1.
TEST_P(GermanCollation, ComparesNamesAsAGermanReaderDoes)
{
    const QLocale previous;
    QLocale::setDefault(QLocale::c());
    const CollationCase& c = GetParam();
    const int result = compareNames(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
    QLocale::setDefault(previous);
    EXPECT_EQ((result > 0) - (result < 0), c.expected) << c.a << " / " << c.b;
}

// Çelik is compared as Celik, so Cohen comes after it, because e sorts before o. Straße equals
// Strasse. It comes before Strasser as the shorter text, and after Strassberg because b sorts
// before e. Ø, Ł and Š count as O, L and S. The empty name sorts before every name.
INSTANTIATE_TEST_SUITE_P(
    Names, GermanCollation,
    ::testing::Values(CollationCase{"Bäcker", "Braun", -1}, CollationCase{"Ärmel", "Bäcker", -1},
                      CollationCase{"Öztürk", "Zander", -1}, CollationCase{"Çelik", "Dorn", -1},
                      CollationCase{"Cohen", "Çelik", 1}, CollationCase{"Straße", "Strasse", 0},
                      CollationCase{"Straße", "Strasser", -1}, CollationCase{"Straßer", "Strasse", 1},
                      CollationCase{"Strassberg", "Straße", -1}, CollationCase{"müller", "Müller", 0},
                      CollationCase{"Müller", "Muller", 0}, CollationCase{"Müller", "Mullerova", -1},
                      CollationCase{"Øberg", "Pahl", -1}, CollationCase{"Łukasz", "Lutz", -1},
                      CollationCase{"Šimić", "Simon", -1}, CollationCase{"", "Abel", -1}));

// Eight names that mix umlauts, a cedilla and ß. First names are changed only to tell the two
// Strasse spellings apart.
TEST(SortMembers, TheListOfTheIssueInGermanOrder)
{
    QList<MemberData> input;
    for (const char* name : {"Zander", "Straße", "Öztürk", "Braun", "Çelik", "Strasse", "Bäcker", "Ärmel"})
        input.append(member(QString::fromUtf8(name), QStringLiteral("Eva")));
    // Straße and Strasse are the same name to the reader: the first names decide.
    input[1].firstName = QStringLiteral("Berta");
    input[5].firstName = QStringLiteral("Anton");
    EXPECT_EQ(names(MemberSortBar::sortMembers(input, MemberSortField::name, MemberSortOrder::asc)),
              (QStringList{QStringLiteral("Ärmel,Eva"), QStringLiteral("Bäcker,Eva"), QStringLiteral("Braun,Eva"),
                           QStringLiteral("Çelik,Eva"), QStringLiteral("Öztürk,Eva"), QStringLiteral("Strasse,Anton"),
                           QStringLiteral("Straße,Berta"), QStringLiteral("Zander,Eva")}));
    // The keys that the communication lists keep order the same way.
    QList<MemberData> byKeys = input;
    // stable_sort with sortsBefore over keys from sortKeyOf must give the very order that
    // sortMembers gives. That way, keys kept per list cannot drift from the direct sort.
    std::stable_sort(byKeys.begin(), byKeys.end(), [](const MemberData& a, const MemberData& b) {
        return MemberSortBar::sortsBefore(MemberSortBar::sortKeyOf(a, MemberSortField::name),
                                          MemberSortBar::sortKeyOf(b, MemberSortField::name), MemberSortOrder::asc);
    });
    EXPECT_EQ(names(byKeys), names(MemberSortBar::sortMembers(input, MemberSortField::name, MemberSortOrder::asc)));
    // Descending reverses the whole key, first names too, so Straße,Berta now comes before
    // Strasse,Anton.
    EXPECT_EQ(names(MemberSortBar::sortMembers(input, MemberSortField::name, MemberSortOrder::desc)),
              (QStringList{QStringLiteral("Zander,Eva"), QStringLiteral("Straße,Berta"), QStringLiteral("Strasse,Anton"),
                           QStringLiteral("Öztürk,Eva"), QStringLiteral("Çelik,Eva"), QStringLiteral("Braun,Eva"),
                           QStringLiteral("Bäcker,Eva"), QStringLiteral("Ärmel,Eva")}));
}

// Member c has no OG name, so it sorts first ascending and last descending. Nord and nord tie, so
// last names decide, Adam before Berg, and that tie-break is reversed too when descending.
TEST(SortMembers, OgNameThenLastNameEitherDirection)
{
    MemberData a = member(QStringLiteral("Berg"), QStringLiteral("x"));
    a.ogName = QStringLiteral("Nord");
    MemberData b = member(QStringLiteral("Adam"), QStringLiteral("y"));
    b.ogName = QStringLiteral("nord");
    MemberData c = member(QStringLiteral("Zorn"), QStringLiteral("z"));
    MemberData d = member(QStringLiteral("Kurz"), QStringLiteral("w"));
    d.ogName = QStringLiteral("Ost");
    const QList<MemberData> input{a, b, c, d};
    EXPECT_EQ(names(MemberSortBar::sortMembers(input, MemberSortField::ogName, MemberSortOrder::asc)),
              (QStringList{QStringLiteral("Zorn,z"), QStringLiteral("Adam,y"), QStringLiteral("Berg,x"),
                           QStringLiteral("Kurz,w")}));
    EXPECT_EQ(names(MemberSortBar::sortMembers(input, MemberSortField::ogName, MemberSortOrder::desc)),
              (QStringList{QStringLiteral("Kurz,w"), QStringLiteral("Berg,x"), QStringLiteral("Adam,y"),
                           QStringLiteral("Zorn,z")}));
}

// choose on name yields desc, which the test reads as flipping the starting order. Choosing
// another field switches to that field and starts it at asc.
TEST(SortMembers, ChoosingFlipsOrSwitchesKey)
{
    MemberSortState state;
    state.choose(MemberSortField::name);
    EXPECT_EQ(state.order, MemberSortOrder::desc);
    state.choose(MemberSortField::ogName);
    EXPECT_EQ(state.field, MemberSortField::ogName);
    EXPECT_EQ(state.order, MemberSortOrder::asc);
}

// A typed text, and whether the member built in the test is found by it.
struct SearchCase {
    const char* query;
    bool found;
};

class MemberSearch : public ::testing::TestWithParam<SearchCase> {};

// The query is lowercased before either call. Both the direct rule and the kept texts of a
// one-member load must give the same answer.
TEST_P(MemberSearch, QueryIsAPartOfNameOrWorkFields)
{
    MemberData m = member(QStringLiteral("Müller"), QStringLiteral("Anna"));
    m.company1 = QStringLiteral("Deutsche Bahn AG");
    m.activity = QStringLiteral("Lokführerin");
    const QString query = QString::fromUtf8(GetParam().query).toLower();
    EXPECT_EQ(memberMatchesQuery(m, query), GetParam().found) << GetParam().query;
    // The member list compares the texts it keeps per load: the same answer.
    const KeyedMembers keyed(QList<MemberData>{m});
    EXPECT_EQ(matchesMemberSearch(keyed, 0, query), GetParam().found) << GetParam().query;
}

// The name is searched as first name, blank, last name, so anna m and a lone blank match while
// müller, anna does not. Work fields match by part: bahn with its trailing blank is inside
// Deutsche Bahn AG. But ag followed by a blank or by a control character finds nothing, and aglok
// shows that company and activity are not run together.
INSTANTIATE_TEST_SUITE_P(Rules, MemberSearch,
                         ::testing::Values(SearchCase{"anna m", true}, SearchCase{"ANNA MÜLLER", true},
                                           SearchCase{"müller, anna", false}, SearchCase{" ", true},
                                           SearchCase{"BAHN", true}, SearchCase{"führer", true},
                                           SearchCase{"bahn ", true}, SearchCase{"ag ", false},
                                           SearchCase{"post", false}, SearchCase{"ag\x1f", false},
                                           SearchCase{"deutsche bahn ag", true}, SearchCase{"aglok", false}));

// Letters whose lower case is longer (İ) or differs by case only: the texts the
// member list keeps per load answer as the rule on the member does, for every member
// of the load.
TEST(MemberSearch, KeptTextsAnswerAsTheRuleForEveryLetter)
{
    MemberData first = member(QString::fromUtf8("ÇELİK"), QString::fromUtf8("ΣΟΦΙΑ"));
    first.company1 = QString::fromUtf8("GROẞHANDEL İSTANBUL");
    first.workLocation = QString::fromUtf8("Straße\u00a0Nord");
    first.activity = QString();
    MemberData second = member(QString::fromUtf8("İİİ"), QStringLiteral("Nord"));
    second.activity = QStringLiteral("Lokführer");
    MemberData third = member(QStringLiteral("Bahn"), QStringLiteral("Ida"));
    third.company1 = QStringLiteral("DB");
    const KeyedMembers keyed(QList<MemberData>{first, second, third});
    // The queries include a combining dot, ß against ss, a no-break space and a control character.
    // For each row only agreement between the two paths is checked, not which rows match.
    for (const char* typed : {"i̇", "i", "çeli", "σοφια", "σοφ", "ß", "groß", "ss", "straße\u00a0n", "i̇stanbul",
                              "istanbul", "α ç", "nord", "x", "lok", "i̇i̇i̇", "ida bahn", "bahn\x1f", "db", "r"}) {
        const QString query = QString::fromUtf8(typed).toLower();
        for (int row = 0; row < keyed.size(); ++row)
            EXPECT_EQ(matchesMemberSearch(keyed, row, query), memberMatchesQuery(keyed.member(row), query))
                << typed << " / " << row;
    }
}

// On 14 December 2026 the member born 1 January 2005 is 21 and counts as youth, and the retired
// woman is the senior. In electionUnit the senioren category lets both through. The women's
// representation takes only the woman until includeDivers adds the diverse member.
TEST(MemberListFilter, CategoriesFieldFiltersAndSbvList)
{
    MemberData young = member(QStringLiteral("Jung"), QStringLiteral("J"));
    young.birthDate = localDate(2005, 1, 1);
    young.gender = QStringLiteral("divers");
    young.sbv = QStringLiteral("1");
    MemberData senior = member(QStringLiteral("Alt"), QStringLiteral("A"));
    senior.contributionGroup = QStringLiteral("Rentner");
    senior.gender = QStringLiteral("weiblich");
    senior.company1 = QStringLiteral("Bahn");
    const KeyedMembers rows(QList<MemberData>{young, senior});
    const auto scoped = [&rows](const MemberListFilter& filter, DataMode mode, bool sbvOnly = false) {
        const QDateTime now = localDate(2026, 12, 14);
        return names(rows.membersAt(scopedRows(rows, sbvOnly, filter, mode, now)));
    };

    MemberListFilter filter;
    EXPECT_EQ(scoped(filter, DataMode::localGroup).size(), 2);
    filter.category = MemberListCategory::jugend;
    EXPECT_EQ(scoped(filter, DataMode::localGroup), QStringList{QStringLiteral("Jung,J")});
    filter.category = MemberListCategory::senioren;
    EXPECT_EQ(scoped(filter, DataMode::localGroup), QStringList{QStringLiteral("Alt,A")});
    EXPECT_EQ(scoped(filter, DataMode::electionUnit).size(), 2);
    filter.category = MemberListCategory::frauenvertretung;
    EXPECT_EQ(scoped(filter, DataMode::localGroup), QStringList{QStringLiteral("Alt,A")});
    filter.includeDivers = true;
    EXPECT_EQ(scoped(filter, DataMode::localGroup).size(), 2);

    // After reset, a company filter of Bahn keeps only Alt and makes the filter active.
    filter.reset();
    filter.company = {QStringLiteral("Bahn")};
    EXPECT_EQ(scoped(filter, DataMode::localGroup), QStringList{QStringLiteral("Alt,A")});
    EXPECT_TRUE(filter.isActive());
    // The SBV list ignores every filter but the mark.
    EXPECT_EQ(scoped(filter, DataMode::localGroup, true), QStringList{QStringLiteral("Jung,J")});

    // The senior is passed twice, but weiblich appears only once: each value is listed a single
    // time.
    EXPECT_EQ(distinctFieldValues({young, senior, senior}, &MemberListRow::gender),
              (QStringList{QStringLiteral("divers"), QStringLiteral("weiblich")}));
}

namespace {

// A load with names that sort alike (case, umlauts, ß), equal names in a different
// load order, and members without OG name or work fields.
KeyedMembers sampleLoad()
{
    QList<MemberData> list;
    // Columns are last name, first name, OG name and company. nullptr leaves the field unset
    // through opt.
    const char* const rows[][4] = {
        // last, first, OG, company
        {"Müller", "Anna", "Nord", "Deutsche Bahn AG"}, {"müller", "anna", "nord", "DB Cargo"},
        {"Muller", "Zoe", nullptr, "Post"},            {"Straße", "Berta", "Süd", nullptr},
        {"Strasse", "Anton", "Süd", "Bahnhof Köln"},   {"Öztürk", "Ömer", "Ost", "Stadtwerke"},
        {"Zander", "Eva", nullptr, nullptr},           {"Müller", "Anna", "Nord", "Müllerei GmbH"},
        {"Bäcker", "Jörg", "Öst", "BÄCKEREI"},         {"ÄRMEL", "Ida", "ost", "Bahn"},
    };
    int id = 1;
    for (const auto& row : rows) {
        MemberData m = member(QString::fromUtf8(row[0]), QString::fromUtf8(row[1]), QString::number(id++));
        m.ogName = opt(row[2]);
        m.company1 = opt(row[3]);
        // id has already moved past this row's number, so members with odd ids get Zugbegleiter
        // and members with even ids get Lokführerin. For example, row 1 gets id 1, then id is 2,
        // and 2 % 2 is 0.
        m.activity = id % 2 ? QStringLiteral("Lokführerin") : QStringLiteral("Zugbegleiter");
        list << m;
    }
    return KeyedMembers(list);
}

} // namespace

// For both fields and both orders, sorting the row numbers must give the same member ids as
// sorting the members themselves. This holds for the whole load and for some, a scrambled subset
// without rows 6 and 8. The two Müller,Anna rows, 0 and 7, tie on every key, so ties must be
// broken the same way on both paths.
TEST(MemberListRows, SortByPlacesGivesTheOrderOfSortingTheMembers)
{
    const KeyedMembers load = sampleLoad();
    const MemberRows some{9, 7, 5, 3, 1, 0, 2, 4};
    for (const MemberSortField field : {MemberSortField::name, MemberSortField::ogName}) {
        for (const MemberSortOrder order : {MemberSortOrder::asc, MemberSortOrder::desc}) {
            for (const MemberRows& rows : {load.allRows(), some}) {
                const QList<MemberListRow> members = load.membersAt(rows);
                QStringList ids;
                for (const MemberListRow& m : MemberSortBar::sortMembers(members, field, order))
                    ids << m.memberId;
                QStringList byPlaces;
                for (const MemberListRow& m : load.membersAt(sortRows(load, rows, {field, order})))
                    byPlaces << m.memberId;
                EXPECT_EQ(byPlaces, ids) << int(field) << int(order) << rows.size();
            }
        }
    }
}

namespace {

// Texts typed one after the other, as a user types, deletes and types again.
struct TypingCase {
    const char* name;
    std::vector<const char*> texts;
};

} // namespace

class KeptSearches : public ::testing::TestWithParam<TypingCase> {};

// Every text gives the rows a fresh search of it gives, in the order of the rows;
// going back to a text already searched compares no row.
TEST_P(KeptSearches, GiveTheRowsOfAFreshSearch)
{
    // The load is handed to MemberSearchResults as a shared pointer to const. Results come in
    // shownOrder, which is name descending here.
    const auto load = std::make_shared<const KeyedMembers>(sampleLoad());
    const MemberRows shownOrder = sortRows(*load, load->allRows(), {MemberSortField::name, MemberSortOrder::desc});
    MemberSearchResults typing(load, shownOrder);
    QStringList seen;
    for (const char* typed : GetParam().texts) {
        const QString text = QString::fromUtf8(typed);
        const qint64 comparedBefore = typing.rowsCompared();
        const MemberRows rows = typing.search(text);
        // A new object for each text gives the reference result, built with nothing kept from
        // earlier searches.
        MemberSearchResults fresh(load, shownOrder);
        EXPECT_EQ(rows, fresh.search(text)) << typed;
        // A text seen before, in any case, or the empty text must be answered from what is kept,
        // so rowsCompared must not rise.
        if (seen.contains(text.toLower()) || text.isEmpty()) {
            EXPECT_EQ(typing.rowsCompared(), comparedBefore) << typed << " was searched again";
        }
        seen << text.toLower();
    }
}

// The sequences narrow, widen and go back; mix case; set umlauts against base letters and ß
// against ss; cross from name to work fields; pass through an empty result; and end in blanks.
// Each instance is named after its name field.
INSTANTIATE_TEST_SUITE_P(
    Typing, KeptSearches,
    ::testing::Values(TypingCase{"narrowThenBack", {"m", "mü", "mül", "mü", "m", ""}},
                      TypingCase{"caseChanges", {"M", "MÜ", "mü", "Mü", "MÜLLER", "Mül"}},
                      TypingCase{"umlautAndBaseLetterDiffer", {"mu", "mul", "mu", "mü", "mül", "m"}},
                      TypingCase{"sharpS", {"stra", "straß", "strass", "stra", "straße"}},
                      TypingCase{"acrossNameAndFields", {"anna", "anna m", "anna mü", "bahn", "bahn a", "bahn"}},
                      TypingCase{"noResultThenBack", {"ö", "öx", "öxy", "öx", "ö", "ö"}},
                      TypingCase{"blankAndTrailingBlank", {" ", "bahn ", "bahn", "ag ", "ag"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeptSearches, ALongerTextSearchesOnlyTheResultOfItsStart)
{
    const auto load = std::make_shared<const KeyedMembers>(sampleLoad());
    MemberSearchResults typing(load, load->allRows());
    const MemberRows m = typing.search(QStringLiteral("m"));
    // This guard makes sure m is smaller than the load. Then comparing exactly m.size() rows for
    // mü proves that the longer text searched only m's result, not the whole load.
    ASSERT_LT(m.size(), load->size());
    const qint64 before = typing.rowsCompared();
    typing.search(QStringLiteral("mü"));
    EXPECT_EQ(typing.rowsCompared() - before, m.size());
}

// Body placeholders are filled once from the member: company from company1, email from emailAih,
// mteSince as day.month.year, and famRs as Nein. Unknown or differently cased placeholders, such
// as FirstName, ogName and memberId, stay in the text, and so does jubileeYears when no years are
// passed. The signature is filled from its own set: myName from ogPersonName and ogName from the
// settings, while firstName stays.
TEST(TemplateService, FillsMemberFieldsAndTheSignatureInOnePass)
{
    MemberData m = member(QStringLiteral("Müller"), QStringLiteral("Anna"));
    m.emailAih = QStringLiteral("anna@aih.de");
    m.company1 = QStringLiteral("{{city}}");
    m.city = QStringLiteral("Kassel");
    m.mteSince = localDate(2019, 3, 5);
    m.famRs = QStringLiteral("  NEIN ");
    SettingsData s;
    s.ogName = QStringLiteral("OG Nord");
    s.ogPersonName = QStringLiteral("Eva");
    const QString text = TemplateService::fillTemplate(
        QStringLiteral("Hallo {{firstName}} {{lastName}}, {{company}} {{email}} {{mteSince}} {{famRs}} "
                       "{{jubileeYears}} {{FirstName}} {{ogName}} {{memberId}}|{{signature}}"),
        m, s, QStringLiteral("{{myName}}, {{ogName}} {{firstName}}"));
    // Placeholders inside inserted values stay as they are: the company "{{city}}".
    EXPECT_EQ(text, QStringLiteral("Hallo Anna Müller, {{city}} anna@aih.de 05.03.2019 Nein {{jubileeYears}} "
                                   "{{FirstName}} {{ogName}} {{memberId}}|Eva, OG Nord {{firstName}}"));
    // With no signature given, {{signature}} stays in the text, and empty city and email fields
    // become empty.
    EXPECT_EQ(TemplateService::fillTemplate(QStringLiteral("{{city}}, {{email}}!{{signature}}"),
                                            member(QStringLiteral("A"), QStringLiteral("B")), s, std::nullopt, 25),
              QStringLiteral(", !{{signature}}"));
    // An empty signature removes its placeholder, and the years passed in fill every jubileeYears.
    EXPECT_EQ(TemplateService::fillTemplate(QStringLiteral("{{jubileeYears}} {{jubileeYears}}{{signature}}"),
                                            m, s, QString(), 25),
              QStringLiteral("25 25"));
}

TEST(TemplateService, SelfReferencingValuesDoNotMultiply)
{
    // Imported name and company made of placeholders sixty times each: expanding the
    // inserted values again made one jubilee message 12.96 million characters.
    QString bomb;
    // Each block holds four placeholders, sixty blocks in all. The same text fills the last name,
    // the first name, the company, and the OG name that the signature refers to.
    for (int i = 0; i < 60; ++i)
        bomb += QStringLiteral("{{lastName}}{{company}}{{firstName}}{{signature}}");
    MemberData m = member(bomb, bomb);
    m.company1 = bomb;
    SettingsData s;
    s.ogName = bomb;
    const QString text = TemplateService::fillTemplate(
        QStringLiteral("Hallo {{firstName}} {{lastName}} ({{company}}), {{jubileeYears}} Jahre! {{signature}}"), m, s,
        QStringLiteral("{{ogName}}"), 25);
    // Every inserted value appears once, exactly as stored: nothing inside it is expanded.
    EXPECT_EQ(text, QStringLiteral("Hallo %1 %1 (%1), 25 Jahre! %1").arg(bomb));
}

TEST(TemplateService, UnsetSignatureBecomesEmpty)
{
    // Default settings give a stored signature that fills as nothing, leaving only the blank
    // lines. With a signature set, its myName is filled from ogPersonName.
    SettingsData s;
    const MemberData m = member(QStringLiteral("Müller"), QStringLiteral("Anna"));
    const QString jubilee = QStringLiteral("Hallo {{firstName}},\n\n{{signature}}");
    EXPECT_EQ(TemplateService::fillTemplate(jubilee, m, s, TemplateService::storedSignature(s)),
              QStringLiteral("Hallo Anna,\n\n"));
    s.emailSignature = QStringLiteral("Gruß, {{myName}}");
    s.ogPersonName = QStringLiteral("Eva");
    EXPECT_EQ(TemplateService::fillTemplate(jubilee, m, s, TemplateService::storedSignature(s)),
              QStringLiteral("Hallo Anna,\n\nGruß, Eva"));
}

struct FamRsCase {
    const char* stored;
    const char* shown;
};

class FamRs : public ::testing::TestWithParam<FamRsCase> {};

TEST_P(FamRs, YesOrNo)
{
    EXPECT_EQ(TemplateService::famRsText(opt(GetParam().stored)), QString::fromUtf8(GetParam().shown));
}

// Only an empty text, a missing value, 0, and NEIN with blanks around give Nein. Every other text,
// vielleicht too, gives Ja.
INSTANTIATE_TEST_SUITE_P(Rules, FamRs,
                         ::testing::Values(FamRsCase{" NEIN ", "Nein"}, FamRsCase{"0", "Nein"}, FamRsCase{"", "Nein"},
                                           FamRsCase{nullptr, "Nein"}, FamRsCase{"1", "Ja"}, FamRsCase{"ja", "Ja"},
                                           FamRsCase{"vielleicht", "Ja"}));

struct VisibleCase {
    const char* stored;
    bool allVisible;
    const char* keys;
};

class VisibleFieldsParsing : public ::testing::TestWithParam<VisibleCase> {};

TEST_P(VisibleFieldsParsing, StoredChoiceIsReadOrMeansAll)
{
    const VisibleFields fields = parseVisibleFields(opt(GetParam().stored));
    // No value means every field is shown.
    EXPECT_EQ(!fields.has_value(), GetParam().allVisible) << GetParam().stored;
    if (fields) {
        EXPECT_EQ(fields->join(QLatin1Char(',')), QString::fromUtf8(GetParam().keys));
    }
}

// A missing value, an empty text, text that is not JSON, an object, and an array holding a
// non-string all mean every field is shown. An empty array is a real choice of no fields. Repeated
// keys keep only their first place.
INSTANTIATE_TEST_SUITE_P(Rules, VisibleFieldsParsing,
                         ::testing::Values(VisibleCase{nullptr, true, ""}, VisibleCase{"", true, ""},
                                           VisibleCase{"kein json", true, ""}, VisibleCase{"{}", true, ""},
                                           VisibleCase{"[1]", true, ""}, VisibleCase{"[]", false, ""},
                                           VisibleCase{"[\"street\",\"gender\",\"street\"]", false, "street,gender"}));
