// JobExports: the two documents written for a whole job queue.
#pragma once

#include <QByteArray>
#include <span>

#include "costing/run_plan.h"
#include "design/design.h"
#include "documents/print_sheet.h"

namespace loomvane::JobExports {

// pdf == false: the production schedule, one CSV row per design (never throws).
// pdf == true:  the work order, one PDF page per design; throws DocumentError
//               when the PDF cannot be produced.
// Designs are taken in queue order; each is quoted with `plan` as given.
QByteArray make(std::span<const Design> designs, const RunPlan& plan, bool pdf);

// The work order's page for one design under `plan`. The design must outlive
// the page: its picture is painted when the page is drawn.
PrintSheet::Page workOrderPage(const Design& design, const RunPlan& plan);
// The brand at the top of every work-order page: "Loomvane".
QString workOrderBrand();

}  // namespace loomvane::JobExports
