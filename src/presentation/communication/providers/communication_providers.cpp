#include "presentation/communication/providers/communication_providers.h"

#include "core/data_mode.h"
#include "data/database/tables/members_table.h"
#include "domain/members/member_providers.h"
#include "domain/providers/active_view_provider.h"

namespace tavrel {

namespace {

// The keyed form of a member list provider: computed again whenever the list is.
template <typename Row>
state::AsyncProvider<KeyedMembersPtr>::Compute keyed(const state::AsyncProvider<QList<Row>>& source)
{
    return [&source](state::Ref& ref) -> state::Work<KeyedMembersPtr> {
        const QList<Row> members = ref.watchValue(source);
        return [members] { return shareKeyedMembers(members); };
    };
}

// A list or count of the active mode's members by the data validation service; it
// follows the commits to the members table.
template <typename Read>
auto ofActiveMode(Read read)
{
    return [read](state::Ref& ref) {
        const auto service = ref.watch(dataValidationServiceProvider);
        const DataMode mode = ref.watch(activeViewProvider);
        watchTables(ref, service->database().members);
        return [service, mode, read] { return read(*service, mode); };
    };
}

} // namespace

const DatabaseServiceProvider<DataValidationService> dataValidationServiceProvider("dataValidationServiceProvider");

const state::AsyncProvider<QList<MemberListRow>> allOutdatedMembersProvider(
    "allOutdatedMembersProvider", ofActiveMode([](const DataValidationService& service, DataMode mode) {
        return service.getOutdatedMembers(mode);
    }));
const state::AsyncProvider<QList<MemberListRow>> membersWithoutFamRsProvider(
    "membersWithoutFamRsProvider", ofActiveMode([](const DataValidationService& service, DataMode mode) {
        return service.getMembersWithoutFamRs(mode);
    }));
// Counted by a narrow query: the dashboard needs the number, not the rows. Both follow
// the same table, so the two agree.
const state::AsyncProvider<int> membersWithoutFamRsCountProvider(
    "membersWithoutFamRsCountProvider", ofActiveMode([](const DataValidationService& service, DataMode mode) {
        return service.countMembersWithoutFamRs(mode);
    }));

const state::AsyncProvider<KeyedMembersPtr> keyedAllMembersProvider("keyedAllMembersProvider",
                                                                    keyed(memberListRowsProvider));
const state::AsyncProvider<KeyedMembersPtr> keyedOutdatedMembersProvider("keyedOutdatedMembersProvider",
                                                                         keyed(allOutdatedMembersProvider));
const state::AsyncProvider<KeyedMembersPtr> keyedMembersWithoutFamRsProvider("keyedMembersWithoutFamRsProvider",
                                                                             keyed(membersWithoutFamRsProvider));

} // namespace tavrel
