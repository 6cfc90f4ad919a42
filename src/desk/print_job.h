// Printing the work orders from the window: the print dialog on the GUI
// thread, then the pages drawn and handed to the print service on a worker.
#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "costing/run_plan.h"
#include "design/design.h"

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

// "Printing 12 pages on Office-Laser…"
QString printingText(std::size_t pages, const QString& printer);

// Draws the work-order pages `pages` onto `printer` and hands them to the
// print service: "Sent 12 pages to Office-Laser"; a stopped printer keeps
// them in its queue and says so; a refusal shows the print service's reason;
// "No printer is set up" without a printer. Touches no widget: the window
// runs it on a worker while the designs stay as they are.
PrintOutcome printJob(QPrinter& printer, std::span<const Design> designs, const RunPlan& plan,
                      std::span<const std::size_t> pages);

// The print command. One print at a time; the designs handed to start() must
// stay as they are until finished().
class WorkOrderPrinting : public QObject {
    Q_OBJECT

public:
    explicit WorkOrderPrinting(QWidget* dialogParent);
    ~WorkOrderPrinting() override;  // waits for a running print: it reads the designs

    // The dialog; replaceable so tests choose a printer by name.
    void setChooser(PrintChooser chooser) { chooser_ = std::move(chooser); }

    // "No printer is set up" when the system has none; else asks, and on
    // confirmation prints the chosen pages of the queue on a worker and
    // returns "Printing 12 pages on Office-Laser…". Nothing on cancel.
    std::optional<QString> start(std::span<const Design> designs, const RunPlan& plan, std::size_t current);
    bool running() const { return running_; }

signals:
    // The outcome of the print started last.
    void finished(const QString& status);

private:
    PrintChooser chooser_;
    std::unique_ptr<QPrinter> printer_;  // the running print's, set up by the dialog
    QFutureWatcher<PrintOutcome> watcher_;
    bool running_ = false;
};

}  // namespace loomvane
