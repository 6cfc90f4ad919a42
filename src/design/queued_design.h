// A design as the job queue holds it: the design and its figures, gathered
// once when it was read. Entries are shared and never changed, so a worker
// (painting, saving) keeps the ones it works on alive while the queue moves on.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "design/design.h"

namespace loomvane {

struct QueuedDesign {
    Design design;
    DesignFigures figures;  // design.figures(), gathered once
    // The standardized absolute path of the file it was read from (the
    // identity that keeps a file from entering the queue twice); empty for a
    // design that came from no file.
    std::string source;
};

using SharedDesign = std::shared_ptr<const QueuedDesign>;

// The design with its figures, gathered now (one walk over the movements).
inline SharedDesign queued(Design design, std::string source = {}) {
    const DesignFigures figures = design.figures();
    return std::make_shared<const QueuedDesign>(QueuedDesign{std::move(design), figures, std::move(source)});
}

// Copies of plain designs as queue entries, in order, for callers that hold
// designs of their own (tests, benchmarks).
inline std::vector<SharedDesign> queued(std::span<const Design> designs) {
    std::vector<SharedDesign> entries;
    entries.reserve(designs.size());
    for (const Design& design : designs) {
        entries.push_back(queued(design));
    }
    return entries;
}

}  // namespace loomvane
