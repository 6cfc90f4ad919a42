// The approval proof: one page a customer signs before a job is sewn, with
// the design's picture at true size, its size, stitches and stops, the price
// of the order and the lines to sign.
#pragma once

#include <QByteArray>

#include "costing/job.h"
#include "costing/run_plan.h"
#include "documents/print_sheet.h"

namespace loomvane::JobExports {

// The proof's page for `job` under the machine setup `setup`, made on
// `madeOn`. The job's design must outlive the page: its picture is painted
// when the page is drawn.
PrintSheet::Page approvalProofPage(const Job& job, const RunPlan& setup, CalendarDate madeOn);

// The proof as a one-page A4 PDF, under the brand of the work orders. Throws
// DocumentError when the PDF cannot be produced.
QByteArray approvalProof(const Job& job, const RunPlan& setup, CalendarDate madeOn);

}  // namespace loomvane::JobExports
