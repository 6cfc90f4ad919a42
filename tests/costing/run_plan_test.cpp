/*
 * Checks how a RunPlan prices a design. Pieces shared among the heads, rounded up, give the
 * cycles; cycles times stitching and colour change time give the minutes; setup, machine time and
 * backing are then added, multiplied by a factor for the order size and raised to the next cent.
 * Doubles are compared exactly, so an expected expression that is regrouped can differ in its last
 * bit and fail.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

#include "costing/job_designs.h"
#include "costing/number_text.h"
#include "costing/run_plan.h"

namespace loomvane {
namespace {

using testing::designWith;
using testing::workedExampleDesign;

TEST(RunPlan, StartsWithTheShopDefaults) {
    const RunPlan plan;
    EXPECT_EQ(plan.pieces, 48);
    EXPECT_EQ(plan.heads, 4);
    EXPECT_EQ(plan.spm, 650);
    EXPECT_EQ(plan.changeSeconds, 18.0);
    EXPECT_EQ(plan.backingMarginMM, 12.0);
    EXPECT_EQ(plan.wastePercent, 8.0);
    EXPECT_EQ(plan.machineHourly, 36.0);
    EXPECT_EQ(plan.backingPerM2, 2.8);
    EXPECT_EQ(plan.setupUSD, 15.0);

    // Members left out of a designated initializer keep their defaults, and a setup fee of zero is
    // taken as given, not replaced by 15.
    const RunPlan ten{.pieces = 10, .setupUSD = 0.0};
    EXPECT_EQ(ten.pieces, 10);
    EXPECT_EQ(ten.heads, 4);
    EXPECT_EQ(ten.setupUSD, 0.0);
}

// Machine time 119.41, backing 1.27 and setup 15 make 135.677, and times 1.55 that is 210.2998,
// which goes up to 210.30.
TEST(RunPlanQuote, WorkedExampleRoundsJustBelow21030UpToIt) {
    const Quote q = RunPlan{}.quote(workedExampleDesign());
    EXPECT_EQ(q.cycles, 12);
    EXPECT_EQ(q.minutes, 12.0 * (10000.0 / 650.0 + 4.0 * 18.0 / 60.0));
    EXPECT_EQ(text::fixed(q.minutes, 2), "199.02");
    // The margin counts on both sides of the design: a 60 × 80 mm box with 12 mm all round needs
    // 84 × 104 mm. The last factor is the 8 percent waste.
    EXPECT_EQ(q.backing, 84.0 * 104.0 / 1000000.0 * 48.0 * 1.08);
    EXPECT_EQ(text::fixed(q.backing, 2), "0.45");
    EXPECT_EQ(q.total, 210.30);  // exactly the double nearest 210.30
    EXPECT_EQ(q.unit, 210.30 / 48.0);
    EXPECT_EQ(text::fixed(q.unit, 2), "4.38");
}

struct TierCase {
    std::int64_t pieces;
    std::int64_t cycles;
    double total;  // decides the multiplier: the next tier would give a different cent amount
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TierCase.
void PrintTo(const TierCase& c, std::ostream* out) {
    *out << c.pieces << " pieces";
}

class RunPlanTier : public ::testing::TestWithParam<TierCase> {};

TEST_P(RunPlanTier, MultiplierFollowsTheOrderSize) {
    const TierCase c = GetParam();
    const Quote q = RunPlan{.pieces = c.pieces}.quote(workedExampleDesign());
    EXPECT_EQ(q.cycles, c.cycles);
    EXPECT_EQ(q.total, c.total);
}

// The cases sit on both sides of the steps at 24 and 100 pieces. The generated names, such as
// pieces23, must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Boundaries, RunPlanTier,
                         ::testing::Values(TierCase{23, 6, 135.57},   // × 1.8
                                           TierCase{24, 6, 116.78},   // × 1.55
                                           TierCase{99, 25, 412.90},  // × 1.55
                                           TierCase{100, 25, 359.66}  // × 1.35
                                           ),
                         [](const auto& info) { return "pieces" + std::to_string(info.param.pieces); });

TEST(RunPlanQuote, PiecesBelowOnePriceOnePieceAtTheSmallOrderTier) {
    const Quote one = RunPlan{.pieces = 1}.quote(workedExampleDesign());
    // The smallest 64-bit value is included because negating it or subtracting one from it would
    // overflow.
    for (const std::int64_t pieces : {std::int64_t{0}, std::int64_t{-5}, std::numeric_limits<std::int64_t>::min()}) {
        SCOPED_TRACE(pieces);
        const Quote q = RunPlan{.pieces = pieces}.quote(workedExampleDesign());
        EXPECT_EQ(q.cycles, 1);
        EXPECT_EQ(q.minutes, one.minutes);
        EXPECT_EQ(q.backing, one.backing);
        // One cycle costs 9.95, backing 0.03 and setup 15; times 1.8 that is 44.959, raised to
        // 44.96. The unit price equals the total, so the division also uses one piece and not the
        // count given.
        EXPECT_EQ(q.total, 44.96);
        EXPECT_EQ(q.unit, 44.96);
    }
}

TEST(RunPlanQuote, HeadsAndSpeedBelowOneCountAsOne) {
    const Design design = designWith("slow.dst", 120, 1, 0, 0, 0);
    for (const std::int64_t bad : {std::int64_t{0}, std::int64_t{-3}}) {
        SCOPED_TRACE(bad);
        // With one head, five pieces take five cycles, and 120 stitches at one a minute last 120
        // minutes each. Without the lower bound a zero would be a divisor.
        const Quote q = RunPlan{.pieces = 5, .heads = bad, .spm = bad}.quote(design);
        EXPECT_EQ(q.cycles, 5);
        EXPECT_EQ(q.minutes, 5.0 * 120.0);
    }
}

TEST(RunPlanQuote, CyclesRoundUpToWholeMachineRuns) {
    const Design design = workedExampleDesign();
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments. Five pieces on four heads leave one over, which needs a second run.
    EXPECT_EQ((RunPlan{.pieces = 5, .heads = 4}.quote(design).cycles), 2);
    EXPECT_EQ((RunPlan{.pieces = 4, .heads = 4}.quote(design).cycles), 1);
    EXPECT_EQ((RunPlan{.pieces = 49, .heads = 4}.quote(design).cycles), 13);
    EXPECT_EQ((RunPlan{.pieces = 3, .heads = 12}.quote(design).cycles), 1);
}

TEST(RunPlanQuote, CyclesStayExactAtTheLimitsOf64Bits) {
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    const Design design = designWith("tiny.dst", 0, 1, 0, 0, 0);
    EXPECT_EQ((RunPlan{.pieces = most, .heads = 1}.quote(design).cycles), most);
    EXPECT_EQ((RunPlan{.pieces = most, .heads = most}.quote(design).cycles), 1);
    // Half of 2^63 - 1 rounded up is exactly 2^62. Adding heads - 1 before dividing would overflow
    // here, and going through double would lose the low digits.
    EXPECT_EQ((RunPlan{.pieces = most, .heads = 2}.quote(design).cycles), std::int64_t{1} << 62);
    EXPECT_EQ((RunPlan{.pieces = most - 1, .heads = most}.quote(design).cycles), 1);
}

// The number of changes is one less than the number of colours, and taking one from the smallest
// 64-bit integer would overflow. The signs show that the result has not wrapped round.
TEST(RunPlanQuote, ExtremeColourCountsStayDefined) {
    const Design most = designWith("m.dst", 0, std::numeric_limits<std::int64_t>::max(), 0, 0, 0);
    const Design least = designWith("l.dst", 0, std::numeric_limits<std::int64_t>::min(), 0, 0, 0);
    EXPECT_GT((RunPlan{}.quote(most).minutes), 0.0);
    EXPECT_LT((RunPlan{}.quote(least).minutes), 0.0);
}

TEST(RunPlanQuote, OneEmptyPieceCostsTheSetupPlusBacking) {
    const Quote q = RunPlan{.pieces = 1}.quote(Design("empty.dst"));
    EXPECT_EQ(q.cycles, 1);
    EXPECT_EQ(q.minutes, 0.0);
    // An empty design still needs backing for its margins, 24 × 24 mm. That adds under a fifth of
    // a cent, but 15.0017 × 1.8 = 27.003 is raised to 27.01, where rounding to the nearest cent
    // would give 27.00.
    EXPECT_EQ(q.backing, 24.0 * 24.0 / 1000000.0 * 1.08);
    EXPECT_EQ(q.total, 27.01);
    EXPECT_EQ(q.unit, 27.01);
}

TEST(RunPlanQuote, ExactCentAmountsAreNotRaised) {
    // Without margin the cost is the setup fee plus machine time, and these
    // amounts times 1.8 × 100 come out as whole numbers in double arithmetic.
    EXPECT_EQ((RunPlan{.pieces = 1, .backingMarginMM = 0.0}.quote(Design("empty.dst")).total), 27.00);
    // 600 stitches at 600 a minute take one minute, which costs 0.60 at 36 an hour; 15.60 × 1.8 is
    // 28.08, already a whole cent.
    const Design sixHundred = designWith("600.dst", 600, 1, 0, 0, 0);
    EXPECT_EQ((RunPlan{.pieces = 1, .spm = 600, .backingMarginMM = 0.0}.quote(sixHundred).total), 28.08);
}

TEST(RunPlanQuote, ColourChangesAddTheirSecondsToEveryCycle) {
    const Design onePass = designWith("a.dst", 650, 1, 0, 0, 0);
    const Design threePasses = designWith("b.dst", 650, 3, 0, 0, 0);
    const RunPlan plan{.pieces = 8, .heads = 4, .changeSeconds = 30.0};
    EXPECT_EQ(plan.quote(onePass).minutes, 2.0);
    // Three colours mean two changes of 30 seconds, one minute on top of the minute of stitching,
    // so two cycles take 4 minutes.
    EXPECT_EQ(plan.quote(threePasses).minutes, 2.0 * (1.0 + 2.0 * 30.0 / 60.0));
}

// 143 cycles × (10913 / 1400 + (24 × 18) / 60) is 2144.285: taking the change
// seconds over 60 first (24 × 0.3) lands a hair below and prints 2144.28.
TEST(RunPlanQuote, ChangeTimeIsMultipliedOutBeforeItIsTurnedIntoMinutes) {
    const Design design = designWith("Pennant.dst", 10913, 25, 0, 0, 0);
    const RunPlan plan{.pieces = 997, .heads = 7, .spm = 1400};
    // A quote from the design and one from its figures must agree, so both overloads go through
    // the same checks.
    for (const Quote& q : {plan.quote(design), plan.quote(design.figures())}) {
        EXPECT_EQ(q.cycles, 143);
        EXPECT_EQ(text::fixed(q.minutes, 2), "2144.29");
    }
}

}  // namespace
}  // namespace loomvane
