/*
 * Names the icon kind that each mark of the import pages uses, so the pages share one set of
 * symbols; masterData and groupName both use the people icon.
 */
#pragma once

// The symbols of the import pages, in one place.

#include "core/widgets/icons.h"

namespace tavrel::importMarks {

inline constexpr IconKind masterData = IconKind::people;
inline constexpr IconKind movements = IconKind::swap;
inline constexpr IconKind workbook = IconKind::table;
inline constexpr IconKind electionUnit = IconKind::ballot;
inline constexpr IconKind groupName = IconKind::people;
inline constexpr IconKind electionUnitName = IconKind::publicBuilding;
inline constexpr IconKind password = IconKind::shield;
inline constexpr IconKind chooseFile = IconKind::upload;
inline constexpr IconKind date = IconKind::calendar;
inline constexpr IconKind success = IconKind::check;
inline constexpr IconKind failure = IconKind::errorOutline;
inline constexpr IconKind manualInput = IconKind::edit;

} // namespace tavrel::importMarks
