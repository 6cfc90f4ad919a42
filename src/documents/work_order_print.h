// Printing the work order: the PDF's pages, drawn by the same sheet layout
// onto a printer instead of the PDF writer.
#pragma once

#include <QSizeF>
#include <cstddef>
#include <span>

#include "costing/job.h"

class QPrinter;

namespace loomvane::JobExports {

// How much a work-order page is shrunk on paper of `paper` points (width and
// height as it lies): 1 on A4, so the picture's 1:1 holds on paper, and on
// larger paper, where the page sits centred; else the scale at which the
// whole page fits.
double paperScale(const QSizeF& paper);

// Draws the work-order pages of jobs[i] for each i of `pages`, in that
// order, onto `printer`, which the caller has chosen and set up (printer,
// paper, copies). Each page keeps its counter in the whole document ("3 / 12")
// and is centred on the paper at paperScale(); its scale line gives the scale
// printed. Returns false when the printer could not be painted on or the
// document could not be finished. Touches no widget: may run on any thread
// while nothing else uses the printer.
bool printWorkOrders(QPrinter& printer, std::span<const Job> jobs, const RunPlan& plan,
                     std::span<const std::size_t> pages);

}  // namespace loomvane::JobExports
