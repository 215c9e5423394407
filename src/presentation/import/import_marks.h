#pragma once

// The symbols of the import pages, in one place.

#include "core/widgets/icons.h"

namespace tavrel::importMarks {

inline constexpr IconKind masterData = IconKind::people;
inline constexpr IconKind movements = IconKind::refresh;
inline constexpr IconKind workbook = IconKind::badge;
inline constexpr IconKind electionUnit = IconKind::inbox;
inline constexpr IconKind groupName = IconKind::people;
inline constexpr IconKind electionUnitName = IconKind::person;
inline constexpr IconKind password = IconKind::block;
inline constexpr IconKind chooseFile = IconKind::search;
inline constexpr IconKind date = IconKind::expandMore;
inline constexpr IconKind success = IconKind::star;
inline constexpr IconKind failure = IconKind::errorOutline;
inline constexpr IconKind manualInput = IconKind::edit;

} // namespace tavrel::importMarks
