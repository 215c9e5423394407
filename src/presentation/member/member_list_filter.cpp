/*
 * Turns the member list's filter state into a predicate over member rows and applies it to a
 * loaded member set. test() picks at most one category check, which can depend on the data mode
 * and the current date. It then turns each non-empty field selection into a set paired with a
 * pointer to the matching row field. The closure it returns lets a member pass only if the
 * category check and every field test pass. scopedRows picks either the SBV mark or that predicate
 * and returns the passing row indices in load order, while distinctFieldValues gathers the values
 * the field filters can offer.
 */
#include "presentation/member/member_list_filter.h"

#include "data/database/tables/members_table.h"
#include "domain/members/member_category_service.h"
#include "domain/members/youth_service.h"

#include <QSet>

#include <utility>
#include <vector>

namespace tavrel {

QString memberListCategoryLabel(MemberListCategory category)
{
    switch (category) {
    case MemberListCategory::alle: return QStringLiteral("Alle");
    case MemberListCategory::jugend: return QStringLiteral("Jugend");
    case MemberListCategory::senioren: return QStringLiteral("Senioren");
    case MemberListCategory::beamte: return QStringLiteral("Beamte");
    case MemberListCategory::frauenvertretung: return QStringLiteral("Frauenvertretung");
    }
    // Reached only for a value outside the listed enumerators; the label is then empty.
    return {};
}

bool MemberListFilter::hasFieldFilters() const
{
    // includeDivers is not counted, so on its own it makes no filter active.
    return !activity.isEmpty() || !company.isEmpty() || !gender.isEmpty()
        || !contributionGroup.isEmpty();
}

void MemberListFilter::reset()
{
    // Everything goes back to the defaults, includeDivers included, even though isActive does not
    // look at it.
    category = MemberListCategory::alle;
    includeDivers = false;
    activity.clear();
    company.clear();
    gender.clear();
    contributionGroup.clear();
}

std::function<bool(const MemberListRow&)> MemberListFilter::test(DataMode mode, const QDateTime& now) const
{
    // In election-unit mode the senior and Beamte categories set no check, so every member passes
    // them, as with "Alle".
    const bool wb = mode.isElectionUnit();
    std::function<bool(const MemberListRow&)> inCategory;
    switch (category) {
    case MemberListCategory::alle:
        break;
    case MemberListCategory::jugend: {
        // The age limit depends on the mode, and the date is fixed when the predicate is built, so
        // a predicate kept past midnight still judges age by the earlier day.
        const int limit = YouthService::defaultMaxAge(mode);
        const QDate today = now.date();
        inCategory = [limit, today](const MemberListRow& m) {
            // A member without a birth date never counts as young.
            return m.birthDate && YouthService::isYoungAt(m.birthDate->date(), today, limit);
        };
        break;
    }
    case MemberListCategory::senioren:
        if (!wb)
            inCategory = &MemberCategoryService::isSenior;
        break;
    case MemberListCategory::beamte:
        if (!wb)
            inCategory = &MemberCategoryService::isBeamter;
        break;
    case MemberListCategory::frauenvertretung: {
        // Copied into the lambda so that the predicate does not refer back to the filter object.
        const bool divers = includeDivers;
        inCategory = [divers](const MemberListRow& m) { return MemberCategoryService::isFrauenvertretung(m, divers); };
        break;
    }
    }
    using Field = OptionalText MemberListRow::*;
    std::vector<std::pair<QSet<QString>, Field>> fieldTests;
    const std::pair<const QStringList*, Field> filters[] = {
        {&activity, &MemberListRow::activity},
        {&company, &MemberListRow::company1},
        {&gender, &MemberListRow::gender},
        {&contributionGroup, &MemberListRow::contributionGroup},
    };
    // Example: company {"A","B"} with the other lists empty gives one test, and a member then
    // passes only if company1 is present and equal to "A" or "B".
    for (const auto& [chosen, field] : filters)
        if (!chosen->isEmpty())
            fieldTests.emplace_back(QSet<QString>(chosen->begin(), chosen->end()), field);
    // Both are captured by value, so the closure stays usable after the filter has changed or
    // gone.
    return [inCategory, fieldTests](const MemberListRow& m) {
        if (inCategory && !inCategory(m))
            return false;
        for (const auto& [allowed, field] : fieldTests) {
            const std::optional<QString>& value = m.*field;
            // A missing value fails any field test that is set, whatever the allowed set holds.
            if (!value || !allowed.contains(*value))
                return false;
        }
        return true;
    };
}

MemberRows scopedRows(const KeyedMembers& members, bool sbvOnly, const MemberListFilter& filter,
                      DataMode mode, const QDateTime& now)
{
    // With nothing to filter, every row is returned without evaluating any predicate.
    if (!sbvOnly && !filter.isActive())
        return members.allRows();
    const std::function<bool(const MemberListRow&)> keep =
        sbvOnly ? std::function<bool(const MemberListRow&)>(&isSbv<MemberListRow>) : filter.test(mode, now);
    MemberRows rows;
    for (int row = 0; row < members.size(); ++row)
        if (keep(members.member(row)))
            rows.append(row);
    return rows;
}

QStringList distinctFieldValues(const QList<MemberListRow>& rows,
                                OptionalText MemberListRow::*field)
{
    QStringList values;
    QSet<QString> seen;
    for (const MemberListRow& m : rows) {
        const std::optional<QString>& value = m.*field;
        // Absent and empty values are skipped, and a repeated value keeps the position where it
        // was first seen; for example "B","A","B" gives "B","A".
        if (value && !value->isEmpty() && !seen.contains(*value)) {
            seen.insert(*value);
            values << *value;
        }
    }
    return values;
}

} // namespace tavrel
