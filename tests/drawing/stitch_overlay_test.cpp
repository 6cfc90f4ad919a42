// The preflight's additions to the drawing: the hoop's outline around the
// design and the marks on stitches too short or too long, pixel by pixel.
#include "drawing/stitch_overlay.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <vector>

#include "drawing/paint_helpers.h"
#include "drawing/stitch_drawing.h"

namespace loomvane {
namespace {

using testing::paintDrawing;

const QSize kPane{290, 255};

// Stitches 4 mm long from the origin, with one 0.2 mm stitch ending at
// (202, 0) in pass 0 and one 13 mm stitch ending at (242, 170) in pass 1.
Design oddStitches() {
    Design design{"odd.dst"};
    for (int i = 0; i < 5; ++i) {
        design.add(40, 0, false);
    }
    design.add(2, 0, false);  // short
    design.add(40, 0, false);
    design.add(0, 40, false);
    design.colors = 2;
    design.add(0, 130, false);  // long
    for (int i = 0; i < 5; ++i) {
        design.add(-40, 0, false);
    }
    return design;
}

// Pixels that are near white in grey: the marks alone, as no stitch colour,
// the grid, the ground or the hoop's outline comes near.
std::vector<QPointF> whiteInGrey(const QImage& image) {
    std::vector<QPointF> found;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) >= 235) {
                found.emplace_back(x + 0.5, y + 0.5);
            }
        }
    }
    return found;
}

struct MarkCase {
    std::int64_t band;
    bool shortMark, longMark;
};

class StitchMarks : public ::testing::TestWithParam<MarkCase> {};

TEST_P(StitchMarks, SitAtTheEndsOfShortAndLongStitchesOfTheShownPassesOnly) {
    const MarkCase c = GetParam();
    const Design design = oddStitches();
    const QImage image = paintDrawing(design, c.band, 1.0, kPane, 1.0, StitchOverlay{std::nullopt, true});
    const StitchFit fit = fitDesign(design.bounds(), QSizeF(kPane));
    const QPointF shortEnd = fit.map(202, 0), longEnd = fit.map(242, 170);
    int nearShort = 0, nearLong = 0;
    for (const QPointF& p : whiteInGrey(image)) {
        const double toShort = std::hypot(p.x() - shortEnd.x(), p.y() - shortEnd.y());
        const double toLong = std::hypot(p.x() - longEnd.x(), p.y() - longEnd.y());
        ASSERT_TRUE(toShort < 8 || toLong < 8) << "a mark at " << p.x() << ", " << p.y();
        nearShort += toShort < 8 ? 1 : 0;
        nearLong += toLong < 8 ? 1 : 0;
        // A ring around the end point, not a dot over it.
        EXPECT_GT(std::min(toShort, toLong), 2.0);
    }
    EXPECT_EQ(nearShort > 0, c.shortMark);
    EXPECT_EQ(nearLong > 0, c.longMark);
}

INSTANTIATE_TEST_SUITE_P(Table, StitchMarks,
                         ::testing::Values(MarkCase{-1, true, true}, MarkCase{0, true, false},
                                           MarkCase{1, false, true}));

TEST(StitchMarks, NoneWhenOffAndNoneBeforeTheStitchIsShown) {
    const Design design = oddStitches();
    EXPECT_TRUE(whiteInGrey(paintDrawing(design, -1, 1.0)).empty());
    // Five stitches of fourteen shown: the short one, the sixth, not yet.
    const QImage early = paintDrawing(design, -1, 5.5 / 14.0, kPane, 1.0, StitchOverlay{std::nullopt, true});
    EXPECT_TRUE(whiteInGrey(early).empty());
    const QImage later = paintDrawing(design, -1, 6.5 / 14.0, kPane, 1.0, StitchOverlay{std::nullopt, true});
    EXPECT_FALSE(whiteInGrey(later).empty());
}

TEST(StitchMarks, MarkedStitchesAreTheShortAndLongOnesOfTheBand) {
    const Design design = oddStitches();
    EXPECT_EQ(markedStitches(design, -1), (std::vector<std::int64_t>{5, 8}));
    EXPECT_EQ(markedStitches(design, 0), (std::vector<std::int64_t>{5}));
    EXPECT_EQ(markedStitches(design, 1), (std::vector<std::int64_t>{8}));
}

// A 40 × 30 mm design sewn from the origin, in a 60 × 50 mm field.
Design box40x30() {
    Design design{"box.dst"};
    design.add(400, 0, false);
    design.add(0, 300, false);
    design.add(-400, 0, false);
    design.add(0, -300, false);
    return design;
}

// The outline lightens the ground by a third of the way to white or more, in
// a pixel next to the point at least (a thin line crosses pixels part-way).
bool outlined(const QImage& image, QPointF at) {
    const int x = static_cast<int>(std::floor(at.x())), y = static_cast<int>(std::floor(at.y()));
    int lightest = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            lightest = std::max(lightest, image.pixelColor(x + dx, y + dy).red());
        }
    }
    return lightest > previewBackground().red() + 75;
}

TEST(HoopOutline, RectangleCentredOnTheNeedlesAndHeldByTheFit) {
    const Design design = box40x30();
    const HoopOutline hoop = hoopOutline(design.figures(), *customHoop(60, 50), false);
    // Doubled units: the middle (200, 150) is (400, 300), the half sizes 600 and 500.
    EXPECT_EQ(hoop, (HoopOutline{false, -200, -200, 1000, 800}));
    const StitchOverlay overlay{hoop, false};
    const QImage image = paintDrawing(design, -1, 1.0, kPane, 1.0, overlay);
    const StitchFit fit = fitDesign(pictureBounds(design.bounds(), hoop), QSizeF(kPane));
    // The field, -10 to 50 mm across and -10 to 40 mm down, fills the width
    // less its margins and is centred: the design alone would fill far more.
    EXPECT_NEAR(fit.map(-100, 0).x(), 22.0, 1e-9);
    EXPECT_NEAR(fit.map(500, 0).x(), 268.0, 1e-9);
    EXPECT_NEAR(fit.map(0, -100).y(), 127.5 - 250 * 246.0 / 600.0, 1e-9);
    for (const QPointF edge : {fit.map(-100, 150), fit.map(500, 150), fit.map(200, -100), fit.map(200, 400),
                               fit.map(-100, -100), fit.map(500, 400)}) {
        EXPECT_TRUE(outlined(image, edge)) << edge.x() << ", " << edge.y();
    }
    EXPECT_FALSE(outlined(image, fit.map(-60, 150)));  // between the outline and the design
}

TEST(HoopOutline, CircleThroughItsRimNotTheCornersOfItsBox) {
    const Design design = box40x30();
    const HoopOutline hoop = hoopOutline(design.figures(), hoops()[6], false);  // Ø 100 mm
    EXPECT_EQ(hoop, (HoopOutline{true, -600, -700, 1400, 1300}));
    const QImage image = paintDrawing(design, -1, 1.0, kPane, 1.0, StitchOverlay{hoop, false});
    const StitchFit fit = fitDesign(pictureBounds(design.bounds(), hoop), QSizeF(kPane));
    const double r = 500 / std::sqrt(2.0);
    for (const QPointF rim :
         {fit.map(-300, 150), fit.map(200, -350), fit.map(200 + std::lround(r), 150 + std::lround(r))}) {
        EXPECT_TRUE(outlined(image, rim)) << rim.x() << ", " << rim.y();
    }
    EXPECT_FALSE(outlined(image, fit.map(-295, -345)));  // the box's corner
}

TEST(HoopOutline, TurnedSwapsTheSidesAndAHalfTenthMiddleStaysExact) {
    Design design{"odd middle.dst"};
    design.add(1, 0, false);
    design.add(300, 500, false);  // needles (1, 0) to (301, 500): middle (151, 250)
    const HoopOutline upright = hoopOutline(design.figures(), hoops()[1], false);  // 130 × 180 mm
    const HoopOutline turned = hoopOutline(design.figures(), hoops()[1], true);
    EXPECT_EQ(upright, (HoopOutline{false, 302 - 1300, 500 - 1800, 302 + 1300, 500 + 1800}));
    EXPECT_EQ(turned, (HoopOutline{false, 302 - 1800, 500 - 1300, 302 + 1800, 500 + 1300}));
    // The picture's box, in whole tenths, holds the field rounded outwards.
    Design odd{"half.dst"};
    odd.add(1, 1, false);
    odd.add(2, 2, false);  // needles (1, 1) to (3, 3): middle (2, 2), doubled (4, 4)
    const HoopOutline tiny = hoopOutline(odd.figures(), *customHoop(1, 1), false);
    EXPECT_EQ(tiny, (HoopOutline{false, -6, -6, 14, 14}));
    const DesignBounds box = pictureBounds({0, 0, 0, 0}, HoopOutline{false, -7, -5, 9, 11});
    EXPECT_EQ(box.minX, -4);
    EXPECT_EQ(box.maxX, 5);
    EXPECT_EQ(box.minY, -3);
    EXPECT_EQ(box.maxY, 6);
}

}  // namespace
}  // namespace loomvane
