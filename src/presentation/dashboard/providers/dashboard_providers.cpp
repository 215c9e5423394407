#include "presentation/dashboard/providers/dashboard_providers.h"

#include "domain/providers/active_view_provider.h"
#include "domain/providers/member_providers.h"
#include "domain/providers/providers.h"
#include "presentation/communication/providers/communication_providers.h"

namespace tavrel {

namespace {

using CountOfMode = int (DashboardService::*)(const QString&) const;
using CountOfAll = int (DashboardService::*)() const;

template <CountOfMode count>
int countOfActiveMode(state::Ref& ref)
{
    const auto service = ref.watch(dashboardServiceProvider);
    return (*service.*count)(ref.watch(activeViewProvider));
}

template <CountOfAll count>
int countOfLocalGroup(state::Ref& ref)
{
    const auto service = ref.watch(dashboardServiceProvider);
    return (*service.*count)();
}

// A member-group key as stored; "alle" when the settings cannot be read.
QString storedGroupKey(state::Ref& ref, QString SettingsData::*field)
{
    try {
        return ref.watch(databaseProvider)->getSettings().*field;
    } catch (const std::exception&) {
        return QStringLiteral("alle");
    }
}

} // namespace

// --- Services ---------------------------------------------------------------------

const DatabaseServiceProvider<DashboardService> dashboardServiceProvider("dashboardServiceProvider");

const DatabaseServiceProvider<JubileeService> jubileeServiceProvider("jubileeServiceProvider");

// --- Counts -----------------------------------------------------------------------

const state::AsyncProvider<int> memberCountProvider("memberCountProvider",
                                                    countOfActiveMode<&DashboardService::memberCount>);
const state::AsyncProvider<int> boardMembersCountProvider("boardMembersCountProvider",
                                                          countOfActiveMode<&DashboardService::boardMembersCount>);
const state::AsyncProvider<int> auditorsCountProvider("auditorsCountProvider",
                                                      countOfLocalGroup<&DashboardService::auditorsCount>);
const state::AsyncProvider<int> strikeLeadersCountProvider(
    "strikeLeadersCountProvider", countOfLocalGroup<&DashboardService::strikeLeadersCount>);
const state::AsyncProvider<int> outdatedDataCountProvider("outdatedDataCountProvider",
                                                          countOfActiveMode<&DashboardService::outdatedDataCount>);
const state::AsyncProvider<int> newEntriesCountProvider("newEntriesCountProvider",
                                                        countOfActiveMode<&DashboardService::newEntriesCount>);
const state::AsyncProvider<int> ogChangeCountProvider("ogChangeCountProvider",
                                                      countOfActiveMode<&DashboardService::ogChangeCount>);
const state::AsyncProvider<int> exitsCountProvider("exitsCountProvider",
                                                   countOfActiveMode<&DashboardService::exitsCount>);

// --- Data status ------------------------------------------------------------------

const state::AsyncProvider<QList<ImportRecordData>> latestImportRecordsProvider(
    "latestImportRecordsProvider", [](state::Ref& ref) {
        return ref.watch(dashboardServiceProvider)->latestImportRecords(ref.watch(activeViewProvider));
    });

const state::AsyncProvider<std::optional<ImportRecordData>> currentDataImportProvider(
    "currentDataImportProvider", [](state::Ref& ref) {
        // Watched only for its invalidations: every write of import records drops it.
        ref.watch(latestImportRecordsProvider);
        return ref.watch(dashboardServiceProvider)->currentDataImport(ref.watch(activeViewProvider));
    });

// --- Arrangement ------------------------------------------------------------------

const state::Provider<std::shared_ptr<DashboardLayoutNotifier>> dashboardLayoutNotifierProvider(
    "dashboardLayoutNotifierProvider", [](state::Ref& ref) {
        auto notifier =
            std::make_shared<DashboardLayoutNotifier>(ref.watch(databaseProvider), ref.watch(activeViewProvider));
        state::ProviderContainer* container = &ref.container();
        notifier->setOnChange([container] { container->invalidate(dashboardLayoutProvider); });
        // A notifier of a mode no longer shown tells nobody.
        ref.onDispose([notifier] { notifier->setOnChange(nullptr); });
        return notifier;
    });

const state::Provider<DashboardLayout> dashboardLayoutProvider(
    "dashboardLayoutProvider", [](state::Ref& ref) { return ref.watch(dashboardLayoutNotifierProvider)->state(); });

const state::StateProvider<bool> dashboardEditModeProvider("dashboardEditModeProvider",
                                                           [](state::Ref&) { return false; });

// --- Birthdays --------------------------------------------------------------------

const state::StateProvider<QString> birthdayFilterProvider(
    "birthdayFilterProvider", [](state::Ref& ref) { return storedGroupKey(ref, &SettingsData::birthdayFilter); });

const state::AsyncProvider<QList<MemberData>> todayBirthdaysProvider(
    "todayBirthdaysProvider", [](state::Ref& ref) {
        const auto service = ref.watch(birthdayServiceProvider);
        const QString mode = ref.watch(activeViewProvider);
        return service->getTodayBirthdays(mode, ref.watch(birthdayFilterProvider));
    });

const state::AsyncProvider<QMap<int, QList<MemberData>>> monthlyBirthdaysProvider(
    "monthlyBirthdaysProvider", [](state::Ref& ref) {
        const auto service = ref.watch(birthdayServiceProvider);
        const QString mode = ref.watch(activeViewProvider);
        const QString filter = ref.watch(birthdayFilterProvider);
        return service->getMonthlyBirthdays(defaultClock().today().month(), mode, filter);
    });

// --- Jubilees ---------------------------------------------------------------------

const state::StateProvider<QString> jubileeGroupFilterProvider(
    "jubileeGroupFilterProvider",
    [](state::Ref& ref) { return storedGroupKey(ref, &SettingsData::jubileeGroupFilter); });

const state::StateProvider<JubileeDateRange> jubileeDateRangeProvider("jubileeDateRangeProvider", [](state::Ref&) {
    const int year = defaultClock().today().year();
    return JubileeDateRange{QDate(year, 1, 1), QDate(year, 12, 31)};
});

const state::AsyncProvider<QList<JubileeMember>> currentMonthJubileesProvider(
    "currentMonthJubileesProvider", [](state::Ref& ref) {
        const auto service = ref.watch(jubileeServiceProvider);
        const QString mode = ref.watch(activeViewProvider);
        return service->getCurrentMonthJubilees(mode, ref.watch(jubileeGroupFilterProvider));
    });

const state::AsyncProvider<QList<JubileeMember>> yearlyJubileesProvider(
    "yearlyJubileesProvider", [](state::Ref& ref) {
        const auto service = ref.watch(jubileeServiceProvider);
        const QString mode = ref.watch(activeViewProvider);
        const QString filter = ref.watch(jubileeGroupFilterProvider);
        return service->getJubileesInRange(ref.watch(jubileeDateRangeProvider), mode, filter);
    });

bool GroupFilterNotifier::setFilter(const QString& key)
{
    m_container.set(m_provider, key);
    try {
        SettingsCompanion changes;
        changes.*m_field = key;
        m_container.read(databaseProvider)->updateSettings(changes);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

BirthdayFilterNotifier::BirthdayFilterNotifier(state::ProviderContainer& container)
    : GroupFilterNotifier(container, birthdayFilterProvider, &SettingsCompanion::birthdayFilter)
{
}

JubileeGroupFilterNotifier::JubileeGroupFilterNotifier(state::ProviderContainer& container)
    : GroupFilterNotifier(container, jubileeGroupFilterProvider, &SettingsCompanion::jubileeGroupFilter)
{
}

// --- Invalidation lists -------------------------------------------------------------

void refreshDashboard(state::ProviderContainer& container)
{
    container.invalidate(memberCountProvider);
    container.invalidate(todayBirthdaysProvider);
    container.invalidate(currentMonthJubileesProvider);
}

void invalidateAfterModeDataDeleted(state::ProviderContainer& container)
{
    container.invalidate(allMembersProvider);
    container.invalidate(memberCountProvider);
    container.invalidate(boardMembersCountProvider);
    container.invalidate(outdatedDataCountProvider);
    container.invalidate(todayBirthdaysProvider);
    container.invalidate(monthlyBirthdaysProvider);
    container.invalidate(currentMonthJubileesProvider);
    container.invalidate(yearlyJubileesProvider);
    container.invalidate(latestImportRecordsProvider);
    container.invalidate(newEntriesCountProvider);
    container.invalidate(ogChangeCountProvider);
    container.invalidate(exitsCountProvider);
    invalidateCommunicationLists(container);
}

void deleteModeData(state::ProviderContainer& container, const QString& dataMode)
{
    container.read(dashboardServiceProvider)->deleteModeData(dataMode);
    invalidateAfterModeDataDeleted(container);
}

} // namespace tavrel
