#pragma once

// How many heaps the allocator keeps for the process's threads. glibc gives threads
// heaps of their own as they contend (up to eight per processor), and memory freed in
// one of them stays with it: after a list of a hundred thousand members has been read
// and keyed on workers, those heaps held some 40 MB that nothing used. Two heaps keep
// the window's thread apart from the workers, so neither waits on the other's
// allocations. Call first thing in main, before any other thread starts.
namespace tavrel {

void limitMemoryArenas();

} // namespace tavrel
