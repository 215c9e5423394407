#pragma once

// The screens of the phone list's "Delegation" menu, made here so that the menu names
// each one place: the delegates management, and the exchange of call lists with the
// delegates (export and import).

#include "core/state/provider.h"

namespace tavrel {

class Page;

enum class DelegationPage { delegates, exchangeExport, exchangeImport };

// A new page for the entry of the menu.
Page* createDelegationPage(state::ProviderContainer& container, DelegationPage page);

} // namespace tavrel
