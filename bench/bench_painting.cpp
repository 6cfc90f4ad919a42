// Painting speed of the stitch preview on an 800 × 600 canvas: a full paint,
// and one replay step (progress + 0.0125) painted onto the kept picture.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <benchmark/benchmark.h>

#include <map>

#include "preview/replay.h"
#include "preview/stitch_drawing.h"
#include "preview/stitch_picture.h"
#include "preview/synthetic_design.h"

namespace {

using loomvane::Design;

constexpr QSize kCanvas{800, 600};

const Design& designOf(std::int64_t movements) {
    static std::map<std::int64_t, Design> designs;
    auto found = designs.find(movements);
    if (found == designs.end()) {
        found = designs.emplace(movements, loomvane::testing::syntheticDesign(movements)).first;
    }
    return found->second;
}

void fullPaint(benchmark::State& state) {
    const Design& design = designOf(state.range(0));
    QImage image(kCanvas, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        loomvane::StitchDrawing{design, -1, 1.0}.paint(painter, QSizeF(kCanvas));
    }
    state.counters["movements"] = static_cast<double>(design.moves.size());
}
BENCHMARK(fullPaint)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void fullPaintOnePass(benchmark::State& state) {
    const Design& design = designOf(state.range(0));
    QImage image(kCanvas, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        loomvane::StitchDrawing{design, 1, 1.0}.paint(painter, QSizeF(kCanvas));
    }
}
BENCHMARK(fullPaintOnePass)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// What the widget does when another design is chosen: a full repaint of the
// kept picture, on a background and grid it already has.
void pictureForNewDesign(benchmark::State& state) {
    const Design& design = designOf(state.range(0));
    const Design other{design.name, design.moves, design.colors};  // same movements, another design
    loomvane::StitchPicture picture;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        benchmark::DoNotOptimize(picture.update(loomvane::StitchDrawing{flip ? design : other, -1, 1.0}, kCanvas, 1.0));
    }
}
BENCHMARK(pictureForNewDesign)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// One 40 ms replay step: the movements between progress p and p + 0.0125.
void replayStep(benchmark::State& state) {
    const Design& design = designOf(state.range(0));
    loomvane::StitchPicture picture;
    double progress = 0.0;
    picture.update(loomvane::StitchDrawing{design, -1, progress}, kCanvas, 1.0);
    for (auto _ : state) {
        progress = std::min(progress + loomvane::kReplayStep, 1.0);
        if (progress >= 1.0) {
            state.PauseTiming();
            progress = 0.0;
            picture.update(loomvane::StitchDrawing{design, -1, progress}, kCanvas, 1.0);
            state.ResumeTiming();
            continue;
        }
        benchmark::DoNotOptimize(picture.update(loomvane::StitchDrawing{design, -1, progress}, kCanvas, 1.0));
    }
}
BENCHMARK(replayStep)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// What the widget adds per frame: the kept picture drawn through the rounded clip.
void showPicture(benchmark::State& state) {
    QImage picture(kCanvas, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::darkCyan);
    QImage window(kCanvas, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&window);
        painter.setRenderHint(QPainter::Antialiasing, true);
        QPainterPath corners;
        corners.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(kCanvas)), 12, 12);
        painter.setClipPath(corners);
        painter.drawImage(QPointF(0, 0), picture);
    }
}
BENCHMARK(showPicture)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
