#include "import/design_memory.h"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc
#ifdef __GLIBC__
#include <malloc.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define LOOMVANE_SANITIZED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LOOMVANE_SANITIZED_HEAP 1
#endif
#endif

namespace loomvane {

void keepDesignMemoryReturnable() {
#ifdef __GLIBC__
    // A fixed threshold also ends glibc's raising it after large frees.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // glibc fixes the number of heaps when the second thread first allocates.
    mallopt(M_ARENA_MAX, 1);
#endif
}

void returnFreedMemory() {
#if defined(__GLIBC__) && !defined(LOOMVANE_SANITIZED_HEAP)
    malloc_trim(0);
#endif
    // Under AddressSanitizer the heap is the sanitizer's: glibc's own heaps
    // hold nothing to give back, and trimming them from a worker that never
    // allocated there leaves glibc's count of the threads on its main heap
    // short, which aborts the process when a second such thread exits.
}

}  // namespace loomvane
