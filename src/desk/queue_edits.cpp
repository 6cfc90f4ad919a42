#include "desk/queue_edits.h"

#include <utility>

#include "costing/number_text.h"

namespace loomvane {
namespace {

QString nameAt(const DeskState& state, int row) {
    return QString::fromStdString(state.designs().at(static_cast<std::size_t>(row))->design.name);
}

std::optional<DesignId> currentId(const DeskState& state) {
    const SharedDesign current = state.current();
    return current ? std::optional<DesignId>(current->design.id()) : std::nullopt;
}

QString rowText(std::int64_t row, std::int64_t rows) {
    return QString::fromStdString(text::integer(row) + " of " + text::integer(rows));
}

}  // namespace

QueueEdit::QueueEdit(DeskState& state, const QString& text, QString status, std::optional<DesignId> after,
                     Release release)
    : QUndoCommand(text),
      state_(state),
      status_(std::move(status)),
      before_(currentId(state)),
      after_(after),
      release_(std::move(release)) {}

QueueEdit::~QueueEdit() {
    if (release_) {
        release_(std::move(entries_));
    }
}

void QueueEdit::redo() {
    apply();
    state_.finishEdit(after_, std::exchange(done_, true) ? QStringLiteral("Redone: ") + text() : status_);
}

void QueueEdit::undo() {
    revert();
    state_.finishEdit(before_, QStringLiteral("Undone: ") + text());
}

// ---- add

AddDesigns::AddDesigns(DeskState& state, std::vector<SharedDesign> entries, const QString& status, Release release)
    : QueueEdit(state,
                QStringLiteral("Add ") + QString::fromStdString(text::integer(static_cast<std::int64_t>(entries.size()))) +
                    (entries.size() == 1 ? QStringLiteral(" design") : QStringLiteral(" designs")),
                status, currentId(state), std::move(release)),
      row_(static_cast<int>(state.designs().size())) {
    entries_ = std::move(entries);
}

void AddDesigns::apply() { state_.insertDesigns(row_, entries_); }

void AddDesigns::revert() { state_.takeDesigns(row_, static_cast<int>(entries_.size())); }

// ---- remove

namespace {

// The design current once `row` is gone: the next one, else the previous one.
std::optional<DesignId> afterRemoving(const DeskState& state, int row) {
    const auto& designs = state.designs();
    if (static_cast<std::size_t>(row) + 1 < designs.size()) {
        return designs[static_cast<std::size_t>(row) + 1]->design.id();
    }
    if (row > 0) {
        return designs[static_cast<std::size_t>(row) - 1]->design.id();
    }
    return std::nullopt;
}

}  // namespace

RemoveDesign::RemoveDesign(DeskState& state, int row, const QString& undoKeys, Release release)
    : QueueEdit(state, QStringLiteral("Remove ") + nameAt(state, row),
                QStringLiteral("Removed ") + nameAt(state, row) + QStringLiteral(" \u00B7 ") + undoKeys +
                    QStringLiteral(" puts it back"),
                afterRemoving(state, row), std::move(release)),
      row_(row) {}

void RemoveDesign::apply() { entries_ = state_.takeDesigns(row_, 1); }

void RemoveDesign::revert() { state_.insertDesigns(row_, entries_); }

// ---- move

MoveDesign::MoveDesign(DeskState& state, int from, int to)
    : QueueEdit(state, QStringLiteral("Move ") + nameAt(state, from),
                QStringLiteral("Moved ") + nameAt(state, from) + QStringLiteral(" to ") +
                    rowText(to + 1, static_cast<std::int64_t>(state.designs().size())),
                state.designs().at(static_cast<std::size_t>(from))->design.id(), {}),
      from_(from),
      to_(to) {}

void MoveDesign::apply() { state_.moveDesign(from_, to_); }

void MoveDesign::revert() { state_.moveDesign(to_, from_); }

}  // namespace loomvane
