/*
 * Sorts member list rows into the categories senioren, beamte and frauenvertretung, using
 * case-insensitive text tests on the contribution group and gender. It also supplies each
 * category's label, icon, colours and texts. MemberCategoryX::matches dispatches to the service's
 * predicates. groupFilterMatches maps a filter key to these tests, plus youth and SBV.
 */
#include "domain/members/member_category_service.h"

#include "core/clock.h"
#include "data/database/tables/members_table.h"
#include "domain/members/youth_service.h"

namespace tavrel {

const MemberCategoryMeta& MemberCategoryMeta::of(MemberCategory category)
{
    // Material palette tones 200 / 500 / 700 of brown, blue grey and deep purple.
    static const MemberCategoryMeta senioren{
        QStringLiteral("Senioren"), QStringLiteral("elderly"),
        {QColor(0xFFBCAAA4), QColor(0xFF795548), QColor(0xFF5D4037)},
        QStringLiteral("Information für die Senioren"), QStringLiteral("senioren")};
    static const MemberCategoryMeta beamte{
        QStringLiteral("Beamte"), QStringLiteral("account_balance"),
        {QColor(0xFFB0BEC5), QColor(0xFF607D8B), QColor(0xFF455A64)},
        QStringLiteral("Information für die Beamten"), QStringLiteral("beamte")};
    static const MemberCategoryMeta frauenvertretung{
        QStringLiteral("Frauenvertretung"), QStringLiteral("female"),
        {QColor(0xFFB39DDB), QColor(0xFF673AB7), QColor(0xFF512DA8)},
        QStringLiteral("Information für die Frauenvertretung"), QStringLiteral("frauenvertretung")};
    // Every enumerator has a case; the return after the switch only serves a value outside the
    // enumeration, which gets the senioren data.
    switch (category) {
    case MemberCategory::senioren: return senioren;
    case MemberCategory::beamte: return beamte;
    case MemberCategory::frauenvertretung: return frauenvertretung;
    }
    return senioren;
}

// Lower-cases the text once and accepts it when any fragment occurs anywhere. For example, "Beamte
// A" becomes "beamte a", which contains "beamt". An absent text never matches.
bool MemberCategoryService::groupContains(const std::optional<QString>& text,
                                          std::initializer_list<const char*> fragments)
{
    if (!text)
        return false;
    const QString lower = text->toLower();
    for (const char* fragment : fragments)
        if (lower.contains(QLatin1String(fragment)))
            return true;
    return false;
}

const QStringList& MemberCategoryService::seniorGroupWords()
{
    static const QStringList words = {QStringLiteral("senior"), QStringLiteral("pension"), QStringLiteral("rentner")};
    return words;
}

bool MemberCategoryService::isSeniorGroup(const std::optional<QString>& contributionGroup)
{
    if (!contributionGroup)
        return false;
    const QString lower = contributionGroup->toLower();
    // Substring test, so "Pensionär" matches through "pension" and "Rentnerin" through "rentner".
    for (const QString& word : seniorGroupWords())
        if (lower.contains(word))
            return true;
    return false;
}

bool MemberCategoryService::isBeamterGroup(const std::optional<QString>& contributionGroup)
{
    return groupContains(contributionGroup, {"beamt"});
}

bool MemberCategoryService::isSenior(const MemberListRow& member)
{
    return isSeniorGroup(member.contributionGroup);
}

bool MemberCategoryService::isBeamter(const MemberListRow& member)
{
    return isBeamterGroup(member.contributionGroup);
}

bool MemberCategoryService::isFemaleGender(const std::optional<QString>& gender)
{
    if (!gender)
        return false;
    const QString g = gender->trimmed().toLower();
    // Leading blanks are trimmed first, so " Weiblich" counts as female. Any text starting with
    // "w" matches.
    return !g.isEmpty() && g.startsWith(QLatin1Char('w'));
}

bool MemberCategoryService::isFemale(const MemberListRow& member)
{
    return isFemaleGender(member.gender);
}

bool MemberCategoryService::isDiversGender(const std::optional<QString>& gender)
{
    if (!gender)
        return false;
    const QString g = gender->trimmed().toLower();
    // True for "divers" anywhere in the text or for any text starting with "d" after trimming. For
    // example, "Divers" and "d" both match.
    return !g.isEmpty() && (g.contains(QLatin1String("divers")) || g.startsWith(QLatin1Char('d')));
}

bool MemberCategoryService::isDivers(const MemberListRow& member)
{
    return isDiversGender(member.gender);
}

bool MemberCategoryService::isFrauenvertretung(const MemberListRow& member, bool includeDivers)
{
    // Female members always qualify; members with divers gender are added only when
    // `includeDivers` is set.
    return isFemale(member) || (includeDivers && isDivers(member));
}

bool MemberCategoryX::matches(MemberCategory category, const MemberListRow& member, bool includeDivers)
{
    switch (category) {
    case MemberCategory::senioren: return MemberCategoryService::isSenior(member);
    case MemberCategory::beamte: return MemberCategoryService::isBeamter(member);
    case MemberCategory::frauenvertretung:
        return MemberCategoryService::isFrauenvertretung(member, includeDivers);
    }
    return false;
}

bool MemberCategoryX::isAvailableInMode(MemberCategory category, DataMode mode)
{
    // In the election unit mode only the women's representation is offered; the local group offers
    // all three categories.
    if (mode.isElectionUnit())
        return category == MemberCategory::frauenvertretung;
    return true;
}

bool groupFilterMatches(const MemberListRow& member, const QString& key, DataMode mode,
                        const QDateTime& now)
{
    if (key == QLatin1String("jugend")) {
        // Without a birth date the member is never young. Otherwise the age is taken at `now`'s
        // date against the mode's default maximum age.
        if (!member.birthDate)
            return false;
        return YouthService::isYoungAt(member.birthDate->date(), now.date(), YouthService::defaultMaxAge(mode));
    }
    if (key == QLatin1String("sbv"))
        return isSbv(member);
    // In the election unit mode the senior and official filters let every member pass. The women's
    // filter tests female gender only, without divers.
    if (key == QLatin1String("senioren"))
        return mode.isElectionUnit() || MemberCategoryService::isSenior(member);
    if (key == QLatin1String("beamte"))
        return mode.isElectionUnit() || MemberCategoryService::isBeamter(member);
    if (key == QLatin1String("frauenvertretung"))
        return MemberCategoryService::isFemale(member);
    // Any other key, including an empty one, filters nothing out.
    return true;
}

bool groupFilterMatches(const MemberListRow& member, const QString& key, DataMode mode)
{
    // Uses the default clock's current time, so the youth result depends on the day of the call.
    return groupFilterMatches(member, key, mode, defaultClock().now());
}

} // namespace tavrel
