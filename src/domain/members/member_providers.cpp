#include "domain/members/member_providers.h"

#include "core/data_mode.h"
#include "core/utils/name_collation.h"
#include "data/database/tables/members_table.h"
#include "domain/members/member_category_service.h"
#include "domain/providers/active_view_provider.h"
#include "domain/providers/providers.h"

namespace tavrel {

const state::AsyncProvider<QList<MemberData>> allMembersProvider(
    "allMembersProvider", [](state::Ref& ref) {
        const auto db = ref.watch(databaseProvider);
        const DataMode mode = ref.watch(activeViewProvider);
        watchTables(ref, db->members);
        return [db, mode] {
            const auto& m = db->members;
            QList<MemberData> rows = db->select(m)
                                         .where(m.isActive.equals(true))
                                         .where(m.isInExitProcess.equals(false))
                                         .where(m.dataMode.equals(mode.storedText()))
                                         .orderBy({m.lastName.asc()})
                                         .get();
            rows.removeIf([](const MemberData& row) {
                return row.firstName.trimmed().isEmpty() && row.lastName.trimmed().isEmpty();
            });
            // The query's byte order puts Öztürk after Zander; lists show last names in
            // German order, and equal ones keep the query's order.
            return sortedByNames(std::move(rows), [](const MemberData& row) { return QStringList{row.lastName}; });
        };
    });

bool memberMatchesQuery(const MemberData& member, const QString& q)
{
    if ((member.firstName + QLatin1Char(' ') + member.lastName).toLower().contains(q))
        return true;
    for (const std::optional<QString>* field :
         {&member.company1, &member.location1, &member.preferredLocation, &member.workLocation,
          &member.contributionGroup, &member.activity}) {
        if (*field && (*field)->toLower().contains(q))
            return true;
    }
    return false;
}

const state::AsyncProvider<QList<MemberData>> sbvMembersProvider(
    "sbvMembersProvider", [](state::Ref& ref) {
        const QList<MemberData> all = ref.watchValue(allMembersProvider);
        return [all] {
            QList<MemberData> marked;
            for (const MemberData& member : all)
                if (isSbv(member))
                    marked.append(member);
            return marked;
        };
    });

const state::AsyncProvider<int> sbvCountProvider("sbvCountProvider", [](state::Ref& ref) {
    const int count = static_cast<int>(ref.watchValue(sbvMembersProvider).size());
    return [count] { return count; };
});

} // namespace tavrel
