#include "preview/stitch_drawing.h"

#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace loomvane {
namespace {

constexpr double kGridStep = 20.0;
constexpr double kGridWidth = 0.6;
constexpr double kFitMargin = 22.0;
constexpr double kStitchWidth = 1.35;
constexpr double kLongJumpWidth = 1.6;
constexpr double kLongJumpDash = 4.0;
constexpr double kMiterLimit = 10.0;

QPen strokePen(const QColor& color, double width) {
    QPen pen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(kMiterLimit);
    return pen;
}

QPen longJumpPen(double penScale) {
    QPen pen = strokePen(longJumpPink(), kLongJumpWidth * penScale);
    // Dash lengths are in units of the pen width.
    pen.setDashPattern({kLongJumpDash / kLongJumpWidth, kLongJumpDash / kLongJumpWidth});
    pen.setDashOffset(0);
    return pen;
}

// A batch of consecutive stitch segments of one pass, stroked as paths: a
// segment that starts where the one before it ended continues the same path,
// and inside a path a point nearer than `minStep` to the last one kept is left
// out (the run's last point always stays, so every run ends where it sews).
// With a grid, points are whole multiples of it, painted through a scale: a
// PDF writes whole numbers short, and its compressor has less to chew on.
void strokeRuns(QPainter& painter, const std::vector<QLineF>& lines, const StitchStyle& style) {
    const double unit = style.grid > 0.0 ? style.grid : 1.0;
    const auto onGrid = [&](QPointF p) {
        return style.grid > 0.0 ? QPointF(std::round(p.x() / unit), std::round(p.y() / unit)) : p;
    };
    const double minStep = style.minStep / unit;
    const double minStepSquared = minStep * minStep;
    QPainterPath path;
    QPointF kept;    // last point added to the path, on the grid
    QPointF end;     // where the needle stands after the last segment
    QPointF endOnGrid;
    for (const QLineF& line : lines) {
        if (path.elementCount() == 0 || line.p1() != end) {
            if (path.elementCount() != 0 && kept != endOnGrid) {
                path.lineTo(endOnGrid);
            }
            kept = onGrid(line.p1());
            path.moveTo(kept);
        }
        end = line.p2();
        endOnGrid = onGrid(end);
        const QPointF step = endOnGrid - kept;
        if (step != QPointF() && QPointF::dotProduct(step, step) >= minStepSquared) {
            path.lineTo(endOnGrid);
            kept = endOnGrid;
        }
    }
    if (path.elementCount() != 0 && kept != endOnGrid) {
        path.lineTo(endOnGrid);
    }
    if (style.grid > 0.0) {
        painter.save();
        painter.scale(unit, unit);
        QPen pen = painter.pen();
        pen.setWidthF(pen.widthF() / unit);
        painter.setPen(pen);
        painter.drawPath(path);
        painter.restore();
    } else {
        painter.drawPath(path);
    }
}

}  // namespace

SpeedMechanisms& speedMechanisms() {
    static SpeedMechanisms mechanisms;
    return mechanisms;
}

QColor longJumpPink() { return QColor(255, 55, 95); }

const std::array<QColor, 5>& palette() {
    static const std::array<QColor, 5> colours{
        QColor::fromRgbF(0.99f, 0.57f, 0.38f),
        QColor::fromRgbF(0.4f, 0.83f, 0.76f),
        QColor::fromRgbF(0.95f, 0.82f, 0.51f),
        longJumpPink(),
        QColor(191, 90, 242),  // purple
    };
    return colours;
}

QColor previewBackground() { return QColor::fromRgbF(0.105f, 0.16f, 0.17f); }

QColor previewGridLine() {
    QColor white(255, 255, 255);
    white.setAlphaF(0.07f);
    return white;
}

DesignBounds designBounds(const Design& design) {
    // The origin is part of the box: it is where the hoop is positioned.
    DesignBounds b;
    for (const Movement& m : design.moves) {
        b.minX = std::min(b.minX, m.x);
        b.maxX = std::max(b.maxX, m.x);
        b.minY = std::min(b.minY, m.y);
        b.maxY = std::max(b.maxY, m.y);
    }
    return b;
}

StitchFit fitDesign(const DesignBounds& b, QSizeF canvas) {
    const std::int64_t spanX = std::max<std::int64_t>(b.maxX - b.minX, 1);
    const std::int64_t spanY = std::max<std::int64_t>(b.maxY - b.minY, 1);
    const double scale = std::min((canvas.width() - 2 * kFitMargin) / static_cast<double>(spanX),
                                  (canvas.height() - 2 * kFitMargin) / static_cast<double>(spanY));
    return placeDesign(b, scale, QPointF(canvas.width() / 2, canvas.height() / 2));
}

StitchFit placeDesign(const DesignBounds& b, double scale, QPointF centre) {
    // Integer division truncates toward zero, as the centre is defined.
    return {scale, (b.minX + b.maxX) / 2, (b.minY + b.maxY) / 2, centre.x(), centre.y()};
}

std::int64_t shownMovements(std::int64_t count, double progress) {
    const double shown = static_cast<double>(count) * progress;
    if (!(shown >= 1.0)) {
        return 0;  // also for NaN and negative progress
    }
    if (shown >= static_cast<double>(count)) {
        return count;
    }
    return static_cast<std::int64_t>(shown);
}

void StitchDrawing::paint(QPainter& painter, QSizeF size) const {
    paintGround(painter, size);
    const std::int64_t shown = shownMovements(static_cast<std::int64_t>(design.moves.size()), progress);
    if (shown == 0) {
        return;
    }
    const StitchFit fit = fitDesign(designBounds(design), size);
    paintMovements(painter, fit, 0, shown, fit.map(0, 0));
}

namespace {

void strokeGround(QPainter& painter, QSizeF size) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const double width = size.width();
    const double height = size.height();
    painter.fillRect(QRectF(0, 0, width, height), previewBackground());

    // One path for the whole grid, stroked once. Each coordinate is k × 20 so
    // no rounding error accumulates along the canvas.
    QPainterPath grid;
    for (int k = 0; k * kGridStep < width; ++k) {
        grid.moveTo(k * kGridStep, 0);
        grid.lineTo(k * kGridStep, height);
    }
    for (int k = 0; k * kGridStep < height; ++k) {
        grid.moveTo(0, k * kGridStep);
        grid.lineTo(width, k * kGridStep);
    }
    painter.strokePath(grid, strokePen(previewGridLine(), kGridWidth));
    painter.restore();
}

// The antialiased hairlines of the grid cost several milliseconds on a large
// canvas, more than the stitches of a small design. The ground is opaque, so a
// kept copy drawn 1:1 onto an image of the same format and pixel density gives
// the very same pixels; any other device is painted directly.
// The image the painter paints on, or null for any other device.
const QImage* paintedImage(QPainter& painter) {
    QPaintDevice* device = painter.device();
    return device != nullptr && device->devType() == QInternal::Image ? static_cast<const QImage*>(device) : nullptr;
}

const QImage* keptGround(QPainter& painter, QSizeF size) {
    const QImage* image = paintedImage(painter);
    if (!speedMechanisms().groundCache || image == nullptr || image->format() != QImage::Format_ARGB32_Premultiplied) {
        return nullptr;
    }
    const double ratio = image->devicePixelRatio();
    const QSize pixels = (size * ratio).toSize();
    if (pixels != image->size() || QSizeF(pixels) != size * ratio ||
        painter.deviceTransform() != QTransform::fromScale(ratio, ratio) || painter.hasClipping() ||
        painter.opacity() != 1.0 || painter.compositionMode() != QPainter::CompositionMode_SourceOver) {
        return nullptr;
    }
    thread_local QImage ground;
    if (ground.size() != pixels || ground.devicePixelRatio() != ratio) {
        ground = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        ground.setDevicePixelRatio(ratio);
        QPainter groundPainter(&ground);
        strokeGround(groundPainter, size);
    }
    return &ground;
}

}  // namespace

void StitchDrawing::paintGround(QPainter& painter, QSizeF size) {
    if (const QImage* ground = keptGround(painter, size)) {
        // Copied, not blended: the kept ground is opaque, so it is the same.
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPointF(0, 0), *ground);
        painter.restore();
        return;
    }
    if (const QImage* image = paintedImage(painter)) {
        if (QSizeF(image->size()) != size * image->devicePixelRatio()) {
            // A fractional canvas: the ground leaves its last row and column
            // part-covered, and they must not pick up what the image held.
            painter.save();
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.fillRect(QRectF(QPointF(0, 0), QSizeF(image->size()) / image->devicePixelRatio()), Qt::transparent);
            painter.restore();
        }
    }
    strokeGround(painter, size);
}

namespace {

struct DrawingPens {
    std::array<QPen, 5> stitch;
    QPen alert;
};

DrawingPens drawingPens(const StitchStyle& style) {
    DrawingPens pens;
    for (std::size_t i = 0; i < pens.stitch.size(); ++i) {
        pens.stitch[i] = strokePen(palette()[i], kStitchWidth * style.penScale);
        if (style.runsAsPaths) {
            pens.stitch[i].setJoinStyle(Qt::RoundJoin);  // a zigzag must not grow miter spikes
        }
    }
    pens.alert = longJumpPen(style.penScale);
    return pens;
}

// Two movements that paint the same segment from the same point.
bool sameStep(const Movement& a, const Movement& b) {
    return a.x == b.x && a.y == b.y && a.color == b.color && a.jump == b.jump && a.alert() == b.alert();
}

// Movements between two looks at the stop flag; a canvas-wide dashed jump
// costs tens of microseconds, so this keeps a stop within a millisecond or so.
constexpr std::int64_t kStopCheckMoves = 16;
// Stitches handed to the painter in one call. The raster engine strokes and
// blends each line of a call by itself, so the size changes nothing drawn; a
// small one keeps a stop quick when every stitch crosses the canvas.
constexpr std::size_t kBatchLines = 64;
// Runs stroked as paths are cut at batch ends; on paper a longer batch keeps
// a run in one path.
constexpr std::size_t kPathBatchLines = 1024;
// A stretch of path repeating with a period of at most this many movements,
// for at least kRepeatMinMoves movements, is painted round by round until a
// round changes no pixel (see Walk::paintRepeats).
constexpr std::int64_t kRepeatMaxPeriod = 16;
constexpr std::int64_t kRepeatMinMoves = 256;
// Every blend of one colour moves a channel monotonically toward that colour,
// so a repeated round settles within 255 rounds; past that, paint on.
constexpr int kRepeatMaxProbes = 300;
// Walks shorter than this are painted in one band: the threads would cost more.
constexpr std::int64_t kBandMinMoves = 1024;
// How far beyond its end points a segment can tint a pixel, in points: half
// the widest pen plus the antialiased fringe, generously.
constexpr double kSegmentReach = 3.0;

// One walk over movements onto one painter: the stitch walk of the drawing.
// Given the image behind the painter, it paints only what can reach the
// image's band of rows [top, end) (the painter is clipped to them) and skips
// the rounds of a repeating stretch that no longer change a pixel.
class Walk {
public:
    Walk(const StitchDrawing& drawing, QPainter& painter, const StitchFit& fit, const std::atomic<bool>* stop,
         const StitchStyle& style = {})
        : drawing_(drawing), painter_(painter), fit_(fit), stop_(stop), moves_(drawing.design.moves.data()),
          style_(style), pens_(drawingPens(style)),
          batchLines_(style.runsAsPaths ? kPathBatchLines : kBatchLines) {
        batch_.reserve(batchLines_);
    }

    // Paints only what can reach `area` (device pixels) of `image`.
    void setBand(QImage* image, QRect area) {
        image_ = image;
        area_ = area;
        const double ratio = image->devicePixelRatio();
        reach_ = QRectF(area.left() / ratio - kSegmentReach, area.top() / ratio - kSegmentReach,
                        area.width() / ratio + 2 * kSegmentReach, area.height() / ratio + 2 * kSegmentReach);
    }

    // Paints movements [from, to) with the needle at `needle`; false when stopped.
    bool run(std::int64_t from, std::int64_t to, QPointF needle) {
        painter_.save();
        painter_.setRenderHint(QPainter::Antialiasing, true);
        painter_.setBrush(Qt::NoBrush);
        QPointF prev = needle;
        std::int64_t i = from;
        while (i < to && !stopped()) {
            std::int64_t period = 0;
            std::int64_t runEnd = i;
            if (image_ != nullptr && speedMechanisms().repeats) {
                findRepeat(i, to, period, runEnd);
            }
            if (period == 0) {
                // Plain walk up to where a repeat could next be looked for.
                const std::int64_t next = std::min(to, i + kStopCheckMoves);
                paintRange(i, next, prev);
                i = next;
            } else {
                paintRepeats(i, runEnd, period, prev);
                i = runEnd;
            }
        }
        if (stopped()) {
            batch_.clear();  // a stopped picture is thrown away: paint no more of it
        } else {
            flush();
        }
        painter_.restore();
        return !stopped();
    }

private:
    bool stopped() const { return stop_ != nullptr && stop_->load(std::memory_order_relaxed); }

    // A run [i, runEnd) in which every movement equals the one `period` before it.
    void findRepeat(std::int64_t i, std::int64_t to, std::int64_t& period, std::int64_t& runEnd) const {
        for (std::int64_t p = 1; p <= kRepeatMaxPeriod && p <= i; ++p) {
            if (!sameStep(moves_[i], moves_[i - p])) {
                continue;
            }
            std::int64_t j = i + 1;
            while (j < to && sameStep(moves_[j], moves_[j - p])) {
                ++j;
            }
            if (j - i >= kRepeatMinMoves && j - i >= 4 * p) {
                period = p;
                runEnd = j;
                return;
            }
        }
    }

    void flush() {
        if (!batch_.empty()) {
            painter_.setPen(pens_.stitch[batchEntry_]);
            if (style_.runsAsPaths) {
                strokeRuns(painter_, batch_, style_);
            } else {
                painter_.drawLines(batch_.data(), static_cast<int>(batch_.size()));
            }
            batch_.clear();
        }
    }

    bool reachesBand(QPointF a, QPointF b) const {
        return image_ == nullptr ||
               (std::max(a.y(), b.y()) >= reach_.top() && std::min(a.y(), b.y()) <= reach_.bottom() &&
                std::max(a.x(), b.x()) >= reach_.left() && std::min(a.x(), b.x()) <= reach_.right());
    }

    // The plain walk over [from, to): the drawing's rule for each movement.
    void paintRange(std::int64_t from, std::int64_t to, QPointF& prev) {
        const std::int64_t band = drawing_.band;
        for (std::int64_t i = from; i < to; ++i) {
            const Movement& m = moves_[i];
            const QPointF point = fit_.map(m.x, m.y);
            if (band >= 0 && m.color != band) {
                // another pass: nothing painted, but the needle still moved
            } else if (m.alert()) {
                if (reachesBand(prev, point)) {
                    flush();
                    // One line per call: a call's lines would share one dash pattern.
                    painter_.setPen(pens_.alert);
                    painter_.drawLine(QLineF(prev, point));
                }
            } else if (!m.jump) {
                if (reachesBand(prev, point)) {
                    // Pass indices are never negative in a read design; stay in the palette anyway.
                    const auto entry = static_cast<std::size_t>((m.color % 5 + 5) % 5);
                    if (entry != batchEntry_) {
                        flush();
                        batchEntry_ = entry;
                    }
                    batch_.emplace_back(prev, point);
                    if (batch_.size() == batchLines_) {
                        flush();
                    }
                }
            }
            // short jumps are not painted
            prev = point;
        }
    }

    // The device pixels a round of movements [from, to) can touch, within the band.
    QRect roundReach(std::int64_t from, std::int64_t to, QPointF prev) const {
        double minX = prev.x(), maxX = prev.x(), minY = prev.y(), maxY = prev.y();
        for (std::int64_t i = from; i < to; ++i) {
            const QPointF point = fit_.map(moves_[i].x, moves_[i].y);
            minX = std::min(minX, point.x());
            maxX = std::max(maxX, point.x());
            minY = std::min(minY, point.y());
            maxY = std::max(maxY, point.y());
        }
        const double ratio = image_->devicePixelRatio();
        const QRectF device(QPointF((minX - kSegmentReach) * ratio, (minY - kSegmentReach) * ratio),
                            QPointF((maxX + kSegmentReach) * ratio, (maxY + kSegmentReach) * ratio));
        return device.toAlignedRect().intersected(area_);
    }

    // A run [from, runEnd) in which each movement equals the one `period`
    // before it. From from + 1 on, each round of `period` movements paints
    // the very segments of the round before, so its blends are the same
    // function of the pixels. Once a round leaves the pixels as they were,
    // every further round does too, and all whole rounds left are skipped.
    void paintRepeats(std::int64_t from, std::int64_t runEnd, std::int64_t period, QPointF& prev) {
        paintRange(from, from + 1, prev);
        std::int64_t round = from + 1;
        const QRect reach = roundReach(round, std::min(runEnd, round + period), prev);
        std::vector<uchar> before;
        const auto rowBytes = static_cast<std::size_t>(reach.width()) * 4;
        for (int probe = 0; probe < kRepeatMaxProbes && round + period <= runEnd && !stopped(); ++probe) {
            flush();
            before.resize(rowBytes * static_cast<std::size_t>(reach.height()));
            for (int y = 0; y < reach.height(); ++y) {
                std::memcpy(before.data() + rowBytes * static_cast<std::size_t>(y),
                            image_->constScanLine(reach.top() + y) + reach.left() * 4, rowBytes);
            }
            paintRange(round, round + period, prev);
            flush();
            round += period;
            bool same = true;
            for (int y = 0; y < reach.height() && same; ++y) {
                same = std::memcmp(before.data() + rowBytes * static_cast<std::size_t>(y),
                                   image_->constScanLine(reach.top() + y) + reach.left() * 4, rowBytes) == 0;
            }
            if (same) {
                round += (runEnd - round) / period * period;
                prev = fit_.map(moves_[round - 1].x, moves_[round - 1].y);
                break;
            }
        }
        // The rest, a part round or rounds past the probes, plainly.
        for (std::int64_t i = round; i < runEnd && !stopped(); i += kStopCheckMoves) {
            paintRange(i, std::min(runEnd, i + kStopCheckMoves), prev);
        }
    }

    const StitchDrawing& drawing_;
    QPainter& painter_;
    const StitchFit& fit_;
    const std::atomic<bool>* stop_;
    const Movement* moves_;
    StitchStyle style_;
    DrawingPens pens_;
    std::size_t batchLines_;
    std::vector<QLineF> batch_;
    std::size_t batchEntry_ = 0;
    QImage* image_ = nullptr;
    QRect area_;
    QRectF reach_;
};

// The work of painting one segment, counted in pixels of line: a fixed part,
// as much as this many pixels, plus its length.
constexpr double kSegmentBaseCost = 40.0;
// Bands narrower than this are not worth a thread.
constexpr int kBandMinPixels = 32;
// Segments looked at to place the band edges, at most.
constexpr std::int64_t kSplitSamples = 2048;

// Areas of `image` (device pixels) for `count` threads to paint movements
// [from, to) side by side: rows or columns, whichever gives the busiest band
// the least work. A segment's work is estimated from its length and counted
// in every band it can reach; edges are placed at quantiles of that work.
std::vector<QRect> splitIntoBands(const StitchDrawing& drawing, const StitchFit& fit, std::int64_t from,
                                  std::int64_t to, QPointF needle, const QImage& image, int count) {
    struct Piece {
        std::array<double, 2> low;  // x, y
        std::array<double, 2> high;
        double cost;
    };
    const double ratio = image.devicePixelRatio();
    const double reach = kSegmentReach * ratio;
    const Movement* moves = drawing.design.moves.data();
    const std::int64_t stride = std::max<std::int64_t>((to - from) / kSplitSamples, 1);
    std::vector<Piece> pieces;
    pieces.reserve(static_cast<std::size_t>((to - from) / stride + 1));
    for (std::int64_t i = from; i < to; i += stride) {
        const Movement& m = moves[i];
        if ((drawing.band >= 0 && m.color != drawing.band) || (m.jump && !m.alert())) {
            continue;  // paints nothing
        }
        const QPointF a = (i == from ? needle : fit.map(moves[i - 1].x, moves[i - 1].y)) * ratio;
        const QPointF b = fit.map(m.x, m.y) * ratio;
        pieces.push_back({{std::min(a.x(), b.x()) - reach, std::min(a.y(), b.y()) - reach},
                          {std::max(a.x(), b.x()) + reach, std::max(a.y(), b.y()) + reach},
                          kSegmentBaseCost + std::abs(b.x() - a.x()) + std::abs(b.y() - a.y())});
    }

    std::vector<QRect> best{image.rect()};
    double bestWorst = std::numeric_limits<double>::infinity();
    for (const int axis : {0, 1}) {
        const int extent = axis == 0 ? image.width() : image.height();
        if (extent < count * kBandMinPixels || pieces.empty()) {
            continue;
        }
        // The work by the line (row or column) its segment's middle is in.
        std::vector<double> work(static_cast<std::size_t>(extent), 0.0);
        double total = 0;
        for (const Piece& piece : pieces) {
            const int line = std::clamp(static_cast<int>((piece.low[axis] + piece.high[axis]) / 2), 0, extent - 1);
            work[static_cast<std::size_t>(line)] += piece.cost;
            total += piece.cost;
        }
        std::vector<int> edges{0};
        double sum = 0;
        int line = 0;
        for (int k = 1; k < count; ++k) {
            while (line < extent && sum + work[static_cast<std::size_t>(line)] < total * k / count) {
                sum += work[static_cast<std::size_t>(line++)];
            }
            edges.push_back(std::clamp(line, edges.back() + kBandMinPixels, extent - (count - k) * kBandMinPixels));
        }
        edges.push_back(extent);
        // The busiest band's work, each segment counted in every band it reaches.
        double worst = 0;
        for (int k = 0; k < count; ++k) {
            double bandWork = 0;
            for (const Piece& piece : pieces) {
                if (piece.high[axis] >= edges[static_cast<std::size_t>(k)] &&
                    piece.low[axis] < edges[static_cast<std::size_t>(k) + 1]) {
                    bandWork += piece.cost;
                }
            }
            worst = std::max(worst, bandWork);
        }
        if (worst < bestWorst) {
            bestWorst = worst;
            best.clear();
            for (std::size_t k = 0; k + 1 < edges.size(); ++k) {
                best.push_back(axis == 0 ? QRect(edges[k], 0, edges[k + 1] - edges[k], image.height())
                                         : QRect(0, edges[k], image.width(), edges[k + 1] - edges[k]));
            }
        }
    }
    return best;
}

}  // namespace

QPointF StitchDrawing::paintMovements(QPainter& painter, const StitchFit& fit, std::int64_t from, std::int64_t to,
                                      QPointF needle, const StitchStyle& style) const {
    Walk(*this, painter, fit, nullptr, style).run(from, to, needle);
    return to > from ? needleAfter(design, fit, to) : needle;
}

bool StitchDrawing::renderMovements(QImage& image, const StitchFit& fit, std::int64_t from, std::int64_t to,
                                    QPointF needle, const std::atomic<bool>* stop) const {
    if (from >= to || image.isNull()) {
        return stop == nullptr || !stop->load();
    }
    // The canvas is split into bands, one per thread: bands of rows or of
    // columns, whichever shares out the work better. Each band is painted on
    // a whole canvas of its own, not through a clip: the raster engine cuts a
    // line that leaves the clip, which shifts its antialiasing by a level here
    // and there along the line. Every segment that can reach a band is painted
    // there, in order and whole, exactly as on the shared canvas, so the
    // band's pixels end up the same; then they are copied back. Band 0 paints
    // on the image itself.
    const int threads = std::min(QThreadPool::globalInstance()->maxThreadCount(), 4);
    const std::vector<QRect> areas = to - from >= kBandMinMoves && threads > 1 && speedMechanisms().strips
                                         ? splitIntoBands(*this, fit, from, to, needle, image, threads)
                                         : std::vector<QRect>{image.rect()};

    struct Band {
        QImage* canvas;
        QRect area;
        bool done = false;
    };
    // A band's own canvas needs the picture only in the band's area: a
    // segment reads and writes only the pixels it tints, and only the band's
    // area is kept. The canvases are kept per thread for the next walk, so no
    // fresh memory is touched each time.
    thread_local std::vector<QImage> ownCanvases;
    ownCanvases.resize(std::max(ownCanvases.size(), areas.size() - 1));
    const auto copyArea = [](const QImage& from, QImage& into, QRect area) {
        const auto bytes = static_cast<std::size_t>(area.width()) * 4;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            std::memcpy(into.scanLine(y) + area.left() * 4, from.constScanLine(y) + area.left() * 4, bytes);
        }
    };
    std::vector<Band> bands;
    for (std::size_t k = 0; k < areas.size(); ++k) {
        QImage* canvas = &image;
        if (k > 0) {
            QImage& own = ownCanvases[k - 1];
            if (own.size() != image.size() || own.format() != image.format() ||
                own.bytesPerLine() != image.bytesPerLine()) {
                own = QImage(image.size(), image.format());
            }
            own.setDevicePixelRatio(image.devicePixelRatio());
            copyArea(image, own, areas[k]);
            canvas = &own;
        }
        bands.push_back({canvas, areas[k]});
    }
    const auto paintBand = [&](Band& band) {
        QPainter painter(band.canvas);
        Walk walk(*this, painter, fit, stop);
        walk.setBand(band.canvas, band.area);
        band.done = walk.run(from, to, needle);
    };
    if (bands.size() == 1) {
        paintBand(bands.front());
    } else {
        QtConcurrent::blockingMap(bands, paintBand);
    }
    if (!std::all_of(bands.begin(), bands.end(), [](const Band& band) { return band.done; })) {
        return false;
    }
    for (std::size_t k = 1; k < bands.size(); ++k) {
        copyArea(*bands[k].canvas, image, bands[k].area);
    }
    return true;
}

QImage StitchDrawing::render(QSize size, double devicePixelRatio, const std::atomic<bool>* stop) const {
    QImage image((QSizeF(size) * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        return image;
    }
    image.setDevicePixelRatio(devicePixelRatio);
    {
        QPainter painter(&image);
        paintGround(painter, QSizeF(size));
    }
    const std::int64_t shown = shownMovements(static_cast<std::int64_t>(design.moves.size()), progress);
    if (shown == 0) {
        return image;
    }
    const StitchFit fit = fitDesign(designBounds(design), QSizeF(size));
    if (!renderMovements(image, fit, 0, shown, fit.map(0, 0), stop)) {
        return {};
    }
    return image;
}

QPointF needleAfter(const Design& design, const StitchFit& fit, std::int64_t shown) {
    if (shown <= 0) {
        return fit.map(0, 0);
    }
    const Movement& m = design.moves[static_cast<std::size_t>(shown - 1)];
    return fit.map(m.x, m.y);
}

}  // namespace loomvane
