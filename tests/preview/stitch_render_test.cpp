// The picture painted on the worker must be today's picture, pixel for pixel:
// on the real designs and on stretches of path that repeat, where rounds that
// change nothing are skipped; each speed mechanism must give the pixels of
// painting without it. And it must stop when asked.
#include "preview/stitch_picture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <atomic>
#include <random>
#include <string>
#include <vector>

#include "drawing/paint_helpers.h"
#include "drawing/stitch_drawing.h"
#include "preview/synthetic_design.h"

#ifndef LOOMVANE_SHARED_DESIGNS
#define LOOMVANE_SHARED_DESIGNS "../shared/designs"
#endif

namespace loomvane {
namespace {

using testing::differingPixels;
using testing::referencePaint;

struct Canvas {
    QSize size;
    double ratio;
};

void expectRenderIsTheReference(const Design& design, std::int64_t band, double progress, Canvas canvas,
                                const std::string& what) {
    StitchPicture picture;
    const QImage& rendered = picture.update(StitchDrawing{design, band, progress}, canvas.size, canvas.ratio);
    const QImage reference = referencePaint(design, band, progress, canvas.size, canvas.ratio);
    ASSERT_EQ(rendered.devicePixelRatio(), canvas.ratio) << what;
    EXPECT_EQ(differingPixels(rendered, reference), 0)
        << what << ", band " << band << ", progress " << progress << ", " << canvas.size.width() << " x "
        << canvas.size.height() << " at " << canvas.ratio << "x";
}

TEST(StitchRender, RealDesignsGiveTodaysPicture) {
    const QDir folder(QStringLiteral(LOOMVANE_SHARED_DESIGNS));
    const QStringList names = folder.entryList({"*.dst", "*.DST", "*.pes", "*.PES"}, QDir::Files, QDir::Name);
    if (names.isEmpty()) {
        GTEST_SKIP() << "no real designs in " << LOOMVANE_SHARED_DESIGNS;
    }
    int read = 0;
    for (const QString& name : names) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        try {
            const Design design = Design::read(
                {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())},
                name.toStdString());
            ++read;
            expectRenderIsTheReference(design, -1, 1.0, {{800, 600}, 1.0}, name.toStdString());
            expectRenderIsTheReference(design, 0, 0.61, {{290, 255}, 2.0}, name.toStdString());
        } catch (const JobError&) {
            // not a design this reader takes; the import leaves it out too
        }
    }
    EXPECT_GT(read, 0);
}

// A zigzag of `count` records across the design, as the worst files are made:
// each record the same long step forth and back.
Design zigzag(int count, bool jumps, int period = 2) {
    Design design{"zigzag.dst"};
    design.add(1, 1, false);
    const std::int64_t steps[3][2] = {{121, 121}, {-121, 0}, {0, -121}};
    for (int i = 0; i < count; ++i) {
        if (period == 2) {
            const int step = i % 2 == 0 ? 121 : -121;
            design.add(step, step, jumps);
        } else {
            const auto* step = steps[i % 3];
            design.add(step[0], step[1], jumps);
        }
    }
    return design;
}

TEST(StitchRender, RepeatedStretchesGiveTodaysPicture) {
    // Repeats are painted until a round changes nothing; what follows them,
    // a part round, another pass or another stretch, must still land as in a
    // full paint.
    Design mixed = zigzag(1501, true);  // an odd count ends on a part round
    ++mixed.colors;
    for (int i = 0; i < 700; ++i) {
        mixed.add(i % 2 == 0 ? 60 : -60, 3, false);  // a satin column that does not repeat
    }
    for (int i = 0; i < 900; ++i) {
        mixed.add(i % 2 == 0 ? 40 : -40, 0, false);  // a column sewn in place: repeats
    }
    const struct {
        const char* what;
        Design design;
    } cases[] = {
        {"long jumps forth and back", zigzag(3000, true)},
        {"long stitches forth and back", zigzag(3000, false)},
        {"long jumps round a triangle", zigzag(3000, true, 3)},
        {"repeats between other stretches", mixed},
    };
    for (const auto& c : cases) {
        for (const Canvas canvas : {Canvas{{800, 600}, 1.0}, Canvas{{290, 255}, 2.0}}) {
            expectRenderIsTheReference(c.design, -1, 1.0, canvas, c.what);
        }
        expectRenderIsTheReference(c.design, -1, 0.77, {{400, 300}, 1.0}, c.what);
        expectRenderIsTheReference(c.design, 1, 1.0, {{400, 300}, 1.0}, c.what);
    }
}

// Each mechanism off against on, over a walk that uses them all: a design
// past the checkpoint threshold with stretches that repeat, painted forwards,
// moved backwards and filtered, on a whole and on a fractional canvas.
TEST(StitchPicture, EachShortcutGivesThePixelsOfPaintingWithoutIt) {
    Design design = testing::syntheticDesign(StitchPicture::kCheckpointMinMoves + 2000, 3, 4);
    const Design repeats = zigzag(1200, true);
    for (const Movement& m : repeats.moves) {
        design.moves.push_back({m.x, m.y, design.colors - 1, m.jump, m.distance});
    }
    const struct {
        const char* what;
        PictureShortcuts off;
    } cases[] = {
        {"repeats painted in full", {.skipRepeats = false}},
        {"ground stroked anew", {.keptGround = false}},
        {"no checkpoints", {.checkpoints = false}},
    };
    for (const auto& c : cases) {
        for (const Canvas canvas : {Canvas{{400, 300}, 1.0}, Canvas{{401, 301}, 1.5}}) {
            StitchPicture with;
            StitchPicture without(c.off);
            for (const auto& [band, progress] : {std::pair{-1, 1.0}, {-1, 0.4}, {-1, 0.9}, {2, 1.0}, {2, 0.3}}) {
                const StitchDrawing drawing{design, band, progress};
                EXPECT_EQ(differingPixels(with.update(drawing, canvas.size, canvas.ratio),
                                          without.update(drawing, canvas.size, canvas.ratio)),
                          0)
                    << c.what << ", band " << band << ", progress " << progress << " at " << canvas.ratio << "x";
            }
        }
    }
}

TEST(StitchRender, StopEndsThePictureAndTheNextUpdateIsWhole) {
    const Design design = testing::syntheticDesign(20000, 4, 9);
    std::atomic<bool> stop{true};
    StitchPicture picture;
    EXPECT_TRUE(picture.update(StitchDrawing{design, -1, 0.9}, QSize(400, 300), 1.0, &stop).isNull());
    stop = false;
    const QImage& whole = picture.update(StitchDrawing{design, -1, 0.9}, {400, 300}, 1.0, &stop);
    EXPECT_EQ(differingPixels(whole, referencePaint(design, -1, 0.9, {400, 300})), 0);
}

TEST(StitchPicture, BackwardMovesRepaintFromCheckpointsPixelForPixel) {
    const Design design = testing::syntheticDesign(StitchPicture::kCheckpointMinMoves + 4000, 4, 5);
    const QSize size{400, 300};
    StitchPicture picture;
    for (const double progress : {1.0, 0.83, 0.2, 0.95, 0.94, 0.07, 0.5}) {
        const QImage& kept = picture.update(StitchDrawing{design, -1, progress}, size, 1.0);
        ASSERT_EQ(differingPixels(kept, referencePaint(design, -1, progress, size)), 0) << "at " << progress;
    }
    // At most 32 copies of the picture, three bytes a pixel, well inside the 32 MB.
    EXPECT_GT(picture.checkpointBytes(), 0u);
    EXPECT_LE(picture.checkpointBytes(), 32u * 400 * 300 * 3);

    // A stop part way leaves the checkpoints whole: the next move starts from one.
    std::atomic<bool> stop{true};
    EXPECT_TRUE(picture.update(StitchDrawing{design, -1, 0.3}, size, 1.0, &stop).isNull());
    EXPECT_EQ(differingPixels(picture.update(StitchDrawing{design, -1, 0.31}, size, 1.0),
                              referencePaint(design, -1, 0.31, size)),
              0);

    // Another pass, size or design lets go of them.
    picture.update(StitchDrawing{design, 2, 0.3}, size, 1.0);
    EXPECT_LE(picture.checkpointBytes(), 32u * 400 * 300 * 3);
    const Design small = testing::syntheticDesign(3000);
    picture.update(StitchDrawing{small, -1, 1.0}, size, 1.0);
    EXPECT_EQ(picture.checkpointBytes(), 0u);
}

TEST(StitchPicture, CheckpointsOfAFractionalCanvasRepaintPixelForPixel) {
    // 401 x 301 points at 1.5 leave the last row and column of pixels partly
    // covered by the ground: not opaque, so the checkpoints keep them whole.
    const Design design = testing::syntheticDesign(StitchPicture::kCheckpointMinMoves + 4000, 3, 8);
    const QSize size{401, 301};
    StitchPicture picture;
    for (const double progress : {1.0, 0.55, 0.9}) {
        const QImage& kept = picture.update(StitchDrawing{design, -1, progress}, size, 1.5);
        ASSERT_EQ(differingPixels(kept, referencePaint(design, -1, progress, size, 1.5)), 0) << "at " << progress;
    }
    EXPECT_LE(picture.checkpointBytes(), StitchPicture::kCheckpointBudgetBytes);
}

TEST(StitchPicture, CheckpointsStayWithin32MegabytesAt800By600) {
    const Design design = testing::syntheticDesign(StitchPicture::kCheckpointMinMoves * 3, 4, 6);
    StitchPicture picture;
    picture.update(StitchDrawing{design, -1, 1.0}, {800, 600}, 1.0);
    EXPECT_GT(picture.checkpointBytes(), 0u);
    EXPECT_LE(picture.checkpointBytes(), StitchPicture::kCheckpointBudgetBytes);
}

}  // namespace
}  // namespace loomvane
