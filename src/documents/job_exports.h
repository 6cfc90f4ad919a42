// JobExports: the documents written for a whole job queue, the production
// schedule (CSV) and the work orders (PDF).
#pragma once

#include <QByteArray>
#include <span>

#include "costing/job.h"
#include "costing/run_plan.h"
#include "documents/print_sheet.h"

namespace loomvane::JobExports {

// pdf == false: the production schedule, one CSV row per job (never throws).
// pdf == true:  the work order, one PDF page per job; throws DocumentError
//               when the PDF cannot be produced.
// Jobs are taken in queue order, with the figures gathered when their designs
// were read; each is quoted under the machine setup `plan` with the job's own
// quantity, when it has one, as its pieces.
QByteArray make(std::span<const Job> jobs, const RunPlan& plan, bool pdf);

// The work order's page for one job under the machine setup `plan`. The job's
// design must outlive the page: its picture is painted when the page is drawn.
// Its picture leaves out segments already on it unless `repeatsLeftOut` is
// false (for a benchmark that weighs that check; documents always leave them out).
PrintSheet::Page workOrderPage(const Job& job, const RunPlan& plan, bool repeatsLeftOut = true);
// The brand at the top of every work-order page: "Loomvane".
QString workOrderBrand();

}  // namespace loomvane::JobExports
