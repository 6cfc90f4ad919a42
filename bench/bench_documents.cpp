// The two job documents for large queues: the schedule CSV of 10,000 designs
// (against the bare quotes, to see what the formatting adds) and the work-order
// PDF of 1,000 pages (time and bytes per page).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdint>
#include <string>
#include <vector>

#include "costing/run_plan.h"
#include "documents/job_exports.h"

namespace {

using loomvane::Design;
using loomvane::RunPlan;

// A queue of small badges: 1,000 movements each, a few colour passes and long jumps.
const std::vector<Design>& queue() {
    static const std::vector<Design> designs = [] {
        std::vector<Design> list;
        list.reserve(10000);
        for (int n = 0; n < 10000; ++n) {
            Design design("Badge " + std::to_string(n) + (n % 2 ? ".dst" : ".pes"));
            design.colors = 1 + n % 6;
            for (int i = 0; i < 1000; ++i) {
                const bool jump = i % 97 == 0;
                design.add(jump ? 60 : (i % 7) - 3, jump ? -40 : (i % 5) - 2, jump);
            }
            list.push_back(std::move(design));
        }
        return list;
    }();
    return designs;
}

std::span<const Design> first(std::size_t count) {
    return std::span<const Design>(queue()).first(count);
}

void QuotesOnly(benchmark::State& state) {
    const auto designs = first(static_cast<std::size_t>(state.range(0)));
    const RunPlan plan;
    for (auto _ : state) {
        for (const Design& design : designs) {
            benchmark::DoNotOptimize(plan.quote(design));
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(QuotesOnly)->Arg(10000)->Unit(benchmark::kMillisecond);

void ScheduleCsv(benchmark::State& state) {
    const auto designs = first(static_cast<std::size_t>(state.range(0)));
    const RunPlan plan;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        const QByteArray csv = loomvane::JobExports::make(designs, plan, false);
        bytes = csv.size();
        benchmark::DoNotOptimize(csv.constData());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(ScheduleCsv)->Arg(10000)->Unit(benchmark::kMillisecond);

void WorkOrderPdf(benchmark::State& state) {
    const std::size_t pages = static_cast<std::size_t>(state.range(0));
    const auto designs = first(pages);
    const RunPlan plan;
    const auto onePage = loomvane::JobExports::make(first(1), plan, true).size();
    std::int64_t bytes = 0;
    for (auto _ : state) {
        const QByteArray pdf = loomvane::JobExports::make(designs, plan, true);
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.constData());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["bytes"] = static_cast<double>(bytes);
    if (pages > 1) {
        state.counters["bytes_per_extra_page"] = static_cast<double>(bytes - onePage) / static_cast<double>(pages - 1);
    }
}
BENCHMARK(WorkOrderPdf)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Fonts and the PDF writer need the GUI application object; no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
