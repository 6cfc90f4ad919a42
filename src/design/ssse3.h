// Internal to the readers: SSSE3 block decoding where the processor has it.
// The block paths are built for x86 only, with the instruction set enabled per
// function, and are taken only after asking the processor; every other build
// and processor reads with the plain loops.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include <cstdint>

#include "design/step.h"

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

// Stores the step length table's indices, |dx| * kStepTableSide + |dy|, of
// sixteen steps of at most 127 either way given as bytes. In 16 bits they are
// (2|dy| + 256|dx|) / 2, and 2|dy| still fits a byte.
LOOMVANE_SSSE3 inline void storeStepIndices(__m128i dx, __m128i dy, std::uint16_t* indices) {
    static_assert(kStepTableSide == 128);
    const __m128i ax = _mm_abs_epi8(dx);
    const __m128i ay2 = _mm_add_epi8(_mm_abs_epi8(dy), _mm_abs_epi8(dy));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(indices), _mm_srli_epi16(_mm_unpacklo_epi8(ay2, ax), 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(indices + 8), _mm_srli_epi16(_mm_unpackhi_epi8(ay2, ax), 1));
}

}  // namespace loomvane::detail
#endif
