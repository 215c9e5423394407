#include "presentation/phone_list/delegation_pages.h"

#include "presentation/delegation/delegation_export_screen.h"
#include "presentation/delegation/delegation_import_screen.h"
#include "presentation/phone_list/delegates_management_screen.h"

namespace tavrel {

Page* createDelegationPage(state::ProviderContainer& container, DelegationPage page)
{
    switch (page) {
    case DelegationPage::delegates: return new DelegatesManagementScreen(container);
    case DelegationPage::exchangeExport: return new DelegationExportScreen(container);
    case DelegationPage::exchangeImport: return new DelegationImportScreen(container);
    }
    return nullptr;
}

} // namespace tavrel
