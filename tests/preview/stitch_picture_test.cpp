// The kept picture must be the picture a full paint gives, pixel for pixel,
// however it got there: step by step during a replay, after a backwards jump
// of progress, a new band, a new design or a new canvas size.
#include "preview/stitch_picture.h"

#include <gtest/gtest.h>

#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <vector>

#include "drawing/paint_helpers.h"
#include "preview/replay.h"
#include "preview/synthetic_design.h"

namespace loomvane {
namespace {

using testing::differingPixels;
using testing::paintDrawing;

struct Step {
    const Design* design;
    std::int64_t band;
    double progress;
    QSize size;
    double devicePixelRatio;
    StitchOverlay overlay{};
};

void expectSameAsFullPaint(const std::vector<Step>& steps, const char* what) {
    StitchPicture picture;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        const QImage& kept =
            picture.update(StitchDrawing{*s.design, s.band, s.progress, s.overlay}, s.size, s.devicePixelRatio);
        const QImage full = paintDrawing(*s.design, s.band, s.progress, s.size, s.devicePixelRatio, s.overlay);
        ASSERT_EQ(kept.devicePixelRatio(), s.devicePixelRatio) << what << ", step " << i;
        ASSERT_EQ(differingPixels(kept, full), 0) << what << ", step " << i << " at progress " << s.progress;
    }
}

TEST(StitchPicture, ReplayStepByStepMatchesAFullPaintAtEveryStep) {
    const Design design = testing::syntheticDesign(6000);
    for (const double ratio : {1.0, 2.0}) {
        for (const std::int64_t band : {-1, 2}) {
            std::vector<Step> steps;
            ReplayState replay = pressReplay({1.0, false});
            steps.push_back({&design, band, replay.progress, {290, 255}, ratio});
            while (replay.play) {
                replay = replayTick(replay);
                steps.push_back({&design, band, replay.progress, {290, 255}, ratio});
            }
            expectSameAsFullPaint(steps, ratio == 1.0 ? "replay at 1x" : "replay at 2x");
        }
    }
}

TEST(StitchPicture, EveryChangeOtherThanGrowingProgressRepaintsInFull) {
    const Design first = testing::syntheticDesign(3000, 3, 11);
    const Design second = testing::syntheticDesign(3000, 3, 12);
    const Design copyOfFirst = first;  // same id, so the same picture
    const QSize pane{290, 255};
    const std::vector<Step> steps = {
        {&first, -1, 0.3, pane, 1.0},
        {&first, -1, 0.6, pane, 1.0},         // grows
        {&first, -1, 0.6, pane, 1.0},         // unchanged
        {&first, -1, 0.2, pane, 1.0},         // slider dragged back
        {&first, 1, 0.2, pane, 1.0},          // another pass
        {&first, 1, 0.9, pane, 1.0},          // grows in that pass
        {&second, 1, 0.9, pane, 1.0},         // another design, same inputs otherwise
        {&second, -1, 1.0, {400, 300}, 1.0},  // window resized
        {&second, -1, 1.0, {400, 300}, 2.0},  // moved to a high-density screen
        {&copyOfFirst, -1, 0.0, pane, 1.0},   // nothing shown
        {&copyOfFirst, -1, 1.0, pane, 1.0},
    };
    expectSameAsFullPaint(steps, "changes");
}

// The hoop's outline and the stitch marks come and go, the outline with a
// new fit, the marks over the kept picture; checkpoints (a design of over
// 65,536 movements) hold the outline but never the marks.
TEST(StitchPicture, HoopOutlineAndStitchMarksMatchAFullPaint) {
    const Design small = testing::withOddStitches(testing::syntheticDesign(6000, 3, 5));
    const Design large = testing::withOddStitches(testing::syntheticDesign(70000, 3, 6));
    ASSERT_GT(small.figures().shortStitches, 50);
    ASSERT_GT(small.figures().longStitches, 10);
    const QSize pane{290, 255};
    const auto outline = [](const Design& design, std::size_t hoop, bool turned) {
        return StitchOverlay{hoopOutline(design.figures(), hoops()[hoop], turned), false};
    };
    const auto marked = [](StitchOverlay overlay) {
        overlay.stitchMarks = true;
        return overlay;
    };
    const StitchOverlay marks{std::nullopt, true};
    const std::vector<Step> steps = {
        {&small, -1, 0.3, pane, 1.0},
        {&small, -1, 0.3, pane, 1.0, marks},  // marks turned on
        {&small, -1, 0.6, pane, 1.0, marks},  // grows with them
        {&small, -1, 0.6, pane, 1.0},         // marks off: the kept picture as it was
        {&small, -1, 0.6, pane, 1.0, outline(small, 0, false)},          // a hoop: a new fit
        {&small, -1, 0.9, pane, 1.0, marked(outline(small, 0, false))},  // grows, marked
        {&small, -1, 0.2, pane, 1.0, marked(outline(small, 0, false))},  // slider dragged back
        {&small, 1, 0.8, pane, 1.0, marked(outline(small, 0, false))},   // one pass, its marks
        {&small, -1, 0.8, pane, 1.0, marked(outline(small, 1, true))},   // another hoop, turned
        {&small, -1, 1.0, pane, 2.0, marked(outline(small, 7, false))},  // round, high density
        {&large, -1, 1.0, pane, 1.0, marked(outline(large, 4, false))},
        {&large, -1, 0.45, pane, 1.0, marked(outline(large, 4, false))},  // back to a checkpoint
        {&large, -1, 0.7, pane, 1.0, outline(large, 4, false)},
        {&large, -1, 0.7, pane, 1.0},  // the hoop gone: the fit of the design alone
    };
    expectSameAsFullPaint(steps, "overlay");
}

// The drawing hands consecutive stitches of one colour to the painter in one
// call. Stroking every segment as a path of its own must give the very same
// picture: the tolerance is zero, because the raster engine rasterises and
// blends each line of a batch by itself, exactly as a lone stroke.
TEST(StitchPicture, BatchedStitchesMatchStrokingEachSegmentAlone) {
    const Design design = testing::syntheticDesign(20000, 5, 3);
    for (const double ratio : {1.0, 2.0}) {
        const QSize pane{290, 255};
        const QImage batched = paintDrawing(design, -1, 1.0, pane, ratio);

        const QImage alone = testing::referencePaint(design, -1, 1.0, pane, ratio);
        EXPECT_EQ(differingPixels(batched, alone), 0) << "at " << ratio << "x";
    }
}

TEST(StitchPicture, SyntheticDesignHasStitchesPassesAndLongJumps) {
    // The benchmarks and the tests above rely on this mix.
    const Design design = testing::syntheticDesign(20000, 4);
    EXPECT_EQ(design.moves.size(), 20000u);
    EXPECT_EQ(design.colors, 4);
    EXPECT_GT(design.longJumps(), 10);
    EXPECT_GT(design.stitches(), 19000);
    EXPECT_LT(design.stitches(), 20000 - design.longJumps());  // some short jumps too
}

}  // namespace
}  // namespace loomvane

namespace loomvane {
namespace {

TEST(StitchPicture, CanvasWithoutAreaGivesNoPictureAndRecovers) {
    const Design design = testing::syntheticDesign(500);
    StitchPicture picture;
    EXPECT_TRUE(picture.update(StitchDrawing{design, -1, 0.5}, QSize(0, 0), 1.0).isNull());
    const QImage& kept = picture.update(StitchDrawing{design, -1, 0.7}, QSize(290, 255), 1.0);
    EXPECT_EQ(testing::differingPixels(kept, testing::paintDrawing(design, -1, 0.7)), 0);
}

}  // namespace
}  // namespace loomvane
