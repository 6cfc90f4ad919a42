// The work order's repeat check (a segment already on the page is left out),
// weighed where it only costs and where it saves, and the worst pages it
// leaves against a real design's page.
//
// Each file's one-page work order is built with the check and without it in
// the same run; check_ratio is with ÷ without (processor time): at most 1.5
// where nothing repeats, far below 1 where long jumps go forth and back. The
// page with the check is then set against the median real design's page:
// bytes_to_real, build_to_real and render_to_real (pdftoppm at 50 dpi), each
// at most 5 for any accepted file. The files are made here: random walks of
// stitches (a 16 MB DST of 5.33 million, an EXP of 8 million), long jumps and
// long stitches forth and back, and long jumps that almost repeat (DST, XXX).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "costing/run_plan.h"
#include "design/queued_design.h"
#include "documents/job_exports.h"
#include "documents/print_sheet.h"
#include "page_timing.h"
#include "real_designs.h"
#include "synthetic_designs.h"
#include "worst_designs.h"

namespace {

using loomvane::Design;
using loomvane::DesignFigures;
using loomvane::RunPlan;
using loomvane::bench::realDesigns;
using loomvane::bench::timeOf;
using loomvane::testing::DstKind;

struct Page {
    QByteArray pdf;
    double cpuMs = 0.0;  // the fastest of the runs
    int runs = 0;
};

// The one-page work order of `job`, built once more; its time joins the runs.
void build(Page& page, const loomvane::Job& job, bool repeatsLeftOut) {
    const double cpuMs = timeOf([&] {
                             const std::vector<loomvane::PrintSheet::Page> pages{
                                 loomvane::JobExports::workOrderPage(job, RunPlan{}, repeatsLeftOut)};
                             page.pdf = loomvane::PrintSheet::data(pages, loomvane::JobExports::workOrderBrand());
                         }).cpuMs;
    page.cpuMs = page.runs++ == 0 ? cpuMs : std::min(page.cpuMs, cpuMs);
}

// The page with the repeat check and without it, built in turns, `runs` times each.
std::pair<Page, Page> withAndWithout(const loomvane::Job& job, int runs) {
    Page with, without;
    for (int run = 0; run < runs; ++run) {
        build(with, job, true);
        build(without, job, false);
    }
    return {with, without};
}

// Runs enough for about a second of pages, at least three and at most 100.
int runsFor(const Design& design) {
    const auto movements = static_cast<double>(design.moves.size());
    return std::clamp(static_cast<int>(40'000'000.0 / std::max(movements * 40.0, 1.0)), 3, 100);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1.0 : values[values.size() / 2];
}

// The median real design's page: its bytes, build time and pdftoppm time.
struct RealPage {
    double bytes = -1.0;
    double cpuMs = -1.0;
    double renderSeconds = -1.0;
};
const RealPage& realPage() {
    static const RealPage page = [] {
        std::vector<double> bytes, cpuMs, render;
        for (const Design& design : realDesigns()) {
            const loomvane::Job job{1, loomvane::queued(design), {}};
            Page built;
            for (int run = runsFor(design); run > 0; --run) {
                build(built, job, true);
            }
            bytes.push_back(static_cast<double>(built.pdf.size()));
            cpuMs.push_back(built.cpuMs);
            render.push_back(loomvane::bench::viewerSeconds(built.pdf, 50));
        }
        return RealPage{median(bytes), median(cpuMs), median(render)};
    }();
    return page;
}

void WorkOrderRepeatCheck(benchmark::State& state, const std::function<Design()>& make) {
    const loomvane::Job job{1, loomvane::queued(make()), {}};
    const Design& design = job.entry->design;
    const RealPage& real = realPage();
    Page with, without;
    for (auto _ : state) {
        std::tie(with, without) = withAndWithout(job, runsFor(design));
    }
    state.SetLabel(design.name);
    state.counters["movements"] = static_cast<double>(design.moves.size());
    state.counters["with_ms"] = with.cpuMs;
    state.counters["without_ms"] = without.cpuMs;
    state.counters["check_ratio"] = with.cpuMs / without.cpuMs;
    state.counters["bytes"] = static_cast<double>(with.pdf.size());
    state.counters["bytes_without"] = static_cast<double>(without.pdf.size());
    if (real.bytes <= 0.0) {
        return;  // no real designs to compare with
    }
    state.counters["bytes_to_real"] = static_cast<double>(with.pdf.size()) / real.bytes;
    state.counters["build_to_real"] = with.cpuMs / real.cpuMs;
    const double render = loomvane::bench::viewerSeconds(with.pdf, 50);
    if (render > 0.0 && real.renderSeconds > 0.0) {
        state.counters["render_s"] = render;
        state.counters["render_to_real"] = render / real.renderSeconds;
    }
}

Design fromFile(const loomvane::testing::Bytes& bytes, const char* name) { return Design::read(bytes, name); }

BENCHMARK_CAPTURE(WorkOrderRepeatCheck, random_walk_dst,
                  [] { return fromFile(loomvane::bench::largestFile("dst"), "random walk.dst"); })
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WorkOrderRepeatCheck, random_walk_exp,
                  [] { return fromFile(loomvane::bench::largestFile("exp"), "random walk.exp"); })
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WorkOrderRepeatCheck, long_jumps_forth_and_back,
                  [] { return loomvane::bench::worstDesign(DstKind::jump); })
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WorkOrderRepeatCheck, long_stitches_forth_and_back,
                  [] { return loomvane::bench::worstDesign(DstKind::stitch); })
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WorkOrderRepeatCheck, long_jumps_almost_repeating_dst,
                  [] { return fromFile(loomvane::bench::worstDst(DstKind::jump, -120), "almost repeating.dst"); })
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WorkOrderRepeatCheck, long_jumps_almost_repeating_xxx,
                  [] { return fromFile(loomvane::bench::almostRepeatingXxx(), "almost repeating.xxx"); })
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Every real design: the largest check_ratio among them, and the ratio of the
// summed times.
void WorkOrderRepeatCheckRealDesigns(benchmark::State& state) {
    if (realDesigns().empty()) {
        state.SkipWithError("no real designs (../shared/designs or LOOMVANE_DESIGNS)");
        return;
    }
    double worst = 0.0, with = 0.0, without = 0.0;
    std::string worstName;
    for (auto _ : state) {
        for (const Design& design : realDesigns()) {
            const loomvane::Job job{1, loomvane::queued(design), {}};
            const auto [withPage, withoutPage] = withAndWithout(job, runsFor(design));
            const double withMs = withPage.cpuMs;
            const double withoutMs = withoutPage.cpuMs;
            with += withMs;
            without += withoutMs;
            if (withMs / withoutMs > worst) {
                worst = withMs / withoutMs;
                worstName = design.name;
            }
        }
    }
    state.SetLabel("worst: " + worstName);
    state.counters["designs"] = static_cast<double>(realDesigns().size());
    state.counters["worst_check_ratio"] = worst;
    state.counters["total_check_ratio"] = with / without;
}
BENCHMARK(WorkOrderRepeatCheckRealDesigns)->Iterations(1)->Unit(benchmark::kMillisecond);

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
