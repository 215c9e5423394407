#pragma once

namespace tavrel {

// Where a row of an ordered list moves: before its neighbour above or after the one below.
enum class MoveDirection { up, down };

} // namespace tavrel
