#pragma once

// What the committee providers share: the addresses of a list provider's value, so that
// every new value of the list refreshes its addresses as well.

#include "core/state/provider.h"
#include "domain/committees/committee_rules.h"

#include <QList>
#include <QStringList>

namespace tavrel {

// The group addresses of the committee list `listProvider` (watched): computed again
// with every new value of the list, and loading or failed as long as the list is.
template <typename Entry>
state::Work<QStringList> watchedCommitteeEmails(state::Ref& ref, const state::AsyncProvider<QList<Entry>>& listProvider)
{
    const QList<Entry> list = ref.watchValue(listProvider);
    return [list] { return committeeEmails(list); };
}

} // namespace tavrel
