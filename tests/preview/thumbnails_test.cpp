#include "preview/thumbnails.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QSignalSpy>

#include "event_loop.h"
#include "drawing/paint_helpers.h"
#include "drawing/stitch_drawing.h"
#include "preview/synthetic_design.h"

namespace loomvane {
namespace {

// The drawing rule at thumbnail size, in one walk: ground colour, the design
// fitted inside the margin, every movement stroked with the thumbnail's pens.
QImage ruleAtThumbnailSize(const Design& design, QSize size, double ratio) {
    QImage image = testing::blankCanvas(size, ratio);
    image.fill(previewBackground());
    const DesignBounds bounds = design.bounds();
    const double scale =
        std::min((size.width() - 2 * kThumbnailMarginPt) / static_cast<double>(std::max<std::int64_t>(bounds.maxX - bounds.minX, 1)),
                 (size.height() - 2 * kThumbnailMarginPt) / static_cast<double>(std::max<std::int64_t>(bounds.maxY - bounds.minY, 1)));
    const StitchFit fit = placeDesign(bounds, scale, QPointF(size.width() / 2.0, size.height() / 2.0));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    StitchDrawing{design, -1, 1.0}.paintMovements(painter, fit, 0, static_cast<std::int64_t>(design.moves.size()),
                                                  fit.map(0, 0), {.penScale = kThumbnailPenScale});
    return image;
}

TEST(Thumbnails, AreTheDrawingRuleAtTheirSizeAndPixelRatio) {
    // 10,000 movements: the painting stops to look for a stop request twice on the way.
    const Design design = testing::syntheticDesign(10'000);
    for (const double ratio : {1.0, 2.0, 1.25}) {
        const QImage thumbnail = paintThumbnail(design, QSize(40, 40), ratio);
        EXPECT_EQ(thumbnail.size(), (QSizeF(40, 40) * ratio).toSize()) << ratio;
        EXPECT_EQ(thumbnail, ruleAtThumbnailSize(design, QSize(40, 40), ratio)) << ratio;
    }
    // A design without movements shows the ground alone.
    const QImage empty = paintThumbnail(Design{"empty.dst"}, QSize(40, 40), 1.0);
    EXPECT_EQ(empty.pixel(20, 20), previewBackground().rgba());

    const std::atomic<bool> stopped{true};
    EXPECT_TRUE(paintThumbnail(design, QSize(40, 40), 1.0, &stopped).isNull());
}

TEST(Thumbnails, ArePaintedOnWorkersAndKeptWithinTheBudgetNewestFirst) {
    Thumbnails thumbnails;
    QSignalSpy ready(&thumbnails, &Thumbnails::pictureReady);
    const auto first = std::make_shared<const Design>(testing::syntheticDesign(2'000));
    EXPECT_TRUE(thumbnails.picture(first, QSize(40, 40), 2.0).isNull());
    ASSERT_TRUE(testing::eventually([&] { return ready.count() == 1; }));
    EXPECT_EQ(ready.at(0).at(0).value<DesignId>(), first->id());
    const QImage kept = thumbnails.picture(first, QSize(40, 40), 2.0);
    EXPECT_EQ(kept, paintThumbnail(*first, QSize(40, 40), 2.0));

    // Far more rows than the budget holds, each asked for as it scrolls past.
    const qsizetype perPicture = kept.sizeInBytes();
    const auto fitting = Thumbnails::kBudgetBytes / perPicture;
    std::vector<std::shared_ptr<const Design>> rows;
    for (qsizetype i = 0; i < fitting + 50; ++i) {
        rows.push_back(std::make_shared<const Design>(testing::syntheticDesign(20, 1, static_cast<unsigned>(i))));
    }
    for (const auto& row : rows) {
        thumbnails.picture(row, QSize(40, 40), 2.0);
        ASSERT_TRUE(testing::eventually([&] { return !thumbnails.picture(row, QSize(40, 40), 2.0).isNull(); }));
    }
    EXPECT_LE(thumbnails.keptBytes(), Thumbnails::kBudgetBytes);
    EXPECT_GE(thumbnails.keptBytes(), Thumbnails::kBudgetBytes - perPicture);
    EXPECT_FALSE(thumbnails.picture(rows.back(), QSize(40, 40), 2.0).isNull());
    // The oldest went first: the very first design is painted again when asked.
    EXPECT_TRUE(thumbnails.picture(first, QSize(40, 40), 2.0).isNull());
}

}  // namespace
}  // namespace loomvane
