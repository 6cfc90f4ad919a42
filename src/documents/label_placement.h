// Where the round labels of points go so that none covers another: each on
// its point when there is room, else moved to the nearest free place around
// it (its caller draws a leader line back to the point).
#pragma once

#include <QPointF>
#include <QRectF>
#include <span>
#include <vector>

namespace loomvane::PrintSheet {

// The centres of round labels of `radius`, one per point, in order. Each
// label stays inside `area` and keeps `gap` from every label placed before
// it. A label goes on its point (moved inside the area when the point lies
// near its edge); when that place is taken, the places around the point are
// tried ring by ring, nearest first. Only when the area holds no free place at
// all does a label go on its point regardless. Deterministic: the same points
// give the same places.
std::vector<QPointF> placeLabels(std::span<const QPointF> points, double radius, double gap, const QRectF& area);

}  // namespace loomvane::PrintSheet
