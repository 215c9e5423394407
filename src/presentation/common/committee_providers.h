#pragma once

// What the committee providers share: the addresses of a list provider's value, so that
// every invalidation of the list refreshes its addresses as well.

#include "core/exceptions.h"
#include "core/state/provider.h"
#include "domain/services/committee_rules.h"

#include <QList>
#include <QStringList>

namespace tavrel {

// The value of a watched list, or its failure passed on.
template <typename T>
T listValueOrThrow(const state::AsyncValue<T>& value)
{
    if (value.hasError())
        throw AppException(value.error());
    if (!value.hasValue())
        throw AppException(QStringLiteral("Die Liste wird noch geladen."));
    return value.value();
}

// The group addresses of the committee list `listProvider` (watched).
template <typename Entry>
QStringList watchedCommitteeEmails(state::Ref& ref, const state::AsyncProvider<QList<Entry>>& listProvider)
{
    return committeeEmails(listValueOrThrow(ref.watch(listProvider)));
}

} // namespace tavrel
