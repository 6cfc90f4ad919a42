// The day's totals: what the jobs of the queue add up to.
#pragma once

#include <cstdint>
#include <string>

#include "costing/run_plan.h"

namespace loomvane {

// Jobs, pieces, machine minutes and order value of a set of jobs. Jobs go in
// and out one at a time, so the totals follow an edit of one job without
// looking at the others. The order value is kept in whole cents (each job's
// total is rounded up to the cent), so it never drifts however often jobs
// come and go.
struct DayTotals {
    std::int64_t jobs = 0;
    std::int64_t pieces = 0;
    double minutes = 0.0;
    std::int64_t cents = 0;

    // One job of `pieces` pieces priced `quote` comes in (sign +1) or goes (sign -1).
    void count(std::int64_t pieces, const Quote& quote, int sign = 1);

    friend bool operator==(const DayTotals&, const DayTotals&) = default;
};

// "12 jobs · 1,240 pcs · 41 h 30 min · $2,345.10" ("1 job").
std::string totalsLine(const DayTotals& totals);

}  // namespace loomvane
