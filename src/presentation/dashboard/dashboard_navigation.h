#pragma once

// Every screen the dashboard and the data-management screen open. Screens that are not
// built yet open a placeholder page with their title.

#include "core/state/provider.h"
#include "domain/members/member_category_service.h"

#include <QString>

class QWidget;

namespace tavrel {

class Page;

enum class Destination {
    memberList,
    memberSearch,
    sbvList,
    dataManagement,
    board,
    auditors,
    strikeLeaders,
    newEntries,   // movements, first tab
    ogChanges,    // movements, second tab
    exits,        // movements, third tab (the only one in mode "lf")
    youth,
    senioren,
    beamte,
    frauenvertretung,
    groupEmail,
    phoneList,
    familienrechtsschutz,
    outdatedData,
    settings,
    userManual,
    importStammdaten,
    importBewegungen,
    xlsxImport,
    lfImport,
};

// The category behind a category destination.
MemberCategory categoryOf(Destination destination);
Destination destinationOf(MemberCategory category);

// A new page for the destination in the active mode.
Page* createDestinationPage(state::ProviderContainer& container, Destination destination);
// Pushes the destination on the navigator that shows `from`; returns the page (null
// when `from` is not shown by a navigator).
Page* openDestination(QWidget* from, state::ProviderContainer& container, Destination destination);

} // namespace tavrel
