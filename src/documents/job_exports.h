// JobExports: the two documents written for a whole job queue.
#pragma once

#include <QByteArray>
#include <span>

#include "costing/run_plan.h"
#include "design/queued_design.h"
#include "documents/print_sheet.h"

namespace loomvane::JobExports {

// pdf == false: the production schedule, one CSV row per design (never throws).
// pdf == true:  the work order, one PDF page per design; throws DocumentError
//               when the PDF cannot be produced.
// Designs are taken in queue order, with the figures gathered when they were
// read; each is quoted with `plan` as given.
QByteArray make(std::span<const SharedDesign> designs, const RunPlan& plan, bool pdf);

// The work order's page for one design, with its figures, under `plan`. The
// design must outlive the page: its picture is painted when the page is drawn.
// Its picture leaves out segments already on it unless `repeatsLeftOut` is
// false (for a benchmark that weighs that check; documents always leave them out).
PrintSheet::Page workOrderPage(const Design& design, const DesignFigures& figures, const RunPlan& plan,
                               bool repeatsLeftOut = true);
// The brand at the top of every work-order page: "Loomvane".
QString workOrderBrand();

}  // namespace loomvane::JobExports
