// The preflight's texts: the hoops' names, the fit, the row's reason, the
// work order's hoop line and the stitch checks.
#include "costing/preflight_text.h"

#include <gtest/gtest.h>

#include <string>

namespace loomvane {
namespace {

// Cases name a hoop by its place in hoops(), so the list's order is part of what they mean: 0 is
// the 100 × 100 mm hoop, 1 the 130 × 180 mm one and 7 the round 130 mm one. Reordering the list
// changes the expected texts below.
const Hoop& listed(std::size_t index) {
    return hoops()[index];
}

TEST(HoopNames, EveryListedFieldInBothUnits) {
    // Both arrays follow the order of hoops() and need an entry for every listed hoop, because the
    // loop takes its bound from the list and not from the arrays. The rectangles carry nominal
    // inch sizes (130 mm is 5.1 in but reads 5), while the round ones are converted to one
    // decimal: 220 / 25.4 = 8.66 reads 8.7.
    const char* const names[] = {
        "100 \u00D7 100 mm (4 \u00D7 4 in)",
        "130 \u00D7 180 mm (5 \u00D7 7 in)",
        "160 \u00D7 260 mm (6 \u00D7 10 in)",
        "200 \u00D7 200 mm (8 \u00D7 8 in)",
        "200 \u00D7 300 mm (8 \u00D7 12 in)",
        "240 \u00D7 360 mm (9.5 \u00D7 14 in)",
        "\u00D8 100 mm (3.9 in)",
        "\u00D8 130 mm (5.1 in)",
        "\u00D8 160 mm (6.3 in)",
        "\u00D8 190 mm (7.5 in)",
        "\u00D8 220 mm (8.7 in)",
        "\u00D8 280 mm (11.0 in)",
    };
    const char* const shortNames[] = {
        "4 \u00D7 4 in", "5 \u00D7 7 in", "6 \u00D7 10 in", "8 \u00D7 8 in", "8 \u00D7 12 in", "9.5 \u00D7 14 in",
        "\u00D8 100 mm", "\u00D8 130 mm", "\u00D8 160 mm",  "\u00D8 190 mm", "\u00D8 220 mm",  "\u00D8 280 mm",
    };
    for (std::size_t i = 0; i < hoops().size(); ++i) {
        EXPECT_EQ(text::hoopName(listed(i)), names[i]);
        EXPECT_EQ(text::hoopShortName(listed(i)), shortNames[i]);
    }
    // A custom rectangle is converted like the round hoops, 150 / 25.4 = 5.91 and 95 / 25.4 =
    // 3.74, and its short name stays in millimetres, unlike that of a listed rectangle.
    // customHoop's result is dereferenced unchecked, so the size used here has to be one it
    // accepts.
    EXPECT_EQ(text::hoopName(*customHoop(150, 95)), "150 \u00D7 95 mm (5.9 \u00D7 3.7 in)");
    EXPECT_EQ(text::hoopShortName(*customHoop(150, 95)), "150 \u00D7 95 mm");
}

// One hoop in use with the three texts expected for it. An empty misfit means that the row has no
// reason to show.
struct TextCase {
    HoopInUse use;
    const char* fit;
    const char* misfit;
    const char* line;
};

class FitTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(FitTexts, WindowRowAndWorkOrder) {
    const TextCase& c = GetParam();
    EXPECT_EQ(text::fitText(c.use), c.fit);
    EXPECT_EQ(text::misfitText(c.use), c.misfit);
    EXPECT_EQ(text::hoopLine(c.use), c.line);
}

// Builds a misfit with its excess in whole millimetres. The table gives rectangles a width and
// height excess and the round hoop a single distance outside.
HoopFit tooLarge(std::int64_t wide, std::int64_t tall, std::int64_t outside = 0) {
    HoopFit fit{Fit::tooLarge};
    fit.tooWide = wide;
    fit.tooTall = tall;
    fit.outside = outside;
    return fit;
}

// An excess of zero is left out of the text, so (12, 0) names the width alone and (12, 3) names
// both. The last case has no hoop and no excess, and there the texts say that no hoop fits instead
// of naming one.
INSTANTIATE_TEST_SUITE_P(
    Table, FitTexts,
    ::testing::Values(TextCase{{listed(1), {Fit::fits}}, "fits", "", "Hoop 130 \u00D7 180 mm (5 \u00D7 7 in)"},
                      TextCase{{listed(1), {Fit::fitsTurned}},
                               "fits turned 90\u00B0",
                               "",
                               "Hoop 130 \u00D7 180 mm (5 \u00D7 7 in), turned 90\u00B0"},
                      TextCase{{listed(0), tooLarge(12, 0)},
                               "does not fit: 12 mm too wide",
                               "does not fit 4 \u00D7 4 in: 12 mm too wide",
                               "Hoop 100 \u00D7 100 mm (4 \u00D7 4 in): does not fit, 12 mm too wide"},
                      TextCase{{listed(1), tooLarge(0, 1)},
                               "does not fit: 1 mm too tall",
                               "does not fit 5 \u00D7 7 in: 1 mm too tall",
                               "Hoop 130 \u00D7 180 mm (5 \u00D7 7 in): does not fit, 1 mm too tall"},
                      TextCase{{listed(0), tooLarge(12, 3)},
                               "does not fit: 12 mm too wide, 3 mm too tall",
                               "does not fit 4 \u00D7 4 in: 12 mm too wide, 3 mm too tall",
                               "Hoop 100 \u00D7 100 mm (4 \u00D7 4 in): does not fit, 12 mm too wide, 3 mm too tall"},
                      TextCase{{listed(7), tooLarge(0, 0, 4)},
                               "does not fit: 4 mm outside",
                               "does not fit \u00D8 130 mm: 4 mm outside",
                               "Hoop \u00D8 130 mm (5.1 in): does not fit, 4 mm outside"},
                      TextCase{{customHoop(150, 95), tooLarge(0, 2)},
                               "does not fit: 2 mm too tall",
                               "does not fit 150 \u00D7 95 mm: 2 mm too tall",
                               "Hoop 150 \u00D7 95 mm (5.9 \u00D7 3.7 in): does not fit, 2 mm too tall"},
                      TextCase{{std::nullopt, {Fit::tooLarge}},
                               "does not fit any hoop",
                               "does not fit any hoop",
                               "Hoop: does not fit any hoop"}));

TEST(StitchChecksLine, NumbersWithTheirThresholds) {
    // Sets the two counts the line reads and leaves the other figures at their defaults.
    const auto line = [](std::int64_t shortStitches, std::int64_t longStitches) {
        DesignFigures f;
        f.shortStitches = shortStitches;
        f.longStitches = longStitches;
        return text::stitchChecksLine(f);
    };
    // The first count decides between "stitch" and "stitches"; the second has no noun, so 1 and 0
    // read alike. Large counts are printed without a thousands separator.
    EXPECT_EQ(line(7, 1), "7 stitches shorter than 0.3 mm \u00B7 1 longer than 12.1 mm");
    EXPECT_EQ(line(1, 0), "1 stitch shorter than 0.3 mm \u00B7 0 longer than 12.1 mm");
    EXPECT_EQ(line(0, 12345), "0 stitches shorter than 0.3 mm \u00B7 12345 longer than 12.1 mm");
}

TEST(MisfitJobsText, CountsTheDaysJobsThatDoNotFit) {
    // Zero gives an empty text, so a day without misfits has nothing to show.
    EXPECT_EQ(text::misfitJobsText(0), "");
    EXPECT_EQ(text::misfitJobsText(1), "1 job does not fit its hoop");
    EXPECT_EQ(text::misfitJobsText(2), "2 jobs do not fit their hoop");
}

}  // namespace
}  // namespace loomvane
