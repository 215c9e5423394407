/*
 * Declares one named provider that supplies a DelegationImportService built through
 * DatabaseServiceProvider.
 */
#pragma once

#include "domain/delegation/delegation_import_service.h"
#include "domain/providers/providers.h"

namespace tavrel {

inline const DatabaseServiceProvider<DelegationImportService> delegationImportServiceProvider(
    "delegationImportServiceProvider");

} // namespace tavrel
