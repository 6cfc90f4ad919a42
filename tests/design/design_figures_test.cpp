// The figures a hoop and the stitch checks are judged by: the needle box
// without the origin, the farthest position from its middle, and the short
// and long stitches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "design/design.h"
#include "design/design_bytes.h"

namespace loomvane {
namespace {

// The farthest position by its definition: every movement, doubled offsets.
std::int64_t bruteFarthest(const Design& design, const DesignBounds& box) {
    std::int64_t farthest = 0;
    for (const Movement& m : design.moves) {
        const std::int64_t ox = 2 * m.x - box.minX - box.maxX;
        const std::int64_t oy = 2 * m.y - box.minY - box.maxY;
        farthest = std::max(farthest, ox * ox + oy * oy);
    }
    return farthest;
}

TEST(DesignFigures, NeedleBoxLeavesOutTheOriginWhichTheBoundsKeep) {
    Design design{"far.dst"};
    design.add(800, 600, true);  // from the origin to the design: travel only
    design.add(30, 0, false);
    design.add(0, -25, false);
    design.add(-31, 0, false);
    const DesignFigures f = design.figures();
    EXPECT_EQ(f.needles.minX, 799);
    EXPECT_EQ(f.needles.maxX, 830);
    EXPECT_EQ(f.needles.minY, 575);
    EXPECT_EQ(f.needles.maxY, 600);
    EXPECT_EQ(f.positions, 4);
    // The box of the work order and the quote still holds the origin.
    EXPECT_EQ(f.minX, 0);
    EXPECT_EQ(f.minY, 0);
    EXPECT_EQ(f.maxX, 830);
    EXPECT_EQ(f.maxY, 600);
    // Middle (814.5, 587.5): (830, 600) and (830, 575) are 15.5 and 12.5 away on the axes.
    EXPECT_EQ(f.farthestSquared, 31 * 31 + 25 * 25);
}

TEST(DesignFigures, EmptyDesignHasNoPositionsAndAZeroBox) {
    const DesignFigures f = Design{"empty.dst"}.figures();
    EXPECT_EQ(f.positions, 0);
    EXPECT_EQ(f.needles.minX, 0);
    EXPECT_EQ(f.needles.maxX, 0);
    EXPECT_EQ(f.needles.minY, 0);
    EXPECT_EQ(f.needles.maxY, 0);
    EXPECT_EQ(f.farthestSquared, 0);
    EXPECT_EQ(f.shortStitches, 0);
    EXPECT_EQ(f.longStitches, 0);
}

TEST(DesignFigures, FarthestIsNotAlwaysACornerOfTheBox) {
    // A diamond: its corners are on the box's edges, none at its corners.
    Design design{"diamond.dst"};
    design.add(0, -50, true);
    design.add(50, 50, false);
    design.add(-50, 50, false);
    design.add(-50, -50, false);
    design.add(50, -50, false);
    const DesignFigures f = design.figures();
    EXPECT_EQ(f.farthestSquared, 100 * 100);  // 50 tenths from the middle, doubled
}

// Adds the movement that brings the needle to (x, y).
void moveTo(Design& design, std::int64_t x, std::int64_t y, bool jump = false) {
    const std::int64_t fromX = design.moves.empty() ? 0 : design.moves.back().x;
    const std::int64_t fromY = design.moves.empty() ? 0 : design.moves.back().y;
    design.add(x - fromX, y - fromY, jump);
}

// The farthest position inside the box, at every place in the first blocks
// of the walk, the first and last movement of a block among them.
TEST(DesignFigures, FarthestIsFoundWhereverItLiesInTheWalk) {
    constexpr int kMoves = 700;
    for (int spike = 0; spike < kMoves; ++spike) {
        Design design{"spike.dst"};
        for (int i = 0; i < kMoves; ++i) {
            // Four tips make the box [-100, 100]², the rest wiggles near the middle.
            const int tip = i == 100 ? 1 : i == 300 ? 2 : i == 500 ? 3 : i == 650 ? 4 : 0;
            if (i == spike && tip == 0) {
                moveTo(design, 80, -80);
            } else if (tip != 0) {
                moveTo(design, tip == 1 ? -100 : tip == 2 ? 100 : 0, tip == 3 ? -100 : tip == 4 ? 100 : 0);
            } else {
                moveTo(design, i % 7 - 3, i % 5 - 2);
            }
        }
        const DesignFigures f = design.figures();
        ASSERT_EQ(f.farthestSquared,
                  spike == 100 || spike == 300 || spike == 500 || spike == 650 ? 200 * 200 : 160 * 160 * 2)
            << "spike at " << spike;
    }
}

// Long random walks, so the search of the farthest position meets many
// blocks of the walk, rims that several blocks share, and blocks of a long
// jump across the design.
TEST(DesignFigures, FarthestEqualsTheWalkOverEveryPosition) {
    std::mt19937_64 generator(20261217);
    for (int round = 0; round < 40; ++round) {
        Design design{"walk.dst"};
        std::uniform_int_distribution<int> step(-40, 40);
        std::uniform_int_distribution<int> length(1, 60'000);
        const int moves = length(generator);
        for (int i = 0; i < moves; ++i) {
            const bool leap = generator() % 997 == 0;
            design.add(step(generator) * (leap ? 30 : 1), step(generator) * (leap ? 30 : 1), leap);
        }
        const DesignFigures f = design.figures();
        ASSERT_EQ(f.farthestSquared, bruteFarthest(design, f.needles)) << "round " << round;
    }
}

TEST(DesignFigures, FarthestSaturatesForDesignsSpanningHundredsOfKilometres) {
    Design design{"huge.dst"};
    design.add(std::int64_t{1} << 40, 0, false);
    design.add(-(std::int64_t{1} << 41), 0, false);
    EXPECT_EQ(design.figures().farthestSquared, std::numeric_limits<std::int64_t>::max());
}

// Every step within 200 tenths on both axes: the movement's checks and the
// counts of the figures agree with the integer squares in tenths.
TEST(StitchLengths, ShortAndLongAreTheIntegerSquaresBelow9AndAbove14641) {
    Design stitches{"stitches.dst"};
    Design jumps{"jumps.dst"};
    std::int64_t shortCount = 0, longCount = 0;
    for (std::int64_t dx = -200; dx <= 200; ++dx) {
        for (std::int64_t dy = -200; dy <= 200; ++dy) {
            stitches.add(dx, dy, false);
            jumps.add(dx, dy, true);
            const std::int64_t squared = dx * dx + dy * dy;
            const Movement& m = stitches.moves.back();
            ASSERT_EQ(m.shortStitch(), squared < 9) << dx << ", " << dy;
            ASSERT_EQ(m.longStitch(), squared > 14641) << dx << ", " << dy;
            ASSERT_FALSE(jumps.moves.back().shortStitch() || jumps.moves.back().longStitch());
            shortCount += squared < 9 ? 1 : 0;
            longCount += squared > 14641 ? 1 : 0;
        }
    }
    const DesignFigures f = stitches.figures();
    EXPECT_EQ(f.shortStitches, shortCount);
    EXPECT_EQ(f.longStitches, longCount);
    const DesignFigures j = jumps.figures();
    EXPECT_EQ(j.shortStitches, 0);
    EXPECT_EQ(j.longStitches, 0);
}

struct LengthCase {
    int dx, dy;
    const char* length;  // mm, for the failure message
    std::int64_t shortStitches, longStitches;
};

class StitchLengthRecords : public ::testing::TestWithParam<LengthCase> {};

// One DST record of the step after a plain stitch, read as a shop's file is.
TEST_P(StitchLengthRecords, CountsTheStitchOnlyPastItsThreshold) {
    const LengthCase c = GetParam();
    SCOPED_TRACE(c.length);
    for (const testing::DstKind kind : {testing::DstKind::stitch, testing::DstKind::jump}) {
        testing::Bytes bytes = testing::dstFile({});
        testing::appendDstRecord(bytes, 10, 10, testing::DstKind::stitch);
        testing::appendDstRecord(bytes, c.dx, c.dy, kind);
        testing::appendDstRecord(bytes, 5, 5, testing::DstKind::stitch);
        testing::appendDstRecord(bytes, 0, 0, testing::DstKind::end);
        const DesignFigures f = Design::read(bytes, "lengths.dst").figures();
        const bool stitch = kind == testing::DstKind::stitch;
        EXPECT_EQ(f.shortStitches, stitch ? c.shortStitches : 0);
        EXPECT_EQ(f.longStitches, stitch ? c.longStitches : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, StitchLengthRecords,
    ::testing::Values(LengthCase{2, 2, "0.283 (0.29)", 1, 0},  //
                      LengthCase{-2, -2, "0.283 backwards", 1, 0}, LengthCase{0, 0, "0 (a tie-in)", 1, 0},
                      LengthCase{3, 0, "0.300", 0, 0},  //
                      LengthCase{0, -3, "0.300 upwards", 0, 0}, LengthCase{3, 1, "0.316 (0.31)", 0, 0},
                      LengthCase{85, 86, "12.092 (12.09)", 0, 0}, LengthCase{121, 0, "12.100", 0, 0},
                      LengthCase{0, -121, "12.100 upwards", 0, 0}, LengthCase{121, 1, "12.1004", 0, 1},
                      LengthCase{104, -62, "12.108 (12.11)", 0, 1}));

}  // namespace
}  // namespace loomvane
