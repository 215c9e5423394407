#pragma once

// The dashboard's providers: tile counts, the import records behind the data status,
// the arrangement and customisation flag, and the birthday and jubilee lists with
// their member-group filters.
//
// Every count and list watches `activeViewProvider`, so a mode switch recomputes it,
// and the revisions of the tables it reads, so every commit that changes them (an
// import, a deletion, an edit) recomputes it as well. Each is computed on a worker;
// the tiles show no number until it arrives.

#include "core/data_mode.h"
#include "core/state/provider.h"
#include "data/database/tables/import_records_table.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/settings_table.h"
#include "domain/dashboard/dashboard_service.h"
#include "domain/occasions/jubilee_service.h"
#include "domain/providers/providers.h"
#include "domain/dashboard/dashboard_layout.h"

#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QObject;

namespace tavrel {

// --- Services ---------------------------------------------------------------------

extern const DatabaseServiceProvider<DashboardService> dashboardServiceProvider;
extern const DatabaseServiceProvider<JubileeService> jubileeServiceProvider;
// The birthday service is the shared `birthdayServiceProvider` (domain/providers).

// --- Counts of the tiles ------------------------------------------------------------

extern const state::AsyncProvider<int> memberCountProvider;        // 0: welcome page
extern const state::AsyncProvider<int> boardMembersCountProvider;
extern const state::AsyncProvider<int> auditorsCountProvider;      // local group, any mode
extern const state::AsyncProvider<int> strikeLeadersCountProvider; // local group, any mode
extern const state::AsyncProvider<int> outdatedDataCountProvider;
extern const state::AsyncProvider<int> newEntriesCountProvider;
extern const state::AsyncProvider<int> ogChangeCountProvider;
extern const state::AsyncProvider<int> exitsCountProvider;

// --- Data status --------------------------------------------------------------------

// The five newest import records of the mode, newest first (any type and status).
extern const state::AsyncProvider<QList<ImportRecordData>> latestImportRecordsProvider;
// What the menu header and the data-management screen show as the data status: the
// newest successful master-data or workbook import of the mode, or none ("Keine Daten",
// "Noch keine Daten importiert").
extern const state::AsyncProvider<std::optional<ImportRecordData>> currentDataImportProvider;

// --- Arrangement --------------------------------------------------------------------

// The arrangement text of both modes as the run keeps it: the stored one at start, then
// each change, which is also stored in the settings off the window's thread.
extern const state::StateProvider<std::optional<QString>> dashboardLayoutTextProvider;
// The arrangement's notifier of the active mode; a mode switch makes a new one, which
// takes that mode's arrangement from the text. Call its reorderBlocks, reorderTiles,
// toggleHidden and reset.
extern const state::Provider<std::shared_ptr<DashboardLayoutNotifier>> dashboardLayoutNotifierProvider;
// The current arrangement of the active mode; changes with every notifier operation.
extern const state::Provider<DashboardLayout> dashboardLayoutProvider;
// Whether the dashboard is being customised: one flag for both modes, not stored.
extern const state::StateProvider<bool> dashboardEditModeProvider;

// --- Birthdays ----------------------------------------------------------------------

// The birthday card's member-group key, as stored ("alle" while unreadable). Change it
// through BirthdayFilterNotifier.
extern const state::StateProvider<QString> birthdayFilterProvider;
// Today's birthdays of the active mode under the card's group key.
extern const state::AsyncProvider<QList<MemberData>> todayBirthdaysProvider;
// The current month's birthdays of the active mode under the card's group key.
extern const state::AsyncProvider<QMap<int, QList<MemberData>>> monthlyBirthdaysProvider;

// --- Jubilees -----------------------------------------------------------------------

// The jubilee card's member-group key. Change it through JubileeGroupFilterNotifier.
extern const state::StateProvider<QString> jubileeGroupFilterProvider;
// The period of the yearly jubilee dialog: the current calendar year at first, not
// stored. Replace it with `container.set(jubileeDateRangeProvider, range)`.
extern const state::StateProvider<JubileeDateRange> jubileeDateRangeProvider;
extern const state::AsyncProvider<QList<JubileeMember>> currentMonthJubileesProvider;
// The jubilees inside jubileeDateRangeProvider, ascending by date.
extern const state::AsyncProvider<QList<JubileeMember>> yearlyJubileesProvider;

// A member-group key kept in the settings row and in its provider.
class GroupFilterNotifier {
public:
    // Sets the key at once (the lists recompute) and stores it off the window's thread.
    // A failing write is not reported: the key stays in effect for this run.
    void setFilter(const QString& key);

protected:
    using SettingsField = db::Value<QString> SettingsChanges::*;
    GroupFilterNotifier(state::ProviderContainer& container, const state::StateProvider<QString>& provider,
                        SettingsField field)
        : m_container(container), m_provider(provider), m_field(field)
    {
    }

private:
    state::ProviderContainer& m_container;
    const state::StateProvider<QString>& m_provider;
    SettingsField m_field;
};

class BirthdayFilterNotifier final : public GroupFilterNotifier {
public:
    explicit BirthdayFilterNotifier(state::ProviderContainer& container);
};

class JubileeGroupFilterNotifier final : public GroupFilterNotifier {
public:
    explicit JubileeGroupFilterNotifier(state::ProviderContainer& container);
};

// --- Operations -----------------------------------------------------------------------

// Deletes the members, movements and import records of `dataMode` in one transaction,
// off the window's thread; the lists and counts over those tables refresh when it
// commits. Then, while `context` exists: `onDone`, or `onFailure` with the reason (and
// nothing deleted).
void deleteModeData(state::ProviderContainer& container, DataMode dataMode, QObject* context = nullptr,
                    std::function<void()> onDone = {}, std::function<void(const QString&)> onFailure = {});

// Pulling the dashboard down reads the member count, today's birthdays and the month's
// jubilees again (the user's own reload; writes refresh by their tables).
void refreshDashboard(state::ProviderContainer& container);

} // namespace tavrel
