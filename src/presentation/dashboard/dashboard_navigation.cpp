/*
 * Maps each Destination to a new page for it, and pushes that page on the navigator that shows a
 * given widget. The three category destinations convert to and from MemberCategory, so one
 * category screen serves all three of them. createDestinationPage makes a fresh page on every
 * call. openDestination looks for the navigator first, so no page is made when the widget has
 * none.
 */
#include "presentation/dashboard/dashboard_navigation.h"

#include "core/data_mode.h"
#include "core/navigation/navigator.h"
#include "presentation/auditor/auditor_screen.h"
#include "presentation/board/board_screen.h"
#include "presentation/communication/data_check_screen.h"
#include "presentation/communication/group_email_screen.h"
#include "presentation/communication/jugend_screen.h"
#include "presentation/communication/member_category_screen.h"
#include "presentation/dashboard/data_management_screen.h"
#include "presentation/import/import_screen.h"
#include "presentation/import/xlsx_import_screen.h"
#include "presentation/member/member_list_screen.h"
#include "presentation/movements/movements_screen.h"
#include "presentation/phone_list/phone_list_screen.h"
#include "presentation/settings/settings_screen.h"
#include "presentation/settings/user_manual_screen.h"
#include "presentation/strike_leader/strike_leader_screen.h"

namespace tavrel {

// createDestinationPage calls this only for the three category destinations; any other destination
// falls to the default and yields senioren.
MemberCategory categoryOf(Destination destination)
{
    switch (destination) {
    case Destination::beamte: return MemberCategory::beamte;
    case Destination::frauenvertretung: return MemberCategory::frauenvertretung;
    default: return MemberCategory::senioren;
    }
}

// Each category has its own case; the return after the switch covers only a value outside the
// three enumerators.
Destination destinationOf(MemberCategory category)
{
    switch (category) {
    case MemberCategory::senioren: return Destination::senioren;
    case MemberCategory::beamte: return Destination::beamte;
    case MemberCategory::frauenvertretung: return Destination::frauenvertretung;
    }
    return Destination::senioren;
}

Page* createDestinationPage(state::ProviderContainer& container, Destination destination)
{
    // The switch has a case for every enumerator of Destination, so the null at the end is reached
    // only by a value outside the enum.
    switch (destination) {
    case Destination::memberList: return new MemberListScreen(container);
    case Destination::memberSearch: return new MemberListScreen(container, {.focusSearch = true});
    case Destination::sbvList: return new MemberListScreen(container, {.sbvOnly = true});
    case Destination::dataManagement: return new DataManagementScreen(container);
    case Destination::importStammdaten: return new ImportScreen(container, QStringLiteral("stammdaten"));
    case Destination::importBewegungen: return new ImportScreen(container, QStringLiteral("bewegungen"));
    case Destination::xlsxImport: return new XlsxImportScreen(container);
    case Destination::lfImport: return new LfImportScreen(container);
    case Destination::board: return new BoardScreen(container);
    case Destination::auditors: return new AuditorScreen(container);
    case Destination::strikeLeaders: return new StrikeLeaderScreen(container);
    // The number is the tab the movements screen opens on: 0 for new entries, 1 for local group
    // changes and 2 for exits, the first, second and third tab named in the enum.
    case Destination::newEntries: return new MovementsScreen(container, 0);
    case Destination::ogChanges: return new MovementsScreen(container, 1);
    case Destination::exits: return new MovementsScreen(container, 2);
    case Destination::youth: return new JugendScreen(container);
    case Destination::senioren:
    case Destination::beamte:
    // All three category destinations share this screen and differ only in the category that
    // categoryOf derives from the destination.
    case Destination::frauenvertretung: return new MemberCategoryScreen(container, categoryOf(destination));
    case Destination::groupEmail: return new GroupEmailScreen(container);
    case Destination::familienrechtsschutz: return new FamilienrechtsschutzScreen(container);
    case Destination::outdatedData: return new OutdatedDataScreen(container);
    case Destination::phoneList: return new PhoneListScreen(container);
    case Destination::settings: return new SettingsScreen(container);
    case Destination::userManual: return new UserManualScreen(container);
    }
    return nullptr;
}

Page* openDestination(QWidget* from, state::ProviderContainer& container, Destination destination)
{
    // The navigator is looked up before the page is made, so a widget outside any navigator gets
    // null back and no page is made.
    Navigator* navigator = Navigator::of(from);
    if (!navigator)
        return nullptr;
    Page* page = createDestinationPage(container, destination);
    navigator->push(page);
    return page;
}

} // namespace tavrel
