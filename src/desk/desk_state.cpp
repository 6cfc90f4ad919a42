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
        const auto selected = std::find_if(designs_.begin(), designs_.end(),
                                           [&](const SharedDesign& d) { return d->design.id() == *selection_; });
        if (selected != designs_.end()) {
            return static_cast<int>(selected - designs_.begin());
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
    const auto imported = static_cast<std::int64_t>(result.designs.size());
    std::vector<SharedDesign> replaced;
    if (!result.designs.empty()) {
        replaced = std::exchange(designs_, std::move(result.designs));
        selection_ = designs_.front()->design.id();
        band_ = -1;
        progress_ = 1.0;
        sample_ = false;
    }
    status_ = importStatus(imported, result.failed);
    busy_ = false;
    if (imported > 0) {
        emit queueChanged();
    }
    emit changed();
    return replaced;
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

QString importStatus(std::int64_t imported, std::int64_t unreadable) {
    return QString::fromStdString(text::integer(imported) + " imported \u00B7 " + text::integer(unreadable) + " unreadable");
}

}  // namespace loomvane
