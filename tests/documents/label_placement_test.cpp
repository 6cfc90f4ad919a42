// Placing round labels beside their points so that none covers another.
#include "documents/label_placement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace loomvane {
namespace {

constexpr double kRadius = 5.5;
constexpr double kGap = 1.0;
const QRectF kArea(0, 0, 200, 150);

double distance(QPointF a, QPointF b) {
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

void expectApartAndInside(const std::vector<QPointF>& labels, const QRectF& area) {
    for (std::size_t i = 0; i < labels.size(); ++i) {
        EXPECT_TRUE(area.adjusted(kRadius, kRadius, -kRadius, -kRadius).contains(labels[i])) << i;
        for (std::size_t j = i + 1; j < labels.size(); ++j) {
            EXPECT_GE(distance(labels[i], labels[j]), 2 * kRadius + kGap - 1e-9) << i << " and " << j;
        }
    }
}

TEST(LabelPlacement, LabelsWithRoomStayOnTheirPoints) {
    const std::vector<QPointF> points{{20, 20}, {40, 20}, {100, 80}, {180, 130}};
    EXPECT_EQ(PrintSheet::placeLabels(points, kRadius, kGap, kArea), points);
}

TEST(LabelPlacement, ALabelAtTheEdgeIsMovedJustInsideStillCoveringItsPoint) {
    const std::vector<QPointF> labels =
        PrintSheet::placeLabels(std::vector<QPointF>{{1, 75}, {199, 149}}, kRadius, kGap, kArea);
    EXPECT_EQ(labels, (std::vector<QPointF>{{kRadius, 75}, {200 - kRadius, 150 - kRadius}}));
}

// Many labels on one point: the first keeps it, the others ring it, nearest
// first, none over another, and the same points give the same places.
TEST(LabelPlacement, LabelsOnOnePointRingItWithoutOverlapping) {
    const std::vector<QPointF> points(40, QPointF(100, 75));
    const std::vector<QPointF> labels = PrintSheet::placeLabels(points, kRadius, kGap, kArea);
    ASSERT_EQ(labels.size(), points.size());
    EXPECT_EQ(labels.front(), points.front());
    EXPECT_NEAR(distance(labels[1], points[1]), 2 * kRadius + kGap, 1e-9);
    expectApartAndInside(labels, kArea);
    for (std::size_t i = 2; i < labels.size(); ++i) {
        EXPECT_LE(distance(labels[i], points[i]), 4 * (2 * kRadius + kGap) + 1e-9) << i;
    }
    EXPECT_EQ(PrintSheet::placeLabels(points, kRadius, kGap, kArea), labels);
}

// A crowded corner: the rings are cut by the area's edges, and labels still
// find the free places further out.
TEST(LabelPlacement, LabelsInACrowdedCornerStayInsideTheArea) {
    const std::vector<QPointF> points(30, QPointF(2, 2));
    expectApartAndInside(PrintSheet::placeLabels(points, kRadius, kGap, kArea), kArea);
}

// An area with no room left: the label that finds no place goes on its point.
TEST(LabelPlacement, WithoutAFreePlaceALabelGoesOnItsPoint) {
    const QRectF small(0, 0, 12, 12);
    const std::vector<QPointF> labels =
        PrintSheet::placeLabels(std::vector<QPointF>{{6, 6}, {6, 6}}, kRadius, kGap, small);
    EXPECT_EQ(labels, (std::vector<QPointF>{{6, 6}, {6, 6}}));
}

}  // namespace
}  // namespace loomvane
