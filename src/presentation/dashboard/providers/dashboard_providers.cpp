/*
 * Defines the dashboard's providers: its services, the counts on its tiles, the import status, the
 * tile arrangement, and the birthday and jubilee lists with their group filters. Each async
 * provider watches its service, and usually the active mode, a filter and its tables, then returns
 * a closure that holds those values and does the query when it is run. State providers start from
 * the settings as read at startup. Writes set the in-memory provider first, then queue the
 * database update through writeInOrder. A few operations at the end delete a mode's data or force
 * the main counts and lists to reload.
 */
#include "presentation/dashboard/providers/dashboard_providers.h"

#include "data/database/tables/auditors_table.h"
#include "data/database/tables/board_members_table.h"
#include "data/database/tables/import_records_table.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/movements_table.h"
#include "data/database/tables/settings_table.h"
#include "data/database/tables/strike_leaders_table.h"
#include "domain/providers/active_view_provider.h"
#include "domain/providers/ordered_writes.h"
#include "domain/providers/providers.h"

namespace tavrel {

namespace {

using CountOfMode = int (DashboardService::*)(DataMode) const;
using CountOfAll = int (DashboardService::*)() const;
using TableOf = const db::TableBase& (*)(const AppDatabase&);

// These adapters turn a database member into a function, so the count templates can take the table
// as a template argument.
const db::TableBase& membersTable(const AppDatabase& db) { return db.members; }
const db::TableBase& movementsTable(const AppDatabase& db) { return db.movements; }
const db::TableBase& boardMembersTable(const AppDatabase& db) { return db.boardMembers; }
const db::TableBase& auditorsTable(const AppDatabase& db) { return db.auditors; }
const db::TableBase& strikeLeadersTable(const AppDatabase& db) { return db.strikeLeaders; }

// A count of the active mode over one table.
template <CountOfMode count, TableOf table>
state::Work<int> countOfActiveMode(state::Ref& ref)
{
    // Watching the service means a new service instance re-runs the count.
    const auto service = ref.watch(dashboardServiceProvider);
    // A change of the active mode re-runs the count for the new mode.
    const DataMode mode = ref.watch(activeViewProvider);
    // Any change to this table invalidates the count.
    watchTables(ref, table(service->database()));
    // Calls the count member through its pointer, with the service and mode captured by value when
    // the closure was made.
    return [service, mode] { return (*service.*count)(mode); };
}

// A count of the local group over one table, whatever the mode.
template <CountOfAll count, TableOf table>
state::Work<int> countOfLocalGroup(state::Ref& ref)
{
    const auto service = ref.watch(dashboardServiceProvider);
    // The mode is not watched, so switching modes does not re-run these counts.
    watchTables(ref, table(service->database()));
    return [service] { return (*service.*count)(); };
}

// A member-group key as stored when the run started; "alle" until the settings have
// been read and when they cannot be.
QString storedGroupKey(state::Ref& ref, QString SettingsData::*field)
{
    // Reads the settings as of the run's start, not the live row, so later edits to the settings
    // do not change this starting key.
    const std::optional<SettingsData> settings = startSettings(ref);
    // The field is picked by a pointer to member; for example, &SettingsData::birthdayFilter
    // yields the stored birthday group.
    return settings ? (*settings).*field : QStringLiteral("alle");
}

} // namespace

// --- Services ---------------------------------------------------------------------

const DatabaseServiceProvider<DashboardService> dashboardServiceProvider("dashboardServiceProvider");

const DatabaseServiceProvider<JubileeService> jubileeServiceProvider("jubileeServiceProvider");

// --- Counts -----------------------------------------------------------------------

const state::AsyncProvider<int> memberCountProvider(
    "memberCountProvider", countOfActiveMode<&DashboardService::memberCount, membersTable>);
// Board members count per active mode; auditors and strike leaders below use the mode-independent
// local-group counts.
const state::AsyncProvider<int> boardMembersCountProvider(
    "boardMembersCountProvider", countOfActiveMode<&DashboardService::boardMembersCount, boardMembersTable>);
const state::AsyncProvider<int> auditorsCountProvider(
    "auditorsCountProvider", countOfLocalGroup<&DashboardService::auditorsCount, auditorsTable>);
const state::AsyncProvider<int> strikeLeadersCountProvider(
    "strikeLeadersCountProvider", countOfLocalGroup<&DashboardService::strikeLeadersCount, strikeLeadersTable>);
// Outdated data is counted over the members table; new entries, group changes and exits below are
// counted over the movements table.
const state::AsyncProvider<int> outdatedDataCountProvider(
    "outdatedDataCountProvider", countOfActiveMode<&DashboardService::outdatedDataCount, membersTable>);
const state::AsyncProvider<int> newEntriesCountProvider(
    "newEntriesCountProvider", countOfActiveMode<&DashboardService::newEntriesCount, movementsTable>);
const state::AsyncProvider<int> ogChangeCountProvider(
    "ogChangeCountProvider", countOfActiveMode<&DashboardService::ogChangeCount, movementsTable>);
const state::AsyncProvider<int> exitsCountProvider(
    "exitsCountProvider", countOfActiveMode<&DashboardService::exitsCount, movementsTable>);

// --- Data status ------------------------------------------------------------------

const state::AsyncProvider<QList<ImportRecordData>> latestImportRecordsProvider(
    "latestImportRecordsProvider", [](state::Ref& ref) {
        const auto service = ref.watch(dashboardServiceProvider);
        const DataMode mode = ref.watch(activeViewProvider);
        // Only changes to the import records table re-run the list.
        watchTables(ref, service->database().importRecords);
        return [service, mode] { return service->latestImportRecords(mode); };
    });

const state::AsyncProvider<std::optional<ImportRecordData>> currentDataImportProvider(
    "currentDataImportProvider", [](state::Ref& ref) {
        const auto service = ref.watch(dashboardServiceProvider);
        const DataMode mode = ref.watch(activeViewProvider);
        watchTables(ref, service->database().importRecords);
        return [service, mode] { return service->currentDataImport(mode); };
    });

// --- Arrangement ------------------------------------------------------------------

const state::StateProvider<std::optional<QString>> dashboardLayoutTextProvider(
    "dashboardLayoutTextProvider", [](state::Ref& ref) {
        const std::optional<SettingsData> settings = startSettings(ref);
        // No text while the settings have not been read or lack a layout.
        return settings ? settings->dashboardLayout : std::nullopt;
    });

const state::Provider<std::shared_ptr<DashboardLayoutNotifier>> dashboardLayoutNotifierProvider(
    "dashboardLayoutNotifierProvider", [](state::Ref& ref) {
        // A raw pointer to the container is taken, because the store's closures outlive this Ref.
        state::ProviderContainer* container = &ref.container();
        ref.watch(dashboardLayoutTextProvider);
        DashboardLayoutNotifier::Store store{
            [container] { return container->read(dashboardLayoutTextProvider); },
            [container](const std::optional<QString>& text, std::function<void(const QString&)> onFailure) {
                // The text provider is set first, so readers see the new layout at once; the
                // database write is queued after earlier writes and reports failures to onFailure.
                container->set(dashboardLayoutTextProvider, text);
                writeInOrder(
                    *container, nullptr,
                    [text](AppDatabase& database) {
                        SettingsChanges changes;
                        // The change set carries only the layout.
                        changes.dashboardLayout = text;
                        database.updateSettings(changes);
                    },
                    {}, std::move(onFailure));
            }};
        // The notifier is built for the mode shown now; watching the mode builds a new one on each
        // switch.
        auto notifier = std::make_shared<DashboardLayoutNotifier>(std::move(store), ref.watch(activeViewProvider));
        // Each change of the notifier's state makes the layout provider read state() again.
        notifier->setOnChange([container] { container->invalidate(dashboardLayoutProvider); });
        // A notifier of a mode no longer shown tells nobody.
        ref.onDispose([notifier] { notifier->setOnChange(nullptr); });
        return notifier;
    });

const state::Provider<DashboardLayout> dashboardLayoutProvider(
    "dashboardLayoutProvider", [](state::Ref& ref) { return ref.watch(dashboardLayoutNotifierProvider)->state(); });

// Edit mode starts off in every run.
const state::StateProvider<bool> dashboardEditModeProvider("dashboardEditModeProvider",
                                                           [](state::Ref&) { return false; });

// --- Birthdays --------------------------------------------------------------------

const state::StateProvider<QString> birthdayFilterProvider(
    "birthdayFilterProvider", [](state::Ref& ref) { return storedGroupKey(ref, &SettingsData::birthdayFilter); });

const state::AsyncProvider<QList<MemberData>> todayBirthdaysProvider(
    "todayBirthdaysProvider", [](state::Ref& ref) {
        const auto service = ref.watch(birthdayServiceProvider);
        const DataMode mode = ref.watch(activeViewProvider);
        // Changing the group filter, the mode or the members table re-runs the day's list.
        const QString filter = ref.watch(birthdayFilterProvider);
        watchTables(ref, service->database().members);
        return [service, mode, filter] { return service->getTodayBirthdays(mode, filter); };
    });

const state::AsyncProvider<QMap<int, QList<MemberData>>> monthlyBirthdaysProvider(
    "monthlyBirthdaysProvider", [](state::Ref& ref) {
        const auto service = ref.watch(birthdayServiceProvider);
        const DataMode mode = ref.watch(activeViewProvider);
        const QString filter = ref.watch(birthdayFilterProvider);
        watchTables(ref, service->database().members);
        // The month is taken when the provider is built, outside the closure, and is not watched;
        // the list keeps that month until something it watches changes.
        const int month = defaultClock().today().month();
        return [service, mode, filter, month] { return service->getMonthlyBirthdays(month, mode, filter); };
    });

// --- Jubilees ---------------------------------------------------------------------

const state::StateProvider<QString> jubileeGroupFilterProvider(
    "jubileeGroupFilterProvider",
    [](state::Ref& ref) { return storedGroupKey(ref, &SettingsData::jubileeGroupFilter); });

const state::StateProvider<JubileeDateRange> jubileeDateRangeProvider("jubileeDateRangeProvider", [](state::Ref&) {
    // The range covers the whole current year, from 1 January to 31 December of the year read at
    // build time.
    const int year = defaultClock().today().year();
    return JubileeDateRange{QDate(year, 1, 1), QDate(year, 12, 31)};
});

// The jubilee rules take the extra years from the settings row.
const state::AsyncProvider<QList<JubileeMember>> currentMonthJubileesProvider(
    "currentMonthJubileesProvider", [](state::Ref& ref) {
        const auto service = ref.watch(jubileeServiceProvider);
        const DataMode mode = ref.watch(activeViewProvider);
        const QString filter = ref.watch(jubileeGroupFilterProvider);
        // The settings table is watched as well, because the extra jubilee years come from it.
        watchTables(ref, service->database().members, service->database().settings);
        return [service, mode, filter] { return service->getCurrentMonthJubilees(mode, filter); };
    });

const state::AsyncProvider<QList<JubileeMember>> yearlyJubileesProvider(
    "yearlyJubileesProvider", [](state::Ref& ref) {
        const auto service = ref.watch(jubileeServiceProvider);
        const DataMode mode = ref.watch(activeViewProvider);
        const QString filter = ref.watch(jubileeGroupFilterProvider);
        // A changed date range re-runs the query.
        const JubileeDateRange range = ref.watch(jubileeDateRangeProvider);
        watchTables(ref, service->database().members, service->database().settings);
        return [service, mode, filter, range] { return service->getJubileesInRange(range, mode, filter); };
    });

void GroupFilterNotifier::setFilter(const QString& key)
{
    // The provider is set before the write, so the card shows the new group at once; the write is
    // queued with no completion or failure callback.
    m_container.set(m_provider, key);
    writeInOrder(m_container, nullptr, [field = m_field, key](AppDatabase& database) {
        SettingsChanges changes;
        // The field is chosen by a pointer to member of SettingsChanges, bound by each subclass
        // below.
        changes.*field = key;
        database.updateSettings(changes);
    });
}

// Binds the birthday provider to the birthday field of the settings.
BirthdayFilterNotifier::BirthdayFilterNotifier(state::ProviderContainer& container)
    : GroupFilterNotifier(container, birthdayFilterProvider, &SettingsChanges::birthdayFilter)
{
}

// Binds the jubilee provider to the jubilee group field of the settings.
JubileeGroupFilterNotifier::JubileeGroupFilterNotifier(state::ProviderContainer& container)
    : GroupFilterNotifier(container, jubileeGroupFilterProvider, &SettingsChanges::jubileeGroupFilter)
{
}

// --- Operations -----------------------------------------------------------------------

void deleteModeData(state::ProviderContainer& container, DataMode dataMode, QObject* context,
                    std::function<void()> onDone, std::function<void(const QString&)> onFailure)
{
    writeInOrder(
        container, context,
        [service = container.read(dashboardServiceProvider), dataMode](AppDatabase&) {
            service->deleteModeData(dataMode);
        },
        std::move(onDone), std::move(onFailure));
}

void refreshDashboard(state::ProviderContainer& container)
{
    // Only these three providers are reloaded; the other providers refresh through their own table
    // and mode watches.
    container.invalidateAll({memberCountProvider.id(), todayBirthdaysProvider.id(), currentMonthJubileesProvider.id()});
}

} // namespace tavrel
