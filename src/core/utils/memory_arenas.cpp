#include "core/utils/memory_arenas.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tavrel {

void limitMemoryArenas()
{
#if defined(M_ARENA_MAX)
    // Best effort: where it is refused, the allocator keeps its own choice.
    mallopt(M_ARENA_MAX, 2);
#endif
}

} // namespace tavrel
