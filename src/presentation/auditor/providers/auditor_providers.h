#pragma once

// The local group's auditors for the auditor screens and exports.

#include "core/state/provider.h"
#include "domain/committees/auditor_service.h"
#include "domain/providers/providers.h"

#include <QList>
#include <QStringList>

namespace tavrel {

extern const DatabaseServiceProvider<AuditorService> auditorServiceProvider;
// The auditors in office with their members and audit records.
extern const state::AsyncProvider<QList<AuditorWithDetails>> activeAuditorsProvider;
// Their addresses; recomputed with every new value of the list.
extern const state::AsyncProvider<QStringList> auditorEmailsProvider;

} // namespace tavrel
