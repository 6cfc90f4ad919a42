#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "design/design.h"
#include "design/reading_test_support.h"
#include "design/step.h"

namespace loomvane {
namespace {

TEST(DesignModel, NewDesignIsEmptyWithOnePass) {
    const Design design{"Dahlia badge.dst"};
    EXPECT_EQ(design.name, "Dahlia badge.dst");
    EXPECT_TRUE(design.moves.empty());
    EXPECT_EQ(design.colors, 1);
    EXPECT_EQ(design.stitches(), 0);
    EXPECT_EQ(design.longJumps(), 0);
    EXPECT_EQ(design.size().width, 0.0);
    EXPECT_EQ(design.size().height, 0.0);
}

TEST(DesignModel, ConstructorKeepsMovesAndColors) {
    const Design design{"a", {Movement{1, 2, 0, false, 0.2}, Movement{1, 2, 2, true, 0.0}}, 3};
    ASSERT_EQ(design.moves.size(), 2u);
    EXPECT_EQ(design.moves[1].color, 2);
    EXPECT_EQ(design.colors, 3);
}

TEST(DesignModel, EveryDesignGetsItsOwnId) {
    const Design first{"flower.dst"};
    const Design second{"flower.dst"};
    EXPECT_FALSE(first.id() == second.id());
    // A copy is the same design.
    const Design copy = first;
    EXPECT_TRUE(copy.id() == first.id());
}

TEST(DesignModel, IdIsAVersion4Uuid) {
    for (int i = 0; i < 50; ++i) {
        const DesignId id = Design{"a"}.id();
        EXPECT_EQ((id.high >> 12) & 0xF, 4u);
        EXPECT_EQ(id.low >> 62, 2u);
    }
}

struct AlertCase {
    bool jump;
    std::int64_t dx, dy;
    bool alert;
};

class MovementAlert : public ::testing::TestWithParam<AlertCase> {};

TEST_P(MovementAlert, OnlyJumpsLongerThanThreeAndAHalfMillimetres) {
    const AlertCase c = GetParam();
    Design design{"a"};
    design.add(c.dx, c.dy, c.jump);
    EXPECT_EQ(design.moves[0].alert(), c.alert);
    EXPECT_EQ(design.longJumps(), c.alert ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, MovementAlert,
                         ::testing::Values(AlertCase{true, 35, 0, false},     // exactly 3.5 mm
                                           AlertCase{true, 36, 0, true},      // 3.6 mm
                                           AlertCase{true, 0, -35, false},    //
                                           AlertCase{true, 0, -36, true},     //
                                           AlertCase{true, 30, 20, true},     // diagonal 3.606 mm
                                           AlertCase{true, 0, 0, false},      // zero-length jump
                                           AlertCase{false, 36, 0, false},    // a stitch is never an alert
                                           AlertCase{false, 2000, 0, false},  //
                                           AlertCase{false, 30, 20, false}));

TEST(DesignModel, DiagonalJumpDistanceIsTheStepLength) {
    Design design{"a"};
    design.add(30, 20, true);
    EXPECT_EQ(design.moves[0].distance, testing::libraryStepMM(30, 20));
    EXPECT_NEAR(design.moves[0].distance, 3.606, 0.001);
}

TEST(DesignModel, AddTurnsStepsIntoPositions) {
    Design design{"a"};
    design.add(10, 0, false);
    design.add(-30, 5, true);
    ASSERT_EQ(design.moves.size(), 2u);
    EXPECT_EQ(design.moves[0].x, 10);
    EXPECT_EQ(design.moves[0].y, 0);
    EXPECT_FALSE(design.moves[0].jump);
    EXPECT_EQ(design.moves[0].distance, 1.0);
    EXPECT_EQ(design.moves[1].x, -20);
    EXPECT_EQ(design.moves[1].y, 5);
    EXPECT_TRUE(design.moves[1].jump);
    EXPECT_EQ(design.moves[1].distance, testing::libraryStepMM(30, 5));
    EXPECT_EQ(design.stitches(), 1);
    EXPECT_EQ(design.size().width, 3.0);
    EXPECT_EQ(design.size().height, 0.5);
}

TEST(DesignModel, AddStampsTheCurrentPass) {
    Design design{"a"};
    design.add(1, 1, false);
    design.colors = 3;
    design.add(1, 1, false);
    EXPECT_EQ(design.moves[0].color, 0);
    EXPECT_EQ(design.moves[1].color, 2);
}

TEST(DesignModel, ZeroLengthStitchCountsAsAStitch) {
    Design design{"a"};
    design.add(0, 0, false);
    design.add(5, 0, true);
    design.add(0, 0, false);
    EXPECT_EQ(design.stitches(), 2);
    EXPECT_EQ(design.moves[2].distance, 0.0);
}

TEST(DesignModel, SizeIncludesTheOrigin) {
    const Design right{"a", {Movement{50, 40, 0, false, 0}, Movement{70, 60, 0, false, 0}}};
    EXPECT_EQ(right.size().width, 7.0);
    EXPECT_EQ(right.size().height, 6.0);

    const Design left{"a", {Movement{-50, -40, 0, true, 0}, Movement{-70, -60, 0, false, 0}}};
    EXPECT_EQ(left.size().width, 7.0);  // jumps count as well as stitches
    EXPECT_EQ(left.size().height, 6.0);
}

TEST(DesignModel, SizeOfPositionsFarFromTheOrigin) {
    const std::int64_t big = std::int64_t{1} << 40;
    const Design design{"a", {Movement{big + 3, -big, 0, false, 0}}};
    EXPECT_EQ(design.size().width, static_cast<double>(big + 3) / 10.0);
    EXPECT_EQ(design.size().height, static_cast<double>(big) / 10.0);
}

TEST(DesignModel, CountsAreRecomputedAfterMovesChange) {
    Design design{"a"};
    design.add(40, 0, true);
    EXPECT_EQ(design.longJumps(), 1);
    design.moves[0].jump = false;
    EXPECT_EQ(design.longJumps(), 0);
    EXPECT_EQ(design.stitches(), 1);
}

TEST(DesignModel, FiguresGatherTheCountsAndTheBoxInOneWalk) {
    Design design{"a"};
    design.add(-30, 20, false);
    design.add(40, 0, true);   // long jump
    design.colors = 4;
    design.add(0, -70, false);
    design.add(1, 1, true);    // short jump
    const DesignFigures f = design.figures();
    EXPECT_EQ(f.stitches, design.stitches());
    EXPECT_EQ(f.longJumps, design.longJumps());
    EXPECT_EQ(f.colors, 4);
    EXPECT_EQ(f.minX, -30);
    EXPECT_EQ(f.maxX, 11);
    EXPECT_EQ(f.minY, -50);
    EXPECT_EQ(f.maxY, 20);
    EXPECT_EQ(f.size().width, design.size().width);
    EXPECT_EQ(f.size().height, design.size().height);
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(StepLength, EqualsHypotBitForBitOnSmallSteps) {
    for (std::int64_t dx = -130; dx <= 130; ++dx) {
        for (std::int64_t dy = -130; dy <= 130; ++dy) {
            const double expected = testing::libraryStepMM(static_cast<double>(dx), static_cast<double>(dy));
            ASSERT_TRUE(sameBits(detail::stepLengthMM(dx, dy), expected)) << dx << ", " << dy;
        }
    }
}

TEST(StepLength, EqualsHypotBitForBitOnLargeSteps) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    const std::int64_t values[] = {0, 1, -1, 127, 128, -128, 129, 255, -2048, 2047, 4096, 123456789, -987654321, kMax, kMin};
    for (const std::int64_t dx : values) {
        for (const std::int64_t dy : values) {
            const double expected = testing::libraryStepMM(static_cast<double>(dx), static_cast<double>(dy));
            EXPECT_TRUE(sameBits(detail::stepLengthMM(dx, dy), expected)) << dx << ", " << dy;
        }
    }
}

struct ExtensionCase {
    const char* name;
    const char* extension;
};

class LowercaseExtension : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(LowercaseExtension, IsTheLowerCasedTextAfterTheLastDotOfTheLastComponent) {
    EXPECT_EQ(lowercaseExtension(GetParam().name), GetParam().extension) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Table, LowercaseExtension,
                         ::testing::Values(ExtensionCase{"FLOWER.DST", "dst"},        //
                                           ExtensionCase{"flower.Dst", "dst"},        //
                                           ExtensionCase{"flower.dst", "dst"},        //
                                           ExtensionCase{"Dahlia badge.pes", "pes"},  //
                                           ExtensionCase{"flower.dst.bak", "bak"},    //
                                           ExtensionCase{"flower", ""},               //
                                           ExtensionCase{".dst", ""},                 // hidden file, no extension
                                           ExtensionCase{"..dst", "dst"},             //
                                           ExtensionCase{"dir.dst/x", ""},            // only the last component
                                           ExtensionCase{"dir/x.PES", "pes"},         //
                                           ExtensionCase{"dir/.pes", ""},             //
                                           ExtensionCase{"a.", ""},                   //
                                           ExtensionCase{"", ""},                     //
                                           ExtensionCase{"Rosé.DsT", "dst"}));

}  // namespace
}  // namespace loomvane
