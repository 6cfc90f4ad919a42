#include "documents/label_placement.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace loomvane::PrintSheet {
namespace {

QPointF clampedInto(QPointF point, const QRectF& area) {
    return {std::clamp(point.x(), area.left(), area.right()), std::clamp(point.y(), area.top(), area.bottom())};
}

}  // namespace

std::vector<QPointF> placeLabels(std::span<const QPointF> points, double radius, double gap, const QRectF& area) {
    // Where a label's centre may lie.
    const QRectF centres = area.adjusted(radius, radius, -radius, -radius);
    const double apart = 2 * radius + gap;
    std::vector<QPointF> placed;
    placed.reserve(points.size());
    const auto free = [&](QPointF centre) {
        return std::all_of(placed.begin(), placed.end(), [&](QPointF other) {
            const QPointF d = centre - other;
            return QPointF::dotProduct(d, d) >= apart * apart - 1e-9;
        });
    };
    const auto inside = [&](QPointF centre) {
        return centre.x() >= centres.left() && centre.x() <= centres.right() && centre.y() >= centres.top() &&
               centre.y() <= centres.bottom();
    };
    for (const QPointF point : points) {
        if (!centres.isValid()) {
            placed.push_back(point);
            continue;
        }
        const QPointF own = clampedInto(point, centres);
        std::optional<QPointF> found;
        if (free(own)) {
            found = own;
        }
        // Rings one label apart around the point, ring k with 6k places a
        // label apart (as labels pack), starting above and to the right.
        const QPointF far = centres.bottomRight() - centres.topLeft();
        const double reach = std::hypot(far.x(), far.y()) + std::hypot(own.x() - point.x(), own.y() - point.y());
        for (int ring = 1; !found && ring * apart <= reach + apart; ++ring) {
            const int places = 6 * ring;
            for (int k = 0; k < places && !found; ++k) {
                const double angle = -std::numbers::pi / 4 + 2 * std::numbers::pi * k / places;
                const QPointF centre = point + ring * apart * QPointF(std::cos(angle), std::sin(angle));
                if (inside(centre) && free(centre)) {
                    found = centre;
                }
            }
        }
        placed.push_back(found.value_or(own));
    }
    return placed;
}

}  // namespace loomvane::PrintSheet
