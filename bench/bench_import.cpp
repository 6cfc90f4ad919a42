// The import: reading a folder of 1,000 designs (about 30 MB) through
// readDesigns against the same reads and decodes in a plain loop, and how long
// the GUI thread goes without turning its event loop while the window imports.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <random>

#include "desk/design_import.h"
#include "desk/hoopboard.h"

namespace {

namespace fs = std::filesystem;

constexpr int kDesigns = 1000;
constexpr int kRecordsPerDesign = 10'000;  // 30 kB of records per file

// A DST design wandering in small stitches, with a jump and a colour change now and then.
std::vector<char> syntheticDst(std::mt19937& random) {
    std::vector<char> bytes(512, ' ');
    bytes[0] = 'L';
    bytes[1] = 'A';
    bytes[2] = ':';
    std::uniform_int_distribution<int> step(0, 255);
    for (int i = 0; i < kRecordsPerDesign; ++i) {
        const char b0 = static_cast<char>(step(random) & 0x0F);  // steps of up to ±10 units
        const char b1 = static_cast<char>(step(random) & 0x03);
        char b2 = 0x03;
        if (i % 997 == 500) {
            b2 = static_cast<char>(0x83);  // jump
        } else if (i % 2500 == 2499) {
            b2 = static_cast<char>(0xC3);  // colour change
        }
        bytes.insert(bytes.end(), {b0, b1, b2});
    }
    bytes.insert(bytes.end(), {0, 0, static_cast<char>(0xF3)});
    return bytes;
}

struct DesignFolder {
    fs::path root;
    std::vector<fs::path> files;  // sorted by path, as the import reads them
    std::uintmax_t bytes = 0;

    DesignFolder() {
        root = fs::temp_directory_path() / "loomvane-bench-import";
        fs::remove_all(root);
        fs::create_directories(root / "more");
        std::mt19937 random(42);
        for (int i = 0; i < kDesigns; ++i) {
            const fs::path file = root / (i % 4 == 0 ? "more" : "") / ("design " + std::to_string(i) + ".dst");
            const std::vector<char> content = syntheticDst(random);
            std::ofstream(file, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
            files.push_back(file);
            bytes += content.size();
        }
        std::sort(files.begin(), files.end());
        // One untimed import, so the first benchmark does not alone pay for a
        // cold page cache and the allocator growing its heap.
        benchmark::DoNotOptimize(loomvane::readDesigns({path()}));
    }
    ~DesignFolder() { fs::remove_all(root); }
    QString path() const { return QFile::decodeName(QByteArray::fromStdString(root.native())); }
};

const DesignFolder& folder() {
    static const DesignFolder instance;
    return instance;
}

void BM_ReadDesigns(benchmark::State& state) {
    const QString path = folder().path();
    for (auto _ : state) {
        loomvane::ImportResult result = loomvane::readDesigns({path});
        if (result.designs.size() != kDesigns) {
            state.SkipWithError("not every design was read");
        }
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(folder().bytes));
}
BENCHMARK(BM_ReadDesigns)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The floor: the same files, known in advance, read whole and decoded.
void BM_PlainReadAndDecode(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<loomvane::Design> designs;
        std::vector<std::uint8_t> bytes;
        for (const fs::path& file : folder().files) {
            std::ifstream in(file, std::ios::binary);
            bytes.resize(fs::file_size(file));
            in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            designs.push_back(loomvane::Design::read(bytes, file.filename().string()));
        }
        benchmark::DoNotOptimize(designs);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(folder().bytes));
}
BENCHMARK(BM_PlainReadAndDecode)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The window imports the folder while a 1 ms timer notes the longest gap
// between two turns of the event loop, from the start of the import until the
// result is applied and the queue has been laid out and painted.
void BM_WindowStaysResponsiveDuringImport(benchmark::State& state) {
    loomvane::Hoopboard board;
    board.setSampleFolders({});
    board.show();
    QApplication::processEvents();
    const QString path = folder().path();
    double worstGapMs = 0;
    double worstGapReadingMs = 0;  // while the worker reads
    double worstGapApplyingMs = 0; // from the result's arrival until the queue is laid out
    for (auto _ : state) {
        QElapsedTimer sinceTick;
        double longestGapMs = 0;
        bool applying = false;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const double gapMs = static_cast<double>(sinceTick.nsecsElapsed()) / 1e6;
            longestGapMs = std::max(longestGapMs, gapMs);
            double& phase = applying ? worstGapApplyingMs : worstGapReadingMs;
            phase = std::max(phase, gapMs);
            sinceTick.restart();
        });
        QEventLoop loop;
        // The board applies the result, then signals: the gap that holds the
        // apply step ends at the next tick and counts as applying.
        QObject::connect(&board, &loomvane::Hoopboard::importFinished, &loop, [&] {
            applying = true;
            // Let the list lay out its rows and paint once more after the result.
            QTimer::singleShot(300, &loop, &QEventLoop::quit);
        });
        QElapsedTimer importTime;
        importTime.start();
        sinceTick.start();
        tick.start();
        const bool started = board.importPaths({path});  // the click and the set-up are on the GUI thread too
        longestGapMs = std::max(longestGapMs, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
        if (!started) {
            state.SkipWithError("import refused");
            break;
        }
        loop.exec();
        tick.stop();
        state.SetIterationTime(static_cast<double>(importTime.nsecsElapsed()) / 1e9 - 0.3);
        worstGapMs = std::max(worstGapMs, longestGapMs);
        if (board.state().designs().size() != kDesigns) {
            state.SkipWithError("not every design was read");
        }
        QObject::disconnect(&board, &loomvane::Hoopboard::importFinished, &loop, nullptr);
    }
    state.counters["longest_gui_gap_ms"] = worstGapMs;
    state.counters["reading_gap_ms"] = worstGapReadingMs;
    state.counters["applying_gap_ms"] = worstGapApplyingMs;
}
BENCHMARK(BM_WindowStaysResponsiveDuringImport)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    // A folder of this size decodes into about 400 MB of movements. Left to
    // itself, glibc hands that memory back to the kernel between iterations
    // or not, depending on the order of earlier frees, and the kernel's
    // zeroing of fresh pages then swamps what is compared here: the import's
    // own work against a plain loop. Keep the heap for the whole run.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
