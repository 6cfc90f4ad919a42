// Designs with chosen statistics for quote and document tests. The stitch path
// itself is meaningless; only the counts and the box around it are set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "design/design.h"

namespace loomvane::testing {

// `stitches` stitches and `longJumps` 5 mm jumps inside a box of
// widthTenths × heightTenths (0.1 mm) whose corner is the origin.
inline Design designWith(std::string name, std::int64_t stitches, std::int64_t colors, std::int64_t longJumps,
                         std::int64_t widthTenths, std::int64_t heightTenths) {
    std::vector<Movement> moves;
    moves.reserve(static_cast<std::size_t>(stitches + longJumps + 1));
    moves.push_back(Movement{widthTenths, heightTenths, 0, true, 0.0});  // short jump to the far corner
    for (std::int64_t i = 0; i < longJumps; ++i) {
        moves.push_back(Movement{0, 0, 0, true, 5.0});
    }
    for (std::int64_t i = 0; i < stitches; ++i) {
        moves.push_back(Movement{i % 2, 0, 0, false, 0.1});
    }
    return Design(std::move(name), std::move(moves), colors);
}

// 10,000 stitches, 5 colour passes, 3 long jumps, 80 × 60 mm.
inline Design workedExampleDesign(std::string name = "Dahlia badge.dst") {
    return designWith(std::move(name), 10000, 5, 3, 800, 600);
}

}  // namespace loomvane::testing
