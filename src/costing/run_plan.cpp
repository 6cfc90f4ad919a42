#include "costing/run_plan.h"

#include <cmath>
#include <limits>

namespace loomvane {
namespace {

std::int64_t atLeastOne(std::int64_t value) {
    return value >= 1 ? value : 1;
}

// Wholesale tiers: the larger the order, the smaller the margin on the cost.
double tierMultiplier(std::int64_t pieces) {
    if (pieces >= 100) {
        return 1.35;
    }
    if (pieces >= 24) {
        return 1.55;
    }
    return 1.8;
}

// Pieces divided by heads, rounded up. Written as quotient plus a remainder
// test rather than (p + h - 1) / h so that it cannot overflow for any
// positive p and h; for all values where the sum fits it gives the same result.
std::int64_t cyclesFor(std::int64_t pieces, std::int64_t heads) {
    return pieces / heads + (pieces % heads != 0 ? 1 : 0);
}

// colors - 1 as a double. Only colors == INT64_MIN cannot be decremented in
// 64 bits; there the double difference is the same value anyway.
double colourChanges(std::int64_t colors) {
    if (colors == std::numeric_limits<std::int64_t>::min()) {
        return static_cast<double>(colors) - 1.0;
    }
    return static_cast<double>(colors - 1);
}

}  // namespace

// The steps below are evaluated in a fixed order and grouping so that every
// copy of this rule (screen, schedule, work order) agrees to the last bit;
// that matters for the rounding up of totals that lie just below a cent.
Quote RunPlan::quote(const Design& design) const { return quote(design.figures()); }

Quote RunPlan::quote(const DesignFigures& design) const {
    const std::int64_t p = atLeastOne(pieces);
    const std::int64_t h = atLeastOne(heads);
    const std::int64_t s = atLeastOne(spm);

    Quote q;
    q.cycles = cyclesFor(p, h);

    const double perCycle = static_cast<double>(design.stitches) / static_cast<double>(s) +
                            (colourChanges(design.colors) * changeSeconds) / 60.0;
    q.minutes = static_cast<double>(q.cycles) * perCycle;

    // Every piece is hooped on its own sheet of backing, with the margin on all four sides.
    const DesignSize size = design.size();
    const double m = backingMarginMM;
    const double area = (size.height + 2.0 * m) * (size.width + 2.0 * m) / 1000000.0 * static_cast<double>(p);
    q.backing = area * (1.0 + wastePercent / 100.0);

    const double cost = q.backing * backingPerM2 + (q.minutes / 60.0 * machineHourly + setupUSD);
    // The shop never undercharges: any fraction of a cent is charged as a whole cent.
    q.total = std::ceil(cost * tierMultiplier(pieces) * 100.0) / 100.0;
    q.unit = q.total / static_cast<double>(p);
    return q;
}

}  // namespace loomvane
