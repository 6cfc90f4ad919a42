// Reading the largest designs the reader accepts, against the floor of simply
// allocating and filling a movement list of the same length.
#include <benchmark/benchmark.h>

#include "design/design.h"
#include "synthetic_designs.h"

namespace loomvane {
namespace {

const testing::Bytes& largestDst() {
    static const testing::Bytes bytes = bench::syntheticDst(bench::kLargestDstBytes);
    return bytes;
}

const testing::Bytes& largePes() {
    static const testing::Bytes bytes = bench::syntheticPes(bench::kLargePesPairs);
    return bytes;
}

std::size_t movementsOf(const testing::Bytes& bytes, const char* name) {
    return Design::read(bytes, name).moves.size();
}

// Records are the DST's 3-byte records, or the PES stream's coordinate pairs
// (one per movement).
std::size_t recordsOf(const testing::Bytes& bytes, const char* name) {
    return lowercaseExtension(name) == "dst" ? (bytes.size() - testing::kDstHeaderBytes) / 3 : movementsOf(bytes, name);
}

void reportThroughput(benchmark::State& state, const testing::Bytes& bytes, const char* name) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["records/s"] = benchmark::Counter(static_cast<double>(state.iterations() * recordsOf(bytes, name)),
                                                     benchmark::Counter::kIsRate);
    state.counters["movements"] = static_cast<double>(movementsOf(bytes, name));
}

void readDesign(benchmark::State& state, const testing::Bytes& bytes, const char* name) {
    for (auto _ : state) {
        Design design = Design::read(bytes, name);
        benchmark::DoNotOptimize(design.moves.data());
        benchmark::ClobberMemory();
    }
    reportThroughput(state, bytes, name);
}

// The floor: the same number of movements, allocated once and filled in order.
void fillMovements(benchmark::State& state, const testing::Bytes& bytes, const char* name) {
    const std::size_t movements = movementsOf(bytes, name);
    for (auto _ : state) {
        std::vector<Movement> moves;
        moves.reserve(movements);
        std::int64_t x = 0;
        for (std::size_t i = 0; i < movements; ++i, ++x) {
            moves.push_back(Movement{x, x, 0, false, 0.1});
        }
        benchmark::DoNotOptimize(moves.data());
        benchmark::ClobberMemory();
    }
    reportThroughput(state, bytes, name);
}

void BM_ReadLargestDst(benchmark::State& state) { readDesign(state, largestDst(), "largest.dst"); }
void BM_FloorLargestDst(benchmark::State& state) { fillMovements(state, largestDst(), "largest.dst"); }
void BM_ReadLargePes(benchmark::State& state) { readDesign(state, largePes(), "large.pes"); }
void BM_FloorLargePes(benchmark::State& state) { fillMovements(state, largePes(), "large.pes"); }

BENCHMARK(BM_ReadLargestDst)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FloorLargestDst)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadLargePes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FloorLargePes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace loomvane

BENCHMARK_MAIN();
