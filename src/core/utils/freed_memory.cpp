/*
 * Gives freed heap back to the system via glibc's malloc_trim; does nothing elsewhere.
 */
#include "core/utils/freed_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tavrel {

void releaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace tavrel
