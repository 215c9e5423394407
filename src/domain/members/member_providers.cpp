#include "domain/members/member_providers.h"

#include "core/data_mode.h"
#include "core/exceptions.h"
#include "core/utils/name_collation.h"
#include "data/database/tables/members_table.h"
#include "domain/members/listed_members.h"
#include "domain/members/member_category_service.h"
#include "domain/providers/active_view_provider.h"
#include "domain/providers/providers.h"

namespace tavrel {

namespace {

// The rows of a list in the order lists show them: last names in German order (Öztürk
// before Zander), those of equal keys by their bytes, as the database would order them,
// and equal ones in the order read. The rows are read unordered: ordering them here
// costs less than the database's sort of every row.
template <typename Row>
QList<Row> inListOrder(QList<Row> rows)
{
    return sortedByName(std::move(rows), [](const Row& row) -> const QString& { return row.lastName; });
}

// The active mode is only settled once the stored settings have been read; until then
// a list stays loading, rather than reading every member for a mode that may change
// the moment the settings arrive. Without readable settings, the default mode holds.
void awaitStartSettings(state::Ref& ref)
{
    if (ref.watch(startSettingsProvider).isLoading())
        ref.watchValue(startSettingsProvider);
}

// The compute of a list of the members of the active mode that the lists show
// (listedMemberOf) in the order lists show them; `read` takes the database, the
// condition and the order of the query (none).
template <typename Read>
auto activeMembersInListOrder(Read read)
{
    return [read](state::Ref& ref) {
        awaitStartSettings(ref);
        const auto db = ref.watch(databaseProvider);
        const DataMode mode = ref.watch(activeViewProvider);
        watchTables(ref, db->members);
        return [db, mode, read] {
            return inListOrder(read(*db, listedMemberOf(db->members, mode), QList<db::OrderingTerm>{}));
        };
    };
}

} // namespace

const state::AsyncProvider<QList<MemberData>> allMembersProvider(
    "allMembersProvider",
    activeMembersInListOrder([](AppDatabase& db, const db::Expr& where, const QList<db::OrderingTerm>& order) {
        return db.select(db.members).where(where).orderBy(order).get();
    }));

const state::AsyncProvider<QList<MemberListRow>> memberListRowsProvider("memberListRowsProvider",
                                                                      activeMembersInListOrder(&readMemberListRows));

const state::AsyncProviderFamily<qint64, MemberData> memberRecordProvider(
    "memberRecordProvider", [](state::Ref& ref, const qint64& id) {
        const auto db = ref.watch(databaseProvider);
        watchTables(ref, db->members);
        return [db, id] {
            const std::optional<MemberData> record = db->select(db->members).where(db->members.id.equals(id)).getSingleOrNull();
            if (!record)
                throw AppException(QStringLiteral("Das Mitglied ist nicht mehr gespeichert."));
            return *record;
        };
    });

bool memberMatchesQuery(const MemberListRow& member, const QString& q)
{
    if ((member.firstName + QLatin1Char(' ') + member.lastName).toLower().contains(q))
        return true;
    for (const OptionalText* field :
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
