// The working state of the desk window and the rules that change it.
//
// One DeskState lives as long as its window. It is read and written on the GUI
// thread only; every operation that changes something emits changed() once,
// after the change, and queueChanged() first when the list of designs was
// replaced or the samples came. A queue edit (designs inserted, taken out or
// moved) is announced row by row instead, before and after, so a view can
// follow it without starting over; its changed() comes with finishEdit(). The designs are shared and never changed: whoever
// holds one (a painting, a save) keeps it alive after the queue lets it go.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "costing/run_plan.h"
#include "design/design.h"
#include "design/queued_design.h"
#include "import/read_designs.h"

namespace loomvane {

class DeskState : public QObject {
    Q_OBJECT

public:
    explicit DeskState(QObject* parent = nullptr);

    const std::vector<SharedDesign>& designs() const { return designs_; }  // the job queue
    std::optional<DesignId> selection() const { return selection_; }
    std::int64_t band() const { return band_; }   // -1: all colour passes; k: pass k only
    double progress() const { return progress_; } // share of the path shown, 0 to 1
    bool play() const { return play_; }           // the replay is running
    bool sample() const { return sample_; }       // the queue still holds the shipped samples
    const QString& status() const { return status_; }
    bool busy() const { return busy_; }           // an import is reading files
    // The file a save is writing, by its name ("Work orders.pdf"); empty while none is.
    const QString& savingFile() const { return savingFile_; }
    const RunPlan& plan() const { return plan_; } // the run the quote and the documents price

    // The selected design, else the first of the queue, else none.
    SharedDesign current() const;
    // The row of current() in the queue; -1 without one. Cheap while the
    // current design keeps its row.
    int currentRow() const;

    // The launch: appends the samples read; nothing else changes.
    void appendSamples(std::vector<SharedDesign> samples);
    // An import starts: busy until its result is applied.
    void beginImport();
    // An import's result, in one step: a non-empty result replaces the queue and
    // selects its first design; the status reports both counts; busy ends.
    // Returns the designs that left the queue: freeing a large queue takes
    // long enough that the caller may want to let go of them elsewhere.
    std::vector<SharedDesign> applyImport(ImportResult result);
    // An import stopped by the operator: busy ends, the status reads "Import
    // cancelled", nothing else changes.
    void cancelImport();
    // An import's result with a status of the caller's (an add to the sample queue).
    std::vector<SharedDesign> applyImport(ImportResult result, const QString& status);
    // An import that changes nothing ends: busy ends, the status reads `status`.
    void endImport(const QString& status);
    // A queue row chosen: select it and show all passes and the whole path.
    void chooseRow(DesignId id);

    // ---- queue edits, made by the undoable commands (queue_edits.h)
    // `entries` go in before `row` (the queue's size: at the end).
    void insertDesigns(int row, std::vector<SharedDesign> entries);
    // The `count` designs from `row` leave the queue, and are returned.
    std::vector<SharedDesign> takeDesigns(int row, int count);
    // The design at `from` moves to row `to`; the others keep their order.
    void moveDesign(int from, int to);
    // An edit done: `selection` is selected (all passes and the whole path when
    // the current design changes), the status reads `status`, one changed().
    void finishEdit(std::optional<DesignId> selection, const QString& status);
    // From an edit's first row change until its finishEdit(): a view's own
    // idea of the current row meanwhile is not the operator's choice.
    bool editing() const { return editing_; }

    void setBand(std::int64_t band);
    void setProgress(double progress);
    void setPlay(bool play);
    // The replay's progress and play flag together, so a step is one change.
    void setReplay(double progress, bool play);
    void setPlan(const RunPlan& plan);
    void setStatus(const QString& status);
    // A save starts writing `fileName`, and the status says so ("Saving Work orders.pdf…").
    void beginSave(const QString& fileName);
    // A save's outcome: the status reads `status`, and no save runs.
    void endSave(const QString& status);

signals:
    void queueChanged();
    void changed();
    // Rows [first, last] are about to go in / have gone in; the same for out;
    // the row `from` is about to move to / has moved to row `to`.
    void designsAboutToBeInserted(int first, int last);
    void designsInserted(int first, int last);
    void designsAboutToBeRemoved(int first, int last);
    void designsRemoved(int first, int last);
    void designAboutToBeMoved(int from, int to);
    void designMoved(int from, int to);

private:
    std::vector<SharedDesign> designs_;
    std::optional<DesignId> selection_;
    mutable int selectedRow_ = -1;  // where the selection was last found
    bool editing_ = false;
    std::int64_t band_ = -1;
    double progress_ = 1.0;
    bool play_ = false;
    bool sample_ = true;
    QString status_;
    bool busy_ = false;
    QString savingFile_;
    RunPlan plan_;
};

// The status text after an import: "3 imported · 1 unreadable".
QString importStatus(std::int64_t imported, std::int64_t unreadable);
// The status text after an add: "3 added · 1 already queued · 0 unreadable".
QString addStatus(std::int64_t added, std::int64_t alreadyQueued, std::int64_t unreadable);

}  // namespace loomvane
