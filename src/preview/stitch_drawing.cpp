#include "preview/stitch_drawing.h"

#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>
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
const QImage* keptGround(QPainter& painter, QSizeF size) {
    QPaintDevice* device = painter.device();
    if (device == nullptr || device->devType() != QInternal::Image) {
        return nullptr;
    }
    const auto* image = static_cast<const QImage*>(device);
    if (image->format() != QImage::Format_ARGB32_Premultiplied) {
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
        painter.drawImage(QPointF(0, 0), *ground);
    } else {
        strokeGround(painter, size);
    }
}

QPointF StitchDrawing::paintMovements(QPainter& painter, const StitchFit& fit, std::int64_t from, std::int64_t to,
                                      QPointF needle, const StitchStyle& style) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);

    std::array<QPen, 5> stitchPens;
    for (std::size_t i = 0; i < stitchPens.size(); ++i) {
        stitchPens[i] = strokePen(palette()[i], kStitchWidth * style.penScale);
        if (style.runsAsPaths) {
            stitchPens[i].setJoinStyle(Qt::RoundJoin);  // a zigzag must not grow miter spikes
        }
    }
    const QPen alertPen = longJumpPen(style.penScale);

    // Consecutive stitches of one colour go to the painter in one call. The
    // raster engine still rasterises and blends every line by itself, so the
    // picture is the same as stroking each segment alone; long jumps are drawn
    // one by one because a batch would carry the dash pattern across lines.
    constexpr std::size_t kBatchLines = 1024;
    std::vector<QLineF> batch;
    batch.reserve(kBatchLines);
    std::size_t batchEntry = 0;
    auto flush = [&] {
        if (!batch.empty()) {
            painter.setPen(stitchPens[batchEntry]);
            if (style.runsAsPaths) {
                strokeRuns(painter, batch, style);
            } else {
                painter.drawLines(batch.data(), static_cast<int>(batch.size()));
            }
            batch.clear();
        }
    };

    QPointF prev = needle;
    const Movement* moves = design.moves.data();
    for (std::int64_t i = from; i < to; ++i) {
        const Movement& m = moves[i];
        const QPointF point = fit.map(m.x, m.y);
        if (band >= 0 && m.color != band) {
            // another pass: nothing painted, but the needle still moved
        } else if (m.alert()) {
            flush();
            painter.setPen(alertPen);
            painter.drawLine(QLineF(prev, point));
        } else if (!m.jump) {
            // Pass indices are never negative in a read design; stay in the palette anyway.
            const auto entry = static_cast<std::size_t>((m.color % 5 + 5) % 5);
            if (entry != batchEntry) {
                flush();
                batchEntry = entry;
            }
            batch.emplace_back(prev, point);
            if (batch.size() == kBatchLines) {
                flush();
            }
        }
        // short jumps are not painted
        prev = point;
    }
    flush();
    painter.restore();
    return prev;
}

}  // namespace loomvane
