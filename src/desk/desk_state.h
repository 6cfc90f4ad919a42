// The working state of the desk window and the rules that change it.
//
// One DeskState lives as long as its window. It is read and written on the GUI
// thread only. It holds the job queue, one item model (queue()), which
// announces its own rows; every operation here that changes something emits
// changed() once, after the change, and queueChanged() first when the whole
// queue was replaced (an import, the samples). A queue edit changes rows
// through the model and ends with finishEdit(), which emits the one changed().
// The designs are shared and never changed: whoever holds one (a painting, a
// save) keeps it alive after the queue lets it go.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "costing/job.h"
#include "costing/run_plan.h"
#include "desk/job_queue_model.h"
#include "import/read_designs.h"

namespace loomvane {

class DeskState : public QObject {
    Q_OBJECT

public:
    explicit DeskState(QObject* parent = nullptr);

    // The job queue, in order; its model is the one the window shows.
    JobQueueModel& queue() { return queue_; }
    const JobQueueModel& queue() const { return queue_; }
    const std::vector<Job>& jobs() const { return queue_.jobs(); }
    std::optional<JobId> selection() const { return selection_; }
    std::int64_t band() const { return band_; }   // -1: all colour passes; k: pass k only
    double progress() const { return progress_; } // share of the path shown, 0 to 1
    bool play() const { return play_; }           // the replay is running
    bool sample() const { return sample_; }       // the queue still holds the shipped samples
    // The status line: what the desk is busy with (a save, a print), then the
    // last thing that happened.
    QString status() const;
    bool busy() const { return busy_; }           // an import is reading files
    // The file a save is writing, by its name ("Work orders.pdf"); empty while none is.
    const QString& savingFile() const { return savingFile_; }
    const RunPlan& plan() const { return plan_; } // the machine setup the jobs are priced under

    // The selected job, else the first of the queue, else none; valid until
    // the queue next changes.
    const Job* currentJob() const;
    // The current job's design, or none.
    SharedDesign current() const;
    // The row of the current job; -1 without one. Cheap while the current job
    // keeps its row.
    int currentRow() const;

    // The launch: the samples read become the queue; nothing else changes.
    void appendSamples(std::vector<SharedDesign> samples);
    // An import starts: busy until its result is applied.
    void beginImport();
    // An import's result, in one step: a non-empty result replaces the queue and
    // selects its first job; the status reports both counts; busy ends.
    // Returns the jobs that left the queue: freeing a large queue takes
    // long enough that the caller may want to let go of them elsewhere.
    std::vector<Job> applyImport(ImportResult result);
    // An import's result with a status of the caller's (an add to the sample queue).
    std::vector<Job> applyImport(ImportResult result, const QString& status);
    // An import stopped by the operator: busy ends, the status reads "Import
    // cancelled", nothing else changes.
    void cancelImport();
    // An import that changes nothing ends: busy ends, the status reads `status`.
    void endImport(const QString& status);
    // A queue row chosen: select its job and show all passes and the whole path.
    void chooseJob(JobId id);

    // An edit of the queue's rows done (through queue()): `selection` is
    // selected (all passes and the whole path when the current job changes),
    // the status reads `status`, one changed().
    void finishEdit(std::optional<JobId> selection, const QString& status);
    // From an edit's first row change until its finishEdit(): a view's own
    // idea of the current row meanwhile is not the operator's choice.
    bool editing() const { return editing_; }
    void beginEdit() { editing_ = true; }

    void setBand(std::int64_t band);
    void setProgress(double progress);
    void setPlay(bool play);
    // The replay's progress and play flag together, so a step is one change.
    void setReplay(double progress, bool play);
    void setPlan(const RunPlan& plan);
    void setStatus(const QString& status);
    // A save starts writing `fileName`: "Saving Work orders.pdf…" leads the
    // status line until endSave(), whatever else it reports meanwhile.
    void beginSave(const QString& fileName);
    // A save's outcome: the status reads `status`, and no save runs.
    void endSave(const QString& status);
    // The same for a print: `text` ("Printing 12 pages on Office-Laser…")
    // leads the status line until endPrint().
    void beginPrint(const QString& text);
    void endPrint(const QString& status);
    // The window closes once the save or print ends: the status says what it waits for.
    void setClosing();
    bool closing() const { return closing_; }

signals:
    void queueChanged();
    void changed();

private:
    void followCurrent();

    JobQueueModel queue_;
    std::optional<JobId> selection_;
    mutable int selectedRow_ = -1;  // where the selection was last found
    bool editing_ = false;
    std::int64_t band_ = -1;
    double progress_ = 1.0;
    bool play_ = false;
    bool sample_ = true;
    QString status_;
    bool busy_ = false;
    QString savingFile_;
    QString printing_;
    bool closing_ = false;
    RunPlan plan_;
};

// The status text after an import: "3 imported · 1 unreadable".
QString importStatus(std::int64_t imported, std::int64_t unreadable);
// The status text after an add: "3 added · 1 already queued · 0 unreadable".
QString addStatus(std::int64_t added, std::int64_t alreadyQueued, std::int64_t unreadable);
// "Saving Work orders.pdf…"
QString savingText(const QString& fileName);
// "Saving Work orders.pdf… the window closes when it is written"
QString closingText(const QString& fileName);
// "Printing 12 pages on Office-Laser… the window closes when they are sent"
QString closingWhilePrintingText(const QString& printingText);

}  // namespace loomvane
