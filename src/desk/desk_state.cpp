#include "desk/desk_state.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "costing/number_text.h"

namespace loomvane {

DeskState::DeskState(QObject* parent) : QObject(parent) {}

const DesignFigures* DeskState::currentFigures() const {
    const Design* design = current();
    return design != nullptr ? &figures_[static_cast<std::size_t>(design - designs_.data())] : nullptr;
}

const Design* DeskState::current() const {
    if (designs_.empty()) {
        return nullptr;
    }
    if (selection_) {
        const auto selected = std::find_if(designs_.begin(), designs_.end(),
                                           [&](const Design& d) { return d.id() == *selection_; });
        if (selected != designs_.end()) {
            return &*selected;
        }
    }
    return &designs_.front();
}

void DeskState::appendSamples(std::vector<Design> samples) {
    if (samples.empty()) {
        return;
    }
    emit queueAboutToChange();
    // The shipped samples are small; their figures are gathered here.
    for (const Design& sample : samples) {
        figures_.push_back(sample.figures());
    }
    designs_.insert(designs_.end(), std::make_move_iterator(samples.begin()), std::make_move_iterator(samples.end()));
    emit queueChanged();
    emit changed();
}

void DeskState::beginImport() {
    busy_ = true;
    emit changed();
}

std::vector<Design> DeskState::applyImport(ImportResult result) {
    const auto imported = static_cast<std::int64_t>(result.designs.size());
    std::vector<Design> replaced;
    if (!result.designs.empty()) {
        emit queueAboutToChange();
        if (result.figures.size() != result.designs.size()) {
            // A result put together by hand rather than by readDesigns().
            result.figures.clear();
            for (const Design& design : result.designs) {
                result.figures.push_back(design.figures());
            }
        }
        replaced = std::exchange(designs_, std::move(result.designs));
        figures_ = std::move(result.figures);
        selection_ = designs_.front().id();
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

QString importStatus(std::int64_t imported, std::int64_t unreadable) {
    return QString::fromStdString(text::integer(imported) + " imported \u00B7 " + text::integer(unreadable) + " unreadable");
}

}  // namespace loomvane
