#include "drawing/stitch_drawing.h"

#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_set>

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
    const StitchFit fit = fitDesign(pictureBounds(design.bounds(), overlay.hoop), size);
    if (overlay.hoop.has_value()) {
        paintHoopOutline(painter, fit, *overlay.hoop);
    }
    const std::int64_t shown = shownMovements(static_cast<std::int64_t>(design.moves.size()), progress);
    if (shown == 0) {
        return;
    }
    paintMovements(painter, fit, 0, shown, fit.map(0, 0));
    if (overlay.stitchMarks) {
        paintStitchMarks(painter, design, fit, markedStitches(design, band), shown);
    }
}

void StitchDrawing::paintGround(QPainter& painter, QSizeF size) {
    QPaintDevice* device = painter.device();
    if (device != nullptr && device->devType() == QInternal::Image) {
        const auto* image = static_cast<const QImage*>(device);
        if (QSizeF(image->size()) != size * image->devicePixelRatio()) {
            // A fractional canvas: the ground leaves its last row and column
            // part-covered, and they must not pick up what the image held.
            painter.save();
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.fillRect(QRectF(QPointF(0, 0), QSizeF(image->size()) / image->devicePixelRatio()), Qt::transparent);
            painter.restore();
        }
    }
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

QPointF StitchDrawing::paintMovements(QPainter& painter, const StitchFit& fit, std::int64_t from, std::int64_t to,
                                      QPointF needle, const StitchStyle& style) const {
    return StitchStrokes(*this, painter, fit, style).add(from, to, needle);
}

QPointF needleAfter(const Design& design, const StitchFit& fit, std::int64_t shown) {
    if (shown <= 0) {
        return fit.map(0, 0);
    }
    const Movement& m = design.moves[static_cast<std::size_t>(shown - 1)];
    return fit.map(m.x, m.y);
}

namespace {

// Stitches handed to the painter in one call. The raster engine strokes and
// blends each line of a call by itself, so the size changes nothing drawn; a
// small one keeps a stop quick when every stitch crosses the canvas.
constexpr std::size_t kBatchLines = 64;
// Runs stroked as paths are cut at batch ends; on paper a longer batch keeps
// a run in one path.
constexpr std::size_t kPathBatchLines = 1024;
// The pen of a long jump, after the five stitch pens.
constexpr std::size_t kAlertPen = 5;

}  // namespace

// The segments stroked so far, each kept as the index of the movement that
// ends it and its pen; two are the same when their end points are, either
// way round, and their pens are.
class StitchStrokes::Covered {
public:
    explicit Covered(const Design& design) : segments_(64, Hash{&design}, Same{&design}) {}

    // True when the segment was stroked before; otherwise it is now.
    bool seen(std::int64_t index, std::size_t pen) {
        return !segments_.insert(static_cast<std::uint64_t>(index) << 3 | pen).second;
    }

private:
    struct Ends {
        std::int64_t x1, y1, x2, y2;  // the lesser end point first
        std::uint64_t pen;
        bool operator==(const Ends&) const = default;
    };
    static Ends ends(const Design& design, std::uint64_t key) {
        const std::size_t index = key >> 3;
        const Movement& end = design.moves[index];
        std::int64_t x1 = 0, y1 = 0;  // the first segment starts at the origin
        if (index > 0) {
            x1 = design.moves[index - 1].x;
            y1 = design.moves[index - 1].y;
        }
        if (std::pair(end.x, end.y) < std::pair(x1, y1)) {
            return {end.x, end.y, x1, y1, key & 7};
        }
        return {x1, y1, end.x, end.y, key & 7};
    }
    struct Hash {
        const Design* design;
        std::size_t operator()(std::uint64_t key) const {
            const Ends e = ends(*design, key);
            std::size_t h = std::hash<std::int64_t>{}(e.x1);
            for (const std::int64_t v : {e.y1, e.x2, e.y2, static_cast<std::int64_t>(e.pen)}) {
                h = h * 0x9E3779B97F4A7C15ull + std::hash<std::int64_t>{}(v);
            }
            return h;
        }
    };
    struct Same {
        const Design* design;
        bool operator()(std::uint64_t a, std::uint64_t b) const { return ends(*design, a) == ends(*design, b); }
    };
    std::unordered_set<std::uint64_t, Hash, Same> segments_;
};

StitchStrokes::StitchStrokes(const StitchDrawing& drawing, QPainter& painter, const StitchFit& fit,
                             const StitchStyle& style)
    : drawing_(drawing), painter_(painter), fit_(fit), style_(style), alertPen_(longJumpPen(style.penScale)),
      batchLimit_(style.runsAsPaths ? kPathBatchLines : kBatchLines) {
    for (std::size_t i = 0; i < stitchPens_.size(); ++i) {
        stitchPens_[i] = strokePen(palette()[i], kStitchWidth * style.penScale);
        if (style.runsAsPaths) {
            stitchPens_[i].setJoinStyle(Qt::RoundJoin);  // a zigzag must not grow miter spikes
        }
    }
    if (style.coveredOnce) {
        covered_ = std::make_unique<Covered>(drawing.design);
    }
    batch_.reserve(batchLimit_);
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing, true);
    painter_.setBrush(Qt::NoBrush);
}

StitchStrokes::~StitchStrokes() {
    flush();
    painter_.restore();
}

bool StitchStrokes::coveredBefore(std::int64_t index, std::size_t pen) {
    return covered_ != nullptr && covered_->seen(index, pen);
}

QPointF StitchStrokes::add(std::int64_t from, std::int64_t to, QPointF needle) {
    const std::int64_t band = drawing_.band;
    const Movement* moves = drawing_.design.moves.data();
    QPointF prev = needle;
    for (std::int64_t i = from; i < to; ++i) {
        const Movement& m = moves[i];
        const QPointF point = fit_.map(m.x, m.y);
        if (band >= 0 && m.color != band) {
            // another pass: nothing painted, but the needle still moved
        } else if (m.alert()) {
            if (!coveredBefore(i, kAlertPen)) {
                flush();
                // One line per call: a call's lines would share one dash pattern.
                painter_.setPen(alertPen_);
                painter_.drawLine(QLineF(prev, point));
            }
        } else if (!m.jump) {
            // Pass indices are never negative in a read design; stay in the palette anyway.
            const auto entry = static_cast<std::size_t>((m.color % 5 + 5) % 5);
            if (!coveredBefore(i, entry)) {
                if (entry != batchEntry_) {
                    flush();
                    batchEntry_ = entry;
                }
                batch_.emplace_back(prev, point);
                if (batch_.size() == batchLimit_) {
                    flush();
                }
            }
        }
        // short jumps are not painted
        prev = point;
    }
    return prev;
}

void StitchStrokes::flush() {
    if (batch_.empty()) {
        return;
    }
    painter_.setPen(stitchPens_[batchEntry_]);
    if (style_.runsAsPaths) {
        strokeRuns(painter_, batch_, style_);
    } else {
        painter_.drawLines(batch_.data(), static_cast<int>(batch_.size()));
    }
    batch_.clear();
}

void StitchStrokes::discard() { batch_.clear(); }

}  // namespace loomvane
