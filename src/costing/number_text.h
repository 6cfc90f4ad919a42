// Numbers as text in fixed printf-style formats, independent of the user's
// locale: always a full stop as decimal separator and no grouping. Qt calls
// setlocale(LC_ALL, "") at start-up, so printf itself cannot be trusted here.
#pragma once

#include <cstdint>
#include <string>

namespace loomvane::text {

// "%lld": base 10, a minus sign when negative, no grouping or padding.
std::string integer(std::int64_t value);

// "%.Nf" with N = decimals (0 to 17), rounded as printf rounds.
std::string fixed(double value, int decimals);

}  // namespace loomvane::text
