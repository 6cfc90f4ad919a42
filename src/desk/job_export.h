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

// The save dialog, limited to the document's one type.
SaveChooser saveDialog(QWidget* parent);

// "Production schedule.csv" or "Work orders.pdf".
QString proposedFileName(bool pdf);

// Replaces the file at `path` with `bytes` in one atomic step: the file is
// only replaced once every byte is written. Returns the error's description,
// or an empty string on success.
QString writeAtomically(const QString& path, const QByteArray& bytes);

// The whole export: choose, build, write. Returns the new status line
// ("Saved <file name>" or the error's description), or nothing on cancel.
std::optional<QString> exportJob(std::span<const Design> designs, const RunPlan& plan, bool pdf,
                                 const SaveChooser& choose);

}  // namespace loomvane
