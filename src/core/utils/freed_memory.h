#pragma once

namespace tavrel {

// Hands the memory that is free again back to the system. After a large load has been
// built, its temporaries lie freed between what stays, and the allocator keeps such
// memory (and raises its own limits for giving it back after large blocks were freed),
// so the process would go on holding tens of megabytes it no longer uses. Takes a few
// milliseconds: call it on a worker, once a load is complete or has been let go.
void releaseFreedMemory();

} // namespace tavrel
