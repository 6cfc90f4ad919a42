#include "desk/desk_state.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "costing/number_text.h"

namespace loomvane {

DeskState::DeskState(QObject* parent) : QObject(parent) {}

SharedDesign DeskState::current() const {
    const int row = currentRow();
    return row >= 0 ? designs_[static_cast<std::size_t>(row)] : nullptr;
}

int DeskState::currentRow() const {
    if (designs_.empty()) {
        return -1;
    }
    if (selection_) {
        const auto at = [&](int row) { return designs_[static_cast<std::size_t>(row)]->design.id() == *selection_; };
        if (selectedRow_ >= 0 && selectedRow_ < static_cast<int>(designs_.size()) && at(selectedRow_)) {
            return selectedRow_;
        }
        const auto selected = std::find_if(designs_.begin(), designs_.end(),
                                           [&](const SharedDesign& d) { return d->design.id() == *selection_; });
        if (selected != designs_.end()) {
            selectedRow_ = static_cast<int>(selected - designs_.begin());
            return selectedRow_;
        }
    }
    return 0;
}

void DeskState::appendSamples(std::vector<SharedDesign> samples) {
    if (samples.empty()) {
        return;
    }
    designs_.insert(designs_.end(), std::make_move_iterator(samples.begin()), std::make_move_iterator(samples.end()));
    emit queueChanged();
    emit changed();
}

void DeskState::beginImport() {
    busy_ = true;
    emit changed();
}

std::vector<SharedDesign> DeskState::applyImport(ImportResult result) {
    const QString status = importStatus(static_cast<std::int64_t>(result.designs.size()), result.failed);
    return applyImport(std::move(result), status);
}

std::vector<SharedDesign> DeskState::applyImport(ImportResult result, const QString& status) {
    const auto imported = static_cast<std::int64_t>(result.designs.size());
    std::vector<SharedDesign> replaced;
    if (!result.designs.empty()) {
        replaced = std::exchange(designs_, std::move(result.designs));
        selection_ = designs_.front()->design.id();
        band_ = -1;
        progress_ = 1.0;
        sample_ = false;
    }
    status_ = status;
    busy_ = false;
    if (imported > 0) {
        emit queueChanged();
    }
    emit changed();
    return replaced;
}

void DeskState::endImport(const QString& status) {
    busy_ = false;
    status_ = status;
    emit changed();
}

void DeskState::cancelImport() {
    busy_ = false;
    status_ = QStringLiteral("Import cancelled");
    emit changed();
}

void DeskState::chooseRow(DesignId id) {
    selection_ = id;
    band_ = -1;
    progress_ = 1.0;
    emit changed();
}

void DeskState::insertDesigns(int row, std::vector<SharedDesign> entries) {
    if (entries.empty()) {
        return;
    }
    const int count = static_cast<int>(entries.size());
    editing_ = true;
    emit designsAboutToBeInserted(row, row + count - 1);
    designs_.insert(designs_.begin() + row, std::make_move_iterator(entries.begin()),
                    std::make_move_iterator(entries.end()));
    emit designsInserted(row, row + count - 1);
}

std::vector<SharedDesign> DeskState::takeDesigns(int row, int count) {
    if (count <= 0) {
        return {};
    }
    editing_ = true;
    emit designsAboutToBeRemoved(row, row + count - 1);
    const auto first = designs_.begin() + row;
    std::vector<SharedDesign> taken(std::make_move_iterator(first), std::make_move_iterator(first + count));
    designs_.erase(first, first + count);
    emit designsRemoved(row, row + count - 1);
    return taken;
}

void DeskState::moveDesign(int from, int to) {
    if (from == to) {
        return;
    }
    editing_ = true;
    emit designAboutToBeMoved(from, to);
    const auto at = [this](int row) { return designs_.begin() + row; };
    if (from < to) {
        std::rotate(at(from), at(from + 1), at(to + 1));
    } else {
        std::rotate(at(to), at(from), at(from + 1));
    }
    if (selectedRow_ == from) {
        selectedRow_ = to;
    }
    emit designMoved(from, to);
}

void DeskState::finishEdit(std::optional<DesignId> selection, const QString& status) {
    const SharedDesign before = current();
    editing_ = false;
    selection_ = selection;
    const SharedDesign after = current();
    if (before != after) {
        band_ = -1;
        progress_ = 1.0;
    }
    status_ = status;
    emit changed();
}

void DeskState::setBand(std::int64_t band) {
    band_ = band;
    emit changed();
}

void DeskState::setProgress(double progress) {
    progress_ = progress;
    emit changed();
}

void DeskState::setPlay(bool play) {
    play_ = play;
    emit changed();
}

void DeskState::setReplay(double progress, bool play) {
    progress_ = progress;
    play_ = play;
    emit changed();
}

void DeskState::setPlan(const RunPlan& plan) {
    plan_ = plan;
    emit changed();
}

void DeskState::setStatus(const QString& status) {
    status_ = status;
    emit changed();
}

void DeskState::beginSave(const QString& fileName) {
    savingFile_ = fileName;
    status_ = QStringLiteral("Saving ") + fileName + QStringLiteral("\u2026");
    emit changed();
}

void DeskState::endSave(const QString& status) {
    savingFile_.clear();
    status_ = status;
    emit changed();
}

QString addStatus(std::int64_t added, std::int64_t alreadyQueued, std::int64_t unreadable) {
    return QString::fromStdString(text::integer(added) + " added \u00B7 " + text::integer(alreadyQueued) +
                                  " already queued \u00B7 " + text::integer(unreadable) + " unreadable");
}

QString importStatus(std::int64_t imported, std::int64_t unreadable) {
    return QString::fromStdString(text::integer(imported) + " imported \u00B7 " + text::integer(unreadable) + " unreadable");
}

}  // namespace loomvane
