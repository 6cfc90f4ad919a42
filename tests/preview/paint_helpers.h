// Small helpers for pixel tests of the stitch drawing.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <vector>

#include "design/design.h"
#include "preview/stitch_drawing.h"

namespace loomvane::testing {

inline QImage blankCanvas(QSize size, double devicePixelRatio = 1.0) {
    QImage image((QSizeF(size) * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    return image;
}

inline QImage paintDrawing(const Design& design, std::int64_t band, double progress, QSize size = {290, 255},
                           double devicePixelRatio = 1.0) {
    QImage image = blankCanvas(size, devicePixelRatio);
    QPainter painter(&image);
    StitchDrawing{design, band, progress}.paint(painter, QSizeF(size));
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
