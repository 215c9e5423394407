#include "presentation/communication/providers/communication_providers.h"

#include "domain/providers/active_view_provider.h"
#include "domain/providers/member_providers.h"

namespace tavrel {

namespace {

// The keyed form of a member list provider: computed again whenever the list is.
state::AsyncProvider<KeyedMembersPtr>::Compute keyed(const state::AsyncProvider<QList<MemberData>>& source)
{
    return [&source](state::Ref& ref) {
        return std::make_shared<const KeyedMembers>(membersOf(ref.watch(source)));
    };
}

} // namespace

const DatabaseServiceProvider<DataValidationService> dataValidationServiceProvider("dataValidationServiceProvider");

const state::AsyncProvider<QList<MemberData>> allOutdatedMembersProvider(
    "allOutdatedMembersProvider", [](state::Ref& ref) {
        const auto service = ref.watch(dataValidationServiceProvider);
        return service->getOutdatedMembers(ref.watch(activeViewProvider));
    });

const state::AsyncProvider<QList<MemberData>> membersWithoutFamRsProvider(
    "membersWithoutFamRsProvider", [](state::Ref& ref) {
        const auto service = ref.watch(dataValidationServiceProvider);
        return service->getMembersWithoutFamRs(ref.watch(activeViewProvider));
    });

// Counted by a narrow query: the dashboard needs the number, not the rows. It is
// invalidated together with the list, so the two agree.
const state::AsyncProvider<int> membersWithoutFamRsCountProvider(
    "membersWithoutFamRsCountProvider", [](state::Ref& ref) {
        const auto service = ref.watch(dataValidationServiceProvider);
        return service->countMembersWithoutFamRs(ref.watch(activeViewProvider));
    });

const state::AsyncProvider<KeyedMembersPtr> keyedAllMembersProvider("keyedAllMembersProvider",
                                                                    keyed(allMembersProvider));
const state::AsyncProvider<KeyedMembersPtr> keyedOutdatedMembersProvider("keyedOutdatedMembersProvider",
                                                                         keyed(allOutdatedMembersProvider));
const state::AsyncProvider<KeyedMembersPtr> keyedMembersWithoutFamRsProvider("keyedMembersWithoutFamRsProvider",
                                                                             keyed(membersWithoutFamRsProvider));

void invalidateCommunicationLists(state::ProviderContainer& container)
{
    container.invalidate(allOutdatedMembersProvider);
    container.invalidate(membersWithoutFamRsProvider);
    container.invalidate(membersWithoutFamRsCountProvider);
}

} // namespace tavrel
