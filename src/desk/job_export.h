// Saving the job documents: the schedule CSV or the work-order PDF for the whole queue.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <span>

#include "costing/run_plan.h"

class QWidget;

namespace loomvane {

// Asks where to save a document of one type, proposing a file name; returns
// the chosen path, or an empty string when the operator cancels.
using SaveChooser = std::function<QString(const QString& proposedName, bool pdf)>;

// The save dialog, limited to the document's one type. It opens in `folder`
// when that exists, else in the user's documents folder, and the name it
// returns always ends in the document's extension (see withExtension()).
QString runSaveDialog(QWidget* parent, const QString& proposedName, bool pdf, const QString& folder = {});
SaveChooser saveDialog(QWidget* parent);

// `path` ending in the document's extension (".pdf" or ".csv", in any case):
// as it is when it does, else with the extension appended, so that "march.csv"
// chosen for a PDF becomes "march.csv.pdf" and never replaces the schedule.
QString withExtension(const QString& path, bool pdf);

// A write past the process's file-size limit would otherwise kill the program
// with SIGXFSZ, queue and all; ignored, the write fails with EFBIG and the
// export reports it. Called by the window; safe to call again.
void ignoreFileSizeSignal();

// "Production schedule.csv" or "Work orders.pdf".
QString proposedFileName(bool pdf);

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
// worker while the designs it reads stay as they are.
SaveOutcome saveJob(std::span<const Design> designs, const RunPlan& plan, bool pdf, const QString& path);

// The whole export: choose, build, write. The chosen name gets the
// document's extension where it lacks it. Returns the new status line
// ("Saved <file name>" or the error's description), or nothing on cancel;
// `savedPath`, when given, receives the path written after a success.
std::optional<QString> exportJob(std::span<const Design> designs, const RunPlan& plan, bool pdf,
                                 const SaveChooser& choose, QString* savedPath = nullptr);

}  // namespace loomvane
