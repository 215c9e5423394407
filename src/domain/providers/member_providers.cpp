/*
 * Builds the member lists of the active mode. allMembersProvider runs the query and sorts by
 * German name order. The search list, the SBV list and the SBV count all derive from it through
 * membersOf, so a load error or a pending load reaches each of them as an AppException. The two
 * invalidate helpers refresh that chain after an SBV mark changes.
 */
#include "domain/providers/member_providers.h"

#include "core/utils/name_collation.h"
#include "domain/providers/active_view_provider.h"
#include "domain/providers/providers.h"
#include "domain/services/member_category_service.h"

namespace tavrel {

QList<MemberData> membersOf(const state::AsyncValue<QList<MemberData>>& value)
{
    // A failed load is passed on with its own text; a load still running becomes a German message.
    if (value.hasError())
        throw AppException(value.error());
    if (!value.hasValue())
        throw AppException(QStringLiteral("Die Mitglieder werden noch geladen."));
    return value.value();
}

const state::AsyncProvider<QList<MemberData>> allMembersProvider(
    "allMembersProvider", [](state::Ref& ref) {
        const auto db = ref.watch(databaseProvider);
        // Watching the active view makes the list compute again when the mode changes.
        const QString mode = ref.watch(activeViewProvider);
        const auto& m = db->members;
        QList<MemberData> rows = db->select(m)
                                     .where(m.isActive.equals(true))
                                     .where(m.isInExitProcess.equals(false))
                                     .where(m.dataMode.equals(mode))
                                     .orderBy({m.lastName.asc()})
                                     .get();
        // Only rows blank in both names go; a row with just one of them stays.
        rows.removeIf([](const MemberData& row) {
            return row.firstName.trimmed().isEmpty() && row.lastName.trimmed().isEmpty();
        });
        // The query's byte order puts Öztürk after Zander; lists show last names in
        // German order, and equal ones keep the query's order.
        return sortedByNames(rows, [](const MemberData& row) { return QStringList{row.lastName}; });
    });

bool memberMatchesQuery(const MemberData& member, const QString& q)
{
    // The names are joined with a blank, so "anna schmidt" matches across first and last name; `q`
    // must already be lower-cased.
    if ((member.firstName + QLatin1Char(' ') + member.lastName).toLower().contains(q))
        return true;
    for (const std::optional<QString>* field :
         {&member.company1, &member.location1, &member.preferredLocation, &member.workLocation,
          &member.contributionGroup, &member.activity}) {
        // Fields that are absent are skipped, not matched as empty text.
        if (*field && (*field)->toLower().contains(q))
            return true;
    }
    return false;
}

const state::AsyncProviderFamily<QString, QList<MemberData>> filteredMembersProvider(
    "filteredMembersProvider", [](state::Ref& ref, const QString& query) {
        const QList<MemberData> all = membersOf(ref.watch(allMembersProvider));
        if (query.isEmpty())
            return all;
        // The query is lower-cased but not trimmed: a single blank matches every member, since the
        // joined name always contains one.
        const QString q = query.toLower();
        QList<MemberData> matching;
        for (const MemberData& member : all)
            if (memberMatchesQuery(member, q))
                matching.append(member);
        return matching;
    });

const state::AsyncProvider<QList<MemberData>> sbvMembersProvider(
    "sbvMembersProvider", [](state::Ref& ref) {
        QList<MemberData> marked;
        for (const MemberData& member : membersOf(ref.watch(allMembersProvider)))
            if (isSbv(member))
                marked.append(member);
        return marked;
    });

const state::AsyncProvider<int> sbvCountProvider("sbvCountProvider", [](state::Ref& ref) {
    const auto value = ref.watch(sbvMembersProvider);
    // Counts the derived SBV list, so its errors and loading state pass through membersOf.
    return static_cast<int>(membersOf(value).size());
});

void invalidateAfterSbvMark(state::ProviderContainer& container, const QString& listQuery)
{
    container.invalidate(allMembersProvider);
    // After a mark only the filtered list of the given query is invalidated.
    container.invalidate(filteredMembersProvider(listQuery));
    container.invalidate(sbvCountProvider);
}

void invalidateAfterSbvUnmark(state::ProviderContainer& container)
{
    container.invalidate(allMembersProvider);
    // After an unmark the filtered lists of every query are invalidated.
    container.invalidateFamily(filteredMembersProvider);
    container.invalidate(sbvCountProvider);
}

} // namespace tavrel
