// The two job documents for large queues: the schedule CSV of 10,000 designs
// (against the bare quotes, to see what the formatting adds) and the work-order
// PDF of 1,000 small pages. Then the work order of the real designs (skipped
// when their folder is absent): the fixed cost of a document, what each page
// with its picture adds against its budget, and 1,000 pages of real-size designs.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "costing/run_plan.h"
#include "documents/job_exports.h"
#include "real_designs.h"

namespace {

using loomvane::Design;
using loomvane::RunPlan;
namespace fs = std::filesystem;

// A page with its picture: at most 25 ms, and 4 KB plus 12 bytes per movement.
constexpr double kPageBudgetMs = 25.0;
constexpr double kPageBudgetBytes = 4096.0;
constexpr double kPageBudgetBytesPerMovement = 12.0;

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

using loomvane::bench::realDesigns;

bool skipWithoutRealDesigns(benchmark::State& state) {
    if (realDesigns().empty()) {
        state.SkipWithError("no real designs (../shared/designs or LOOMVANE_DESIGNS)");
        return true;
    }
    return false;
}

// Wall and processor time of one piece of work, in milliseconds. On a shared
// machine the processor time of this thread is the steadier estimate of what
// an idle desk computer takes.
struct Spent {
    double wallMs;
    double cpuMs;
};
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}
Spent timeOf(const auto& work) {
    const double cpuStart = threadCpuMs();
    const auto start = std::chrono::steady_clock::now();
    work();
    return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
            threadCpuMs() - cpuStart};
}

// The fixed cost of a document: one page of a design without movements (brand,
// title, lines, footer, the embedded fonts and the file's own structure).
void WorkOrderFixedCost(benchmark::State& state) {
    const std::vector<Design> one{Design("Empty.dst")};
    std::int64_t bytes = 0;
    for (auto _ : state) {
        const QByteArray pdf = loomvane::JobExports::make(one, RunPlan{}, true);
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.constData());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(WorkOrderFixedCost)->Unit(benchmark::kMillisecond);

// One real design: the single-page document (fixed cost included), and the
// page alone: what a second page of the same design adds in time and bytes.
// The reported time is the page alone, against its budget.
void WorkOrderRealPage(benchmark::State& state) {
    if (skipWithoutRealDesigns(state)) {
        return;
    }
    const Design& design = realDesigns().at(static_cast<std::size_t>(state.range(0)));
    state.SetLabel(design.name);
    const std::vector<Design> one{design};
    const std::vector<Design> two{design, design};
    double documentMs = 0.0, pageMs = 0.0, pageCpuMs = 0.0;
    std::int64_t documentBytes = 0, pageBytes = 0;
    for (auto _ : state) {
        QByteArray single, twice;
        const Spent singleTime = timeOf([&] { single = loomvane::JobExports::make(one, RunPlan{}, true); });
        const Spent twiceTime = timeOf([&] { twice = loomvane::JobExports::make(two, RunPlan{}, true); });
        const double page = std::max(twiceTime.wallMs - singleTime.wallMs, 0.0);
        state.SetIterationTime(page / 1000.0);
        documentMs += singleTime.wallMs;
        pageMs += page;
        pageCpuMs += std::max(twiceTime.cpuMs - singleTime.cpuMs, 0.0);
        documentBytes = single.size();
        pageBytes = twice.size() - single.size();
    }
    const auto runs = static_cast<double>(state.iterations());
    const double movements = static_cast<double>(design.moves.size());
    const double budgetBytes = kPageBudgetBytes + kPageBudgetBytesPerMovement * movements;
    state.counters["movements"] = movements;
    state.counters["document_ms"] = documentMs / runs;
    state.counters["document_bytes"] = static_cast<double>(documentBytes);
    state.counters["page_ms"] = pageMs / runs;
    state.counters["page_budget_ms"] = kPageBudgetMs;
    state.counters["page_ms_ratio"] = pageMs / runs / kPageBudgetMs;
    state.counters["page_cpu_ms"] = pageCpuMs / runs;
    state.counters["page_cpu_ms_ratio"] = pageCpuMs / runs / kPageBudgetMs;
    state.counters["page_bytes"] = static_cast<double>(pageBytes);
    state.counters["page_budget_bytes"] = budgetBytes;
    state.counters["page_bytes_ratio"] = static_cast<double>(pageBytes) / budgetBytes;
}
BENCHMARK(WorkOrderRealPage)->DenseRange(0, 19)->UseManualTime()->Unit(benchmark::kMillisecond);

// 1,000 pages of the real designs of 10,000 to 50,000 stitches, in turn.
void WorkOrderThousandRealPages(benchmark::State& state) {
    if (skipWithoutRealDesigns(state)) {
        return;
    }
    std::vector<const Design*> realSize;
    for (const Design& design : realDesigns()) {
        const std::int64_t stitches = design.stitches();
        if (stitches >= 10'000 && stitches <= 50'000) {
            realSize.push_back(&design);
        }
    }
    if (realSize.empty()) {
        state.SkipWithError("no real design of 10,000 to 50,000 stitches");
        return;
    }
    std::vector<Design> queue;
    double movements = 0.0;
    for (std::size_t n = 0; n < 1000; ++n) {
        queue.push_back(*realSize[n % realSize.size()]);
        movements += static_cast<double>(queue.back().moves.size());
    }
    std::int64_t bytes = 0;
    for (auto _ : state) {
        const QByteArray pdf = loomvane::JobExports::make(queue, RunPlan{}, true);
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.constData());
    }
    const double budgetBytes = 1000.0 * kPageBudgetBytes + kPageBudgetBytesPerMovement * movements;
    state.counters["designs"] = static_cast<double>(realSize.size());
    state.counters["movements"] = movements;
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["budget_bytes"] = budgetBytes;
    state.counters["bytes_ratio"] = static_cast<double>(bytes) / budgetBytes;
    state.counters["budget_ms"] = 1000.0 * kPageBudgetMs;
}
BENCHMARK(WorkOrderThousandRealPages)->Iterations(1)->Unit(benchmark::kMillisecond);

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
