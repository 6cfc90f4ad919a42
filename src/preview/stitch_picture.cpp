#include "preview/stitch_picture.h"

#include <QPainter>

namespace loomvane {

const QImage& StitchPicture::update(const StitchDrawing& drawing, QSize size, double devicePixelRatio) {
    const QSize pixels = (QSizeF(size) * devicePixelRatio).toSize();
    if (pixels.isEmpty()) {
        // A canvas not laid out yet: nothing to paint on.
        image_ = QImage();
        design_.reset();
        return image_;
    }
    const auto count = static_cast<std::int64_t>(drawing.design.moves.size());
    const std::int64_t shown = shownMovements(count, drawing.progress);

    const bool samePicture = !image_.isNull() && image_.size() == pixels &&
                             image_.devicePixelRatio() == devicePixelRatio && design_ == drawing.design.id() &&
                             moveCount_ == count && band_ == drawing.band && shown >= shown_;
    if (samePicture && shown == shown_) {
        return image_;
    }

    if (!samePicture) {
        if (image_.size() != pixels) {
            image_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        }
        image_.setDevicePixelRatio(devicePixelRatio);
        QPainter painter(&image_);
        StitchDrawing::paintGround(painter, QSizeF(size));

        design_ = drawing.design.id();
        moveCount_ = count;
        band_ = drawing.band;
        fit_ = fitDesign(designBounds(drawing.design), QSizeF(size));
        shown_ = 0;
        needle_ = fit_.map(0, 0);
    }

    if (shown > shown_) {
        QPainter painter(&image_);
        needle_ = drawing.paintMovements(painter, fit_, shown_, shown, needle_);
        shown_ = shown;
    }
    return image_;
}

}  // namespace loomvane
