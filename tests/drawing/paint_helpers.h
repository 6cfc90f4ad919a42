// Small helpers for pixel tests of the stitch drawing.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <cstdint>
#include <vector>

#include "design/design.h"
#include "drawing/stitch_drawing.h"

namespace loomvane::testing {

inline QImage blankCanvas(QSize size, double devicePixelRatio = 1.0) {
    QImage image((QSizeF(size) * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    return image;
}

inline QImage paintDrawing(const Design& design, std::int64_t band, double progress, QSize size = {290, 255},
                           double devicePixelRatio = 1.0, const StitchOverlay& overlay = {}) {
    QImage image = blankCanvas(size, devicePixelRatio);
    QPainter painter(&image);
    StitchDrawing{design, band, progress, overlay}.paint(painter, QSizeF(size));
    return image;
}

// The drawing as the rule states it, kept here as the yardstick for every
// faster path: background and grid, then each stitch and long jump stroked
// as a path of its own, one after another on one painter.
inline QImage referencePaint(const Design& design, std::int64_t band, double progress, QSize size = {290, 255},
                             double devicePixelRatio = 1.0) {
    QImage image = blankCanvas(size, devicePixelRatio);
    QPainter painter(&image);
    StitchDrawing::paintGround(painter, QSizeF(size));
    painter.setRenderHint(QPainter::Antialiasing, true);
    const std::int64_t shown = shownMovements(static_cast<std::int64_t>(design.moves.size()), progress);
    const StitchFit fit = fitDesign(design.bounds(), QSizeF(size));
    QPointF prev = fit.map(0, 0);
    for (std::int64_t i = 0; i < shown; ++i) {
        const Movement& m = design.moves[static_cast<std::size_t>(i)];
        const QPointF point = fit.map(m.x, m.y);
        if ((band < 0 || m.color == band) && (!m.jump || m.alert())) {
            QPen pen(m.alert() ? longJumpPink() : palette()[static_cast<std::size_t>(m.color % 5)],
                     m.alert() ? 1.6 : 1.35, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
            pen.setMiterLimit(10);
            if (m.alert()) {
                pen.setDashPattern({4 / 1.6, 4 / 1.6});
            }
            QPainterPath segment;
            segment.moveTo(prev);
            segment.lineTo(point);
            painter.strokePath(segment, pen);
        }
        prev = point;
    }
    return image;
}

// A stitch or jump whose distance is given, as a reader would have measured it.
inline Movement stitchAt(std::int64_t x, std::int64_t y, std::int64_t pass = 0) {
    return Movement{x, y, pass, false, 1.0};
}
inline Movement jumpAt(std::int64_t x, std::int64_t y, double distanceMM, std::int64_t pass = 0) {
    return Movement{x, y, pass, true, distanceMM};
}

// Pixels that differ between two pictures of the same size.
inline int differingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.format() != b.format()) {
        return -1;
    }
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            count += rowA[x] != rowB[x] ? 1 : 0;
        }
    }
    return count;
}

// True when the pixel is nearer to `ink` than to the background: the line is there.
inline bool inked(const QImage& image, int x, int y, const QColor& ink) {
    const QColor pixel = image.pixelColor(x, y);
    const QColor ground = previewBackground();
    auto distance = [&](const QColor& c) {
        return std::abs(pixel.red() - c.red()) + std::abs(pixel.green() - c.green()) +
               std::abs(pixel.blue() - c.blue());
    };
    return distance(ink) < distance(ground);
}

}  // namespace loomvane::testing
