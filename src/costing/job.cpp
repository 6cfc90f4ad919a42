#include "costing/job.h"

namespace loomvane {

RunPlan Job::plan(const RunPlan& setup) const {
    RunPlan plan = setup;
    plan.pieces = pieces(setup);
    return plan;
}

std::vector<Job> jobsFor(std::span<const SharedDesign> designs, JobId firstId) {
    std::vector<Job> jobs;
    jobs.reserve(designs.size());
    for (const SharedDesign& entry : designs) {
        jobs.push_back(Job{firstId++, entry, {}});
    }
    return jobs;
}

}  // namespace loomvane
