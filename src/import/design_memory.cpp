#include "import/design_memory.h"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc
#ifdef __GLIBC__
#include <malloc.h>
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
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace loomvane
