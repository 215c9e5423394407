// The pure rules of the member lists: categories, youth, sorting, search, templates and
// the member-card field choice.

#include "core/data_mode.h"
#include "core/utils/name_collation.h"
#include "domain/providers/member_providers.h"
#include "domain/services/member_category_service.h"
#include "domain/services/template_service.h"
#include "domain/services/visible_fields.h"
#include "domain/services/youth_service.h"
#include "presentation/common/member_sort_bar.h"
#include "presentation/member/member_list_filter.h"
#include "support/member_fixture.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tavrel;
using tavrel::testing::localDate;
using tavrel::testing::member;

namespace {

std::optional<QString> opt(const char* text)
{
    if (!text)
        return std::nullopt;
    return QString::fromUtf8(text);
}

QStringList names(const QList<MemberData>& members)
{
    QStringList result;
    for (const MemberData& m : members)
        result << m.lastName + QLatin1Char(',') + m.firstName;
    return result;
}

} // namespace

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

INSTANTIATE_TEST_SUITE_P(Rules, ContributionGroups,
                         ::testing::Values(GroupCase{"Senioren", true, false}, GroupCase{"Pensionär", true, false},
                                           GroupCase{"Rentnerin", true, false}, GroupCase{"SENIOR 65", true, false},
                                           GroupCase{"Beamter", false, true}, GroupCase{"Beamtin", false, true},
                                           GroupCase{"Beamtenanwärter", false, true},
                                           GroupCase{"Rentner Beamter a.D.", true, true},
                                           GroupCase{"", false, false}, GroupCase{nullptr, false, false},
                                           GroupCase{"Vollzahler", false, false}));

struct GenderCase {
    const char* gender;
    bool female;
    bool divers;
};

class Genders : public ::testing::TestWithParam<GenderCase> {};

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

INSTANTIATE_TEST_SUITE_P(Rules, Genders,
                         ::testing::Values(GenderCase{"weiblich", true, false}, GenderCase{"W", true, false},
                                           GenderCase{"  w  ", true, false}, GenderCase{"divers", false, true},
                                           GenderCase{"Divers", false, true}, GenderCase{"d", false, true},
                                           GenderCase{"", false, false}, GenderCase{nullptr, false, false},
                                           GenderCase{"männlich", false, false}));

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

INSTANTIATE_TEST_SUITE_P(Rules, Ages,
                         ::testing::Values(AgeCase{QDate(2000, 6, 15), QDate(2026, 6, 14), 25},
                                           AgeCase{QDate(2000, 6, 15), QDate(2026, 6, 15), 26},
                                           AgeCase{QDate(2000, 2, 29), QDate(2027, 2, 28), 26},
                                           AgeCase{QDate(2000, 2, 29), QDate(2027, 3, 1), 27},
                                           AgeCase{QDate(2030, 1, 1), QDate(2026, 1, 1), -4}));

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
    for (const char* sbv : {"1", " 1", "01", "true", "0"}) {
        m.sbv = QString::fromLatin1(sbv);
        EXPECT_EQ(groupFilterMatches(m, QStringLiteral("sbv"), DataMode::localGroup), QLatin1String(sbv) == "1") << sbv;
    }
    EXPECT_FALSE(groupFilterMatches(m, QStringLiteral("senioren"), DataMode::localGroup));
    EXPECT_TRUE(groupFilterMatches(m, QStringLiteral("senioren"), DataMode::electionUnit));
    EXPECT_TRUE(groupFilterMatches(m, QStringLiteral("beamte"), DataMode::electionUnit));
    for (const char* key : {"alle", "", "unbekannt"})
        EXPECT_TRUE(groupFilterMatches(m, QString::fromLatin1(key), DataMode::localGroup));
}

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
    EXPECT_TRUE(MemberSortBar::sortMembers({}, MemberSortField::name, MemberSortOrder::asc).isEmpty());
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

TEST_P(GermanCollation, ComparesNamesAsAGermanReaderDoes)
{
    const QLocale previous;
    QLocale::setDefault(QLocale::c());
    const CollationCase& c = GetParam();
    const int result = compareNames(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
    QLocale::setDefault(previous);
    EXPECT_EQ((result > 0) - (result < 0), c.expected) << c.a << " / " << c.b;
}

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
    std::stable_sort(byKeys.begin(), byKeys.end(), [](const MemberData& a, const MemberData& b) {
        return MemberSortBar::sortsBefore(MemberSortBar::sortKeyOf(a, MemberSortField::name),
                                          MemberSortBar::sortKeyOf(b, MemberSortField::name), MemberSortOrder::asc);
    });
    EXPECT_EQ(names(byKeys), names(MemberSortBar::sortMembers(input, MemberSortField::name, MemberSortOrder::asc)));
    EXPECT_EQ(names(MemberSortBar::sortMembers(input, MemberSortField::name, MemberSortOrder::desc)),
              (QStringList{QStringLiteral("Zander,Eva"), QStringLiteral("Straße,Berta"), QStringLiteral("Strasse,Anton"),
                           QStringLiteral("Öztürk,Eva"), QStringLiteral("Çelik,Eva"), QStringLiteral("Braun,Eva"),
                           QStringLiteral("Bäcker,Eva"), QStringLiteral("Ärmel,Eva")}));
}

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

TEST(SortMembers, ChoosingFlipsOrSwitchesKey)
{
    MemberSortState state;
    state.choose(MemberSortField::name);
    EXPECT_EQ(state.order, MemberSortOrder::desc);
    state.choose(MemberSortField::ogName);
    EXPECT_EQ(state.field, MemberSortField::ogName);
    EXPECT_EQ(state.order, MemberSortOrder::asc);
}

struct SearchCase {
    const char* query;
    bool found;
};

class MemberSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(MemberSearch, QueryIsAPartOfNameOrWorkFields)
{
    MemberData m = member(QStringLiteral("Müller"), QStringLiteral("Anna"));
    m.company1 = QStringLiteral("Deutsche Bahn AG");
    m.activity = QStringLiteral("Lokführerin");
    EXPECT_EQ(memberMatchesQuery(m, QString::fromUtf8(GetParam().query).toLower()), GetParam().found)
        << GetParam().query;
}

INSTANTIATE_TEST_SUITE_P(Rules, MemberSearch,
                         ::testing::Values(SearchCase{"anna m", true}, SearchCase{"ANNA MÜLLER", true},
                                           SearchCase{"müller, anna", false}, SearchCase{" ", true},
                                           SearchCase{"BAHN", true}, SearchCase{"führer", true},
                                           SearchCase{"bahn ", true}, SearchCase{"ag ", false},
                                           SearchCase{"post", false}));

TEST(MemberListFilter, CategoriesFieldFiltersAndSbvList)
{
    const QDateTime now = localDate(2026, 12, 14);
    MemberData young = member(QStringLiteral("Jung"), QStringLiteral("J"));
    young.birthDate = localDate(2005, 1, 1);
    young.gender = QStringLiteral("divers");
    young.sbv = QStringLiteral("1");
    MemberData senior = member(QStringLiteral("Alt"), QStringLiteral("A"));
    senior.contributionGroup = QStringLiteral("Rentner");
    senior.gender = QStringLiteral("weiblich");
    senior.company1 = QStringLiteral("Bahn");
    const QList<MemberData> rows{young, senior};

    MemberListFilter filter;
    EXPECT_EQ(scopedMembers(rows, false, filter, DataMode::localGroup, now).size(), 2);
    filter.category = MemberListCategory::jugend;
    EXPECT_EQ(names(scopedMembers(rows, false, filter, DataMode::localGroup, now)), QStringList{QStringLiteral("Jung,J")});
    filter.category = MemberListCategory::senioren;
    EXPECT_EQ(scopedMembers(rows, false, filter, DataMode::localGroup, now).size(), 1);
    EXPECT_EQ(scopedMembers(rows, false, filter, DataMode::electionUnit, now).size(), 2);
    filter.category = MemberListCategory::frauenvertretung;
    EXPECT_EQ(scopedMembers(rows, false, filter, DataMode::localGroup, now).size(), 1);
    filter.includeDivers = true;
    EXPECT_EQ(scopedMembers(rows, false, filter, DataMode::localGroup, now).size(), 2);

    filter.reset();
    filter.company = {QStringLiteral("Bahn")};
    EXPECT_EQ(names(scopedMembers(rows, false, filter, DataMode::localGroup, now)), QStringList{QStringLiteral("Alt,A")});
    EXPECT_TRUE(filter.isActive());
    // The SBV list ignores every filter but the mark.
    EXPECT_EQ(names(scopedMembers(rows, true, filter, DataMode::localGroup, now)), QStringList{QStringLiteral("Jung,J")});

    EXPECT_EQ(distinctFieldValues({young, senior, senior}, &MemberData::gender),
              (QStringList{QStringLiteral("divers"), QStringLiteral("weiblich")}));
}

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
    EXPECT_EQ(TemplateService::fillTemplate(QStringLiteral("{{city}}, {{email}}!{{signature}}"),
                                            member(QStringLiteral("A"), QStringLiteral("B")), s, std::nullopt, 25),
              QStringLiteral(", !{{signature}}"));
    EXPECT_EQ(TemplateService::fillTemplate(QStringLiteral("{{jubileeYears}} {{jubileeYears}}{{signature}}"),
                                            m, s, QString(), 25),
              QStringLiteral("25 25"));
}

TEST(TemplateService, SelfReferencingValuesDoNotMultiply)
{
    // Imported name and company made of placeholders sixty times each: expanding the
    // inserted values again made one jubilee message 12.96 million characters.
    QString bomb;
    for (int i = 0; i < 60; ++i)
        bomb += QStringLiteral("{{lastName}}{{company}}{{firstName}}{{signature}}");
    MemberData m = member(bomb, bomb);
    m.company1 = bomb;
    SettingsData s;
    s.ogName = bomb;
    const QString text = TemplateService::fillTemplate(
        QStringLiteral("Hallo {{firstName}} {{lastName}} ({{company}}), {{jubileeYears}} Jahre! {{signature}}"), m, s,
        QStringLiteral("{{ogName}}"), 25);
    EXPECT_EQ(text, QStringLiteral("Hallo %1 %1 (%1), 25 Jahre! %1").arg(bomb));
}

TEST(TemplateService, UnsetSignatureBecomesEmpty)
{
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
    EXPECT_EQ(!fields.has_value(), GetParam().allVisible) << GetParam().stored;
    if (fields) {
        EXPECT_EQ(fields->join(QLatin1Char(',')), QString::fromUtf8(GetParam().keys));
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, VisibleFieldsParsing,
                         ::testing::Values(VisibleCase{nullptr, true, ""}, VisibleCase{"", true, ""},
                                           VisibleCase{"kein json", true, ""}, VisibleCase{"{}", true, ""},
                                           VisibleCase{"[1]", true, ""}, VisibleCase{"[]", false, ""},
                                           VisibleCase{"[\"street\",\"gender\",\"street\"]", false, "street,gender"}));
