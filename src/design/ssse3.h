// Internal to the readers: SSSE3 block decoding where the processor has it.
// The block paths are built for x86 only, with the instruction set enabled per
// function, and are taken only after asking the processor; every other build
// and processor reads with the plain loops.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#define LOOMVANE_SSSE3_BLOCKS 1
#define LOOMVANE_SSSE3 __attribute__((target("ssse3")))

namespace loomvane::detail {

inline bool hasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

template <typename Table>
LOOMVANE_SSSE3 inline __m128i loadBytes(const Table& table) {
    static_assert(sizeof(table) == 16);
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(table.data()));
}

}  // namespace loomvane::detail
#endif
