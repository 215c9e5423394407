/*
 * Defines the phone list's state providers. Each one watches its service, the active data mode and
 * the tables its read depends on, and returns a closure that runs the read later. A new mode or a
 * commit to any watched table therefore reruns that read. The closures capture service and mode by
 * value, so they do not reach back into the ref.
 */
#include "domain/phone_list/phone_list_providers.h"

#include "core/data_mode.h"
#include "data/database/tables/delegates_table.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/phone_call_records_table.h"
#include "data/database/tables/phone_list_entries_table.h"
#include "domain/providers/active_view_provider.h"

namespace tavrel {

const DatabaseServiceProvider<PhoneListService> phoneListServiceProvider("phoneListServiceProvider");

const state::AsyncProvider<PhoneListEntries> phoneListEntriesProvider(
    "phoneListEntriesProvider", [](state::Ref& ref) {
        const auto service = ref.watch(phoneListServiceProvider);
        const DataMode mode = ref.watch(activeViewProvider);
        // The delegates too: an entry whose delegate goes is unassigned from then on.
        watchTables(ref, service->database().phoneListEntries, service->database().delegates);
        // The read happens in the returned closure, not while the watches are registered.
        return [service, mode] { return service->getAllEntries(mode); };
    });

const state::AsyncProvider<CallRecordsByMember> phoneCallRecordsProvider(
    "phoneCallRecordsProvider", [](state::Ref& ref) {
        const auto service = ref.watch(phoneListServiceProvider);
        const DataMode mode = ref.watch(activeViewProvider);
        // Call records depend on no other table, so they alone are watched.
        watchTables(ref, service->database().phoneCallRecords);
        return [service, mode] { return service->getAllCallRecordsGrouped(mode); };
    });

const state::AsyncProvider<QList<DelegateData>> delegatesProvider("delegatesProvider", [](state::Ref& ref) {
    const auto service = ref.watch(delegateServiceProvider);
    const DataMode mode = ref.watch(activeViewProvider);
    // The delegate list reads only delegates; assignments do not change it.
    watchTables(ref, service->database().delegates);
    return [service, mode] { return service->getAllDelegates(mode); };
});

const state::AsyncProvider<DelegateMemberCounts> delegateMemberCountsProvider(
    "delegateMemberCountsProvider", [](state::Ref& ref) {
        const auto service = ref.watch(delegateServiceProvider);
        const DataMode mode = ref.watch(activeViewProvider);
        // The members too: a member gone with an import no longer counts, one back counts again.
        watchTables(ref, service->database().phoneListEntries, service->database().delegates,
                    service->database().members);
        return [service, mode] { return service->getDelegateMemberCounts(mode); };
    });

} // namespace tavrel
