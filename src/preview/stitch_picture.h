// The picture of a StitchDrawing kept between repaints. During a replay only
// progress grows, so only the movements added since the last picture are
// painted onto it; everything else repaints it in full. The result is the same
// picture, pixel for pixel, as a full StitchDrawing::paint.
#pragma once

#include <QImage>
#include <QPointF>
#include <QSize>

#include <cstdint>
#include <optional>

#include "design/design.h"
#include "preview/stitch_drawing.h"

namespace loomvane {

class StitchPicture {
public:
    // Brings the picture up to `drawing` on a canvas of `size` points at
    // `devicePixelRatio`; returns the picture (device pixels, ratio set).
    const QImage& update(const StitchDrawing& drawing, QSize size, double devicePixelRatio);

    const QImage& image() const { return image_; }

private:
    QImage image_;
    std::optional<DesignId> design_;
    std::int64_t moveCount_ = 0;
    std::int64_t band_ = -1;
    StitchFit fit_{};
    std::int64_t shown_ = 0;   // movements already walked
    QPointF needle_;           // canvas point after the last walked movement
};

}  // namespace loomvane
