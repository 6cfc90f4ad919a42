// Realistic made-up designs for painting tests and benchmarks: satin columns
// and fill areas of 1 to 4 mm stitches in a few colour passes, reached by long
// jumps, with an occasional short jump inside a fill.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "design/design.h"

namespace loomvane::testing {

inline Design syntheticDesign(std::int64_t movements, int passes = 4, unsigned seed = 7) {
    Design design{"synthetic.dst"};
    std::mt19937 random(seed);
    auto uniform = [&](std::int64_t low, std::int64_t high) {
        return std::uniform_int_distribution<std::int64_t>(low, high)(random);
    };
    constexpr std::int64_t kWidth = 1000, kHeight = 800;  // a 100 × 80 mm hoop area
    std::int64_t x = 0, y = 0;
    auto stepTo = [&](std::int64_t tx, std::int64_t ty, bool jump) {
        tx = std::clamp<std::int64_t>(tx, 0, kWidth);
        ty = std::clamp<std::int64_t>(ty, 0, kHeight);
        design.add(tx - x, ty - y, jump);
        x = tx;
        y = ty;
    };
    const auto perPass = std::max<std::int64_t>(movements / passes, 1);
    for (int pass = 0; pass < passes && static_cast<std::int64_t>(design.moves.size()) < movements; ++pass) {
        if (pass > 0) {
            ++design.colors;
        }
        const auto passEnd = std::min<std::int64_t>(movements, perPass * (pass + 1));
        auto room = [&] { return passEnd - static_cast<std::int64_t>(design.moves.size()); };
        while (room() > 0) {
            // Travel to the next object: a long jump.
            const std::int64_t startX = uniform(100, kWidth - 100), startY = uniform(100, kHeight - 100);
            stepTo(startX, startY, true);
            if (uniform(0, 1) == 0) {
                // Satin column: zigzag 2 to 4 mm wide, 0.4 mm apart, along a gentle curve.
                const std::int64_t width = uniform(20, 40);
                const double angle = static_cast<double>(uniform(0, 628)) / 100.0;
                const std::int64_t length = std::min<std::int64_t>(room(), uniform(80, 400));
                for (std::int64_t i = 0; i < length; ++i) {
                    const double along = 4.0 * static_cast<double>(i);
                    const double bend = angle + 0.002 * static_cast<double>(i);
                    const double side = (i % 2 == 0) ? 0.0 : static_cast<double>(width);
                    stepTo(startX + std::lround(along * std::cos(bend) - side * std::sin(bend)),
                           startY + std::lround(along * std::sin(bend) + side * std::cos(bend)), false);
                }
            } else {
                // Fill: rows of running stitches 2.5 to 4 mm long, 0.4 mm apart.
                const std::int64_t rowLength = uniform(120, 300);
                const std::int64_t stitch = uniform(25, 40);
                std::int64_t budget = std::min<std::int64_t>(room(), uniform(200, 1500));
                for (std::int64_t row = 0; budget > 0; ++row) {
                    const bool rightward = row % 2 == 0;
                    const std::int64_t rowY = startY + 4 * row;
                    for (std::int64_t along = stitch; along <= rowLength && budget > 0; along += stitch, --budget) {
                        stepTo(rightward ? startX + along : startX + rowLength - along, rowY, false);
                    }
                    if (budget > 0) {
                        // A short hop to the next row, now and then as a jump.
                        stepTo(x + uniform(-6, 6), rowY + 4, uniform(0, 9) == 0);
                        --budget;
                    }
                }
            }
        }
    }
    return design;
}

// `plain` with stitches a machine does not sew well strewn through it: a
// 0.1 mm stitch after every 97th movement that is a stitch, and a 12.5 mm
// stitch out and back after every 401st.
inline Design withOddStitches(const Design& plain) {
    Design odd{plain.name};
    std::int64_t x = 0, y = 0;
    for (std::size_t i = 0; i < plain.moves.size(); ++i) {
        const Movement& m = plain.moves[i];
        odd.colors = m.color + 1;  // add() stamps the last pass
        odd.add(m.x - x, m.y - y, m.jump);
        x = m.x;
        y = m.y;
        if (!m.jump && i % 97 == 0) {
            odd.add(1, 0, false);
            odd.add(-1, 0, false);
        }
        if (!m.jump && i % 401 == 0) {
            odd.add(0, 125, false);
            odd.add(0, -125, false);
        }
    }
    odd.colors = plain.colors;
    return odd;
}

}  // namespace loomvane::testing
