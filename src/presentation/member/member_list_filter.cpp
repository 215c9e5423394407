#include "presentation/member/member_list_filter.h"

#include "domain/services/member_category_service.h"
#include "domain/services/youth_service.h"

#include <QSet>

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
    return {};
}

bool MemberListFilter::hasFieldFilters() const
{
    return !activity.isEmpty() || !company.isEmpty() || !gender.isEmpty()
        || !contributionGroup.isEmpty();
}

void MemberListFilter::reset()
{
    category = MemberListCategory::alle;
    includeDivers = false;
    activity.clear();
    company.clear();
    gender.clear();
    contributionGroup.clear();
}

QList<MemberData> MemberListFilter::applyCategory(const QList<MemberData>& rows, DataMode mode,
                                                  const QDateTime& now) const
{
    const bool wb = mode.isElectionUnit();
    std::function<bool(const MemberData&)> keep;
    switch (category) {
    case MemberListCategory::alle:
        return rows;
    case MemberListCategory::jugend: {
        const int limit = YouthService::defaultMaxAge(mode);
        keep = [limit, now](const MemberData& m) {
            return m.birthDate && YouthService::isYoungAt(m.birthDate->date(), now.date(), limit);
        };
        break;
    }
    case MemberListCategory::senioren:
        if (wb)
            return rows;
        keep = &MemberCategoryService::isSenior;
        break;
    case MemberListCategory::beamte:
        if (wb)
            return rows;
        keep = &MemberCategoryService::isBeamter;
        break;
    case MemberListCategory::frauenvertretung: {
        const bool divers = includeDivers;
        keep = [divers](const MemberData& m) { return MemberCategoryService::isFrauenvertretung(m, divers); };
        break;
    }
    }
    QList<MemberData> result;
    for (const MemberData& m : rows)
        if (keep(m))
            result.append(m);
    return result;
}

QList<MemberData> MemberListFilter::applyFieldFilters(const QList<MemberData>& rows) const
{
    const std::pair<const QStringList*, std::optional<QString> MemberData::*> filters[] = {
        {&activity, &MemberData::activity},
        {&company, &MemberData::company1},
        {&gender, &MemberData::gender},
        {&contributionGroup, &MemberData::contributionGroup},
    };
    QList<MemberData> result = rows;
    for (const auto& [chosen, field] : filters) {
        if (chosen->isEmpty())
            continue;
        const QSet<QString> allowed(chosen->begin(), chosen->end());
        result.removeIf([&](const MemberData& m) {
            const std::optional<QString>& value = m.*field;
            return !value || !allowed.contains(*value);
        });
    }
    return result;
}

QList<MemberData> scopedMembers(const QList<MemberData>& rows, bool sbvOnly,
                                const MemberListFilter& filter, DataMode mode,
                                const QDateTime& now)
{
    if (sbvOnly) {
        QList<MemberData> marked;
        for (const MemberData& m : rows)
            if (isSbv(m))
                marked.append(m);
        return marked;
    }
    return filter.applyFieldFilters(filter.applyCategory(rows, mode, now));
}

QStringList distinctFieldValues(const QList<MemberData>& rows,
                                std::optional<QString> MemberData::*field)
{
    QStringList values;
    QSet<QString> seen;
    for (const MemberData& m : rows) {
        const std::optional<QString>& value = m.*field;
        if (value && !value->isEmpty() && !seen.contains(*value)) {
            seen.insert(*value);
            values << *value;
        }
    }
    return values;
}

} // namespace tavrel
