// Where the memory of the designs comes from and how it goes back.
#pragma once

namespace loomvane {

// With glibc's own settings a replaced queue stays resident: freeing the first
// large queue raises glibc's threshold for giving a large block its own
// mapping, so later queues are carved from the heaps, and the heaps of the
// pool threads that read them are not all given back by malloc_trim. This
// fixes the threshold, so that every block of 128 KiB or more (a design of
// some 3,300 movements) has its own mapping and goes back when it is freed,
// and keeps every thread on the one main heap, which returnFreedMemory()
// trims whole. It only holds when it runs before the process starts its
// second thread: the program calls it first thing in main(). Does nothing
// where the C library is not glibc.
void keepDesignMemoryReturnable();

// After a replaced queue is freed: hands the free pages that smaller designs,
// names and lists left inside the heap back to the system.
void returnFreedMemory();

}  // namespace loomvane
