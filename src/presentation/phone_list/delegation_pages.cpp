#include "presentation/phone_list/delegation_pages.h"

#include "core/theme/app_theme.h"
#include "presentation/common/placeholder_page.h"
#include "presentation/phone_list/delegates_management_screen.h"

namespace tavrel {

Page* createDelegationPage(state::ProviderContainer& container, DelegationPage page)
{
    // The delegation screens are teal in both data modes.
    switch (page) {
    case DelegationPage::delegates: return new DelegatesManagementScreen(container);
    case DelegationPage::exchangeExport:
        return new PlaceholderPage(QStringLiteral("Delegation exportieren"), AppTheme::lfAccent);
    case DelegationPage::exchangeImport:
        return new PlaceholderPage(QStringLiteral("Delegation importieren"), AppTheme::lfAccent);
    }
    return nullptr;
}

} // namespace tavrel
