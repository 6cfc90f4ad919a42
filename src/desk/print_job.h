// Printing the work orders from the window: the print dialog on the GUI
// thread, then the pages drawn and handed to the print service on a worker.
#pragma once

#include <QString>
#include <functional>
#include <span>
#include <vector>

#include "costing/run_plan.h"
#include "costing/job.h"

class QPrinter;
class QWidget;

namespace loomvane {

// What a print came to: the status line, and whether the pages reached the
// print service.
struct PrintOutcome {
    QString status;
    bool sent = false;
};

// Asks which printer and which pages: sets up `printer`, whose page range
// runs from 1 to the number of pages, and returns true; false on cancel.
using PrintChooser = std::function<bool(QPrinter& printer)>;

// The system's print dialog: its printers, all pages, a page range, or the
// current design only.
PrintChooser printDialog(QWidget* parent);

// The indices of the pages that `printer` is set to print, out of `count`
// pages; `current` is the current design's page.
std::vector<std::size_t> chosenPages(const QPrinter& printer, std::size_t count, std::size_t current);

// The printer's name; with the dialog's "print to file", the file's.
QString printDestination(const QPrinter& printer);

// "Printing 12 pages on Office-Laser…"
QString printingText(std::size_t pages, const QString& printer);

// Draws the work-order pages `pages` of the queue `designs` onto `printer`
// and hands them to the print service: "Sent 12 pages to Office-Laser"; a
// stopped printer keeps them in its queue and says so; a refusal shows the
// print service's reason; "No printer is set up" without a printer. Touches
// no widget: the window runs it on a worker, which holds the queue it prints.
PrintOutcome printJob(QPrinter& printer, std::span<const Job> jobs, const RunPlan& plan,
                      std::span<const std::size_t> pages);

}  // namespace loomvane
