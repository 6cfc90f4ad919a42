// Saving a job document of the whole queue: the schedule CSV or the work-order
// PDF, built and written to a file in one atomic step.
#pragma once

#include <QByteArray>
#include <QString>
#include <span>

#include "costing/job.h"
#include "costing/run_plan.h"

namespace loomvane {

// The schedule and the work orders are of the whole queue; the approval
// proof is of one job.
enum class DocumentKind { Schedule, WorkOrder, Proof };

// `path` ending in the document's extension (".pdf" or ".csv", in any case):
// as it is when it does, else with the extension appended, so that "march.csv"
// chosen for a PDF becomes "march.csv.pdf" and never replaces the schedule.
QString withExtension(const QString& path, DocumentKind kind);

// A write past the process's file-size limit would otherwise kill the program
// with SIGXFSZ, queue and all; ignored, the write fails with EFBIG and the
// save reports it. Called by the window; safe to call again.
void ignoreFileSizeSignal();

// "Production schedule.csv", "Work orders.pdf" or "Approval proof.pdf".
QString proposedFileName(DocumentKind kind);

// Replaces the file at `path` with `bytes` in one atomic step: the file is
// only replaced once every byte is written. Returns the error's description,
// or an empty string on success.
QString writeAtomically(const QString& path, const QByteArray& bytes);

// What a save came to: the status line ("Saved <file name>" or the error's
// description), and whether the file was written.
struct SaveOutcome {
    QString status;
    bool saved = false;
};

// Builds the document and writes it atomically to `path`, which already ends
// in the document's extension; a proof is of the first job and made on
// `today`. Touches no widget: the window runs it on a worker, which holds the
// jobs it reads.
SaveOutcome saveDocument(std::span<const Job> jobs, const RunPlan& plan, DocumentKind kind, const QString& path,
                         CalendarDate today = {});

}  // namespace loomvane
