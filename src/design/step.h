// Internal to the readers and Design::add: the length of one step.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace loomvane::detail {

// Step length in mm, exactly std::hypot(dx, dy) / 10.0. Readers call this for
// every record; almost every step of a real file is under 128 tenths on both
// axes, so those lengths come from a table built with std::hypot itself.
inline double stepLengthMM(std::int64_t dx, std::int64_t dy) {
    constexpr int kTable = 128;
    static const auto table = [] {
        // The table must be filled by the C library at run time. A compiler may
        // evaluate a constant initialiser itself, with a correctly rounded
        // hypot that differs from the library's in the last bit for some steps
        // (127 by 35, for one); the volatile zero keeps it from doing so.
        volatile int runTimeZero = 0;
        const int zero = runTimeZero;
        std::array<double, kTable * kTable> t{};
        for (int a = 0; a < kTable; ++a) {
            for (int b = 0; b < kTable; ++b) {
                t[static_cast<std::size_t>(a * kTable + b)] =
                    std::hypot(static_cast<double>(a + zero), static_cast<double>(b + zero)) / 10.0;
            }
        }
        return t;
    }();
    const std::uint64_t ax = dx < 0 ? 0 - static_cast<std::uint64_t>(dx) : static_cast<std::uint64_t>(dx);
    const std::uint64_t ay = dy < 0 ? 0 - static_cast<std::uint64_t>(dy) : static_cast<std::uint64_t>(dy);
    if (ax < kTable && ay < kTable) {
        return table[ax * kTable + ay];
    }
    return std::hypot(static_cast<double>(dx), static_cast<double>(dy)) / 10.0;
}

}  // namespace loomvane::detail
