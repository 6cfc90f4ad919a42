// Production costing: the parameters of one production run and the price of
// sewing one design under them.
#pragma once

#include <cstdint>

#include "design/design.h"

namespace loomvane {

// What one design costs under a run plan.
struct Quote {
    std::int64_t cycles = 0;  // machine cycles for the whole order
    double minutes = 0.0;     // machine minutes, stitching plus colour changes
    double backing = 0.0;     // backing material in m², waste included
    double total = 0.0;       // order price in USD, rounded up to the cent
    double unit = 0.0;        // price per piece in USD, not rounded
};

// The run parameters, all with the shop's defaults: RunPlan{} or
// RunPlan{.pieces = 10, .heads = 6}.
struct RunPlan {
    std::int64_t pieces = 48;       // pieces in the order
    std::int64_t heads = 4;         // heads sewing side by side, one piece each
    std::int64_t spm = 650;         // machine speed, stitches per minute
    double changeSeconds = 18.0;    // seconds lost per colour change
    double backingMarginMM = 12.0;  // backing added on every side of the design
    double wastePercent = 8.0;      // backing waste on top of the backing area
    double machineHourly = 36.0;    // USD per machine hour
    double backingPerM2 = 2.8;      // USD per m² of backing
    double setupUSD = 15.0;         // fee added once per quoted design

    // Prices a run of `design`. Pieces, heads and speed below 1 count as 1;
    // the wholesale tier looks at `pieces` as stored.
    Quote quote(const Design& design) const;
    // The same price from figures gathered beforehand (Design::figures()).
    Quote quote(const DesignFigures& figures) const;

    friend bool operator==(const RunPlan&, const RunPlan&) = default;
};

}  // namespace loomvane
