// Saving a job document of the whole queue: the schedule CSV or the work-order PDF.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <span>

#include "costing/run_plan.h"
#include "costing/job.h"

class QWidget;

namespace loomvane {

enum class DocumentKind { Schedule, WorkOrder };

// Asks where to save a document of one kind, proposing a file name; returns
// the chosen path, or an empty string when the operator cancels.
using SaveChooser = std::function<QString(const QString& proposedName, DocumentKind kind)>;

// The save dialog, limited to the document's one type. It opens in `folder`
// when that exists, else in the user's documents folder, and the name it
// returns always ends in the document's extension (see withExtension()).
QString runSaveDialog(QWidget* parent, const QString& proposedName, DocumentKind kind, const QString& folder = {});

// `path` ending in the document's extension (".pdf" or ".csv", in any case):
// as it is when it does, else with the extension appended, so that "march.csv"
// chosen for a PDF becomes "march.csv.pdf" and never replaces the schedule.
QString withExtension(const QString& path, DocumentKind kind);

// A write past the process's file-size limit would otherwise kill the program
// with SIGXFSZ, queue and all; ignored, the write fails with EFBIG and the
// save reports it. Called by the window; safe to call again.
void ignoreFileSizeSignal();

// "Production schedule.csv" or "Work orders.pdf".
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
// in the document's extension. Touches no widget: the window runs it on a
// worker, which holds the designs it reads.
SaveOutcome saveJob(std::span<const Job> jobs, const RunPlan& plan, DocumentKind kind,
                    const QString& path);

}  // namespace loomvane
