#include "costing/day_totals.h"

#include <cmath>

#include "costing/number_text.h"

namespace loomvane {

void DayTotals::count(std::int64_t jobPieces, const Quote& quote, int sign) {
    jobs += sign;
    pieces += sign * jobPieces;
    minutes += sign * quote.minutes;
    // The total is a whole number of cents already; llround only removes the
    // binary fraction that × 100 leaves.
    cents += sign * std::llround(quote.total * 100.0);
    if (jobs == 0) {
        minutes = 0.0;  // nothing left to sum: no rounding left over either
    }
}

std::string totalsLine(const DayTotals& totals) {
    return text::grouped(totals.jobs) + (totals.jobs == 1 ? " job" : " jobs") + " \u00B7 " + text::grouped(totals.pieces) +
           " pcs \u00B7 " + text::hoursAndMinutes(totals.minutes) + " \u00B7 " + text::dollars(totals.cents);
}

}  // namespace loomvane
