#include "presentation/dashboard/dashboard_navigation.h"

#include "core/data_mode.h"
#include "core/navigation/navigator.h"
#include "core/theme/app_theme.h"
#include "domain/providers/active_view_provider.h"
#include "presentation/auditor/auditor_screen.h"
#include "presentation/board/board_screen.h"
#include "presentation/common/placeholder_page.h"
#include "presentation/communication/data_check_screen.h"
#include "presentation/communication/group_email_screen.h"
#include "presentation/communication/jugend_screen.h"
#include "presentation/communication/member_category_screen.h"
#include "presentation/dashboard/data_management_screen.h"
#include "presentation/import/import_screen.h"
#include "presentation/import/xlsx_import_screen.h"
#include "presentation/member/member_list_screen.h"
#include "presentation/movements/movements_screen.h"
#include "presentation/settings/settings_screen.h"
#include "presentation/settings/user_manual_screen.h"
#include "presentation/strike_leader/strike_leader_screen.h"

namespace tavrel {

namespace {

struct Placeholder {
    QString title;
    // Whether the screen follows the mode: then "WB " titles and the teal bar in "lf".
    bool followsMode = true;
};

Placeholder placeholderFor(Destination destination, DataMode mode)
{
    switch (destination) {
    case Destination::phoneList: return {modeTitle(mode, QStringLiteral("Telefonliste"))};
    case Destination::settings:
    case Destination::userManual:
    case Destination::memberList:
    case Destination::memberSearch:
    case Destination::sbvList:
    case Destination::youth:
    case Destination::senioren:
    case Destination::beamte:
    case Destination::frauenvertretung:
    case Destination::groupEmail:
    case Destination::familienrechtsschutz:
    case Destination::outdatedData:
    case Destination::dataManagement:
    case Destination::board:
    case Destination::auditors:
    case Destination::strikeLeaders:
    case Destination::newEntries:
    case Destination::ogChanges:
    case Destination::exits:
    case Destination::importStammdaten:
    case Destination::importBewegungen:
    case Destination::xlsxImport:
    case Destination::lfImport:
        break;
    }
    return {QString(), false};
}

} // namespace

MemberCategory categoryOf(Destination destination)
{
    switch (destination) {
    case Destination::beamte: return MemberCategory::beamte;
    case Destination::frauenvertretung: return MemberCategory::frauenvertretung;
    default: return MemberCategory::senioren;
    }
}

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
    case Destination::newEntries: return new MovementsScreen(container, 0);
    case Destination::ogChanges: return new MovementsScreen(container, 1);
    case Destination::exits: return new MovementsScreen(container, 2);
    case Destination::youth: return new JugendScreen(container);
    case Destination::senioren:
    case Destination::beamte:
    case Destination::frauenvertretung: return new MemberCategoryScreen(container, categoryOf(destination));
    case Destination::groupEmail: return new GroupEmailScreen(container);
    case Destination::familienrechtsschutz: return new FamilienrechtsschutzScreen(container);
    case Destination::outdatedData: return new OutdatedDataScreen(container);
    case Destination::settings: return new SettingsScreen(container);
    case Destination::userManual: return new UserManualScreen(container);
    default: break;
    }
    const DataMode mode = container.read(activeViewProvider);
    const Placeholder placeholder = placeholderFor(destination, mode);
    const bool teal = placeholder.followsMode && isWbMode(mode);
    return new PlaceholderPage(placeholder.title, teal ? std::optional<QColor>(AppTheme::lfAccent) : std::nullopt);
}

Page* openDestination(QWidget* from, state::ProviderContainer& container, Destination destination)
{
    Navigator* navigator = Navigator::of(from);
    if (!navigator)
        return nullptr;
    Page* page = createDestinationPage(container, destination);
    navigator->push(page);
    return page;
}

} // namespace tavrel
