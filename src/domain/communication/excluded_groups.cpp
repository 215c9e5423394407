/*
 * Defines the four contribution groups that the lists can leave out, and turns the user's switches
 * into the words to filter by. passesGroupTest applies those words with
 * DataValidationService::groupContainsAny, so its test matches the one the counts use.
 */
#include "domain/communication/excluded_groups.h"

#include "domain/communication/data_validation_service.h"
#include "domain/members/member_category_service.h"

namespace tavrel {

const QList<ExcludedGroupDef>& excludedGroupDefs()
{
    // The seniors' switch covers what the seniors' list shows: one rule for both.
    static const QList<ExcludedGroupDef> defs = {
        {ExcludedGroup::seniors, QStringLiteral("Senioren / Pensionäre"), MemberCategoryService::seniorGroupWords()},
        {ExcludedGroup::widowed, QStringLiteral("Verwitwet"),
         {QStringLiteral("verwitwet"), QStringLiteral("witwe"), QStringLiteral("witwer"),
          QStringLiteral("hinterbliebene")}},
        {ExcludedGroup::parentalLeave, QStringLiteral("Elternzeit"), {QStringLiteral("elternzeit")}},
        {ExcludedGroup::minimumContribution, QStringLiteral("Mindestbeitrag"), {QStringLiteral("mindestbeitrag")}},
    };
    return defs;
}

QStringList wordsLeftOut(const QSet<ExcludedGroup>& letIn)
{
    QStringList words;
    for (const ExcludedGroupDef& def : excludedGroupDefs())
        if (!letIn.contains(def.group))
            words += def.words;
    return words;
}

bool passesGroupTest(const std::optional<QString>& contributionGroup, const QSet<ExcludedGroup>& letIn)
{
    return !DataValidationService::groupContainsAny(contributionGroup, wordsLeftOut(letIn));
}

} // namespace tavrel
