#pragma once

// The place of a row added after the last one of a list that is kept in order by a
// stored number (committees, custom fields).

#include <QtGlobal>

#include <limits>

namespace tavrel {

// The sort order after `highest`. At the largest number there is no next one: the new
// row shares it and comes after the last row all the same, since rows of equal number
// keep the order in which they were added. Never overflows, whatever a stored list holds.
constexpr qint64 sortOrderAfter(qint64 highest)
{
    return highest < std::numeric_limits<qint64>::max() ? highest + 1 : highest;
}

} // namespace tavrel
