// JobExports: the two documents written for a whole job queue.
#pragma once

#include <QByteArray>
#include <span>

#include "costing/run_plan.h"
#include "design/design.h"

namespace loomvane::JobExports {

// pdf == false: the production schedule, one CSV row per design (never throws).
// pdf == true:  the work order, one PDF page per design; throws DocumentError
//               when the PDF cannot be produced.
// Designs are taken in queue order; each is quoted with `plan` as given.
QByteArray make(std::span<const Design> designs, const RunPlan& plan, bool pdf);

}  // namespace loomvane::JobExports
