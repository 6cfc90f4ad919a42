#include "preview/stitch_canvas.h"

#include <QPainter>
#include <QPainterPath>

namespace loomvane {

StitchCanvas::StitchCanvas(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QString::fromUtf8(kStitchPreviewAccessibleName));
    setMinimumSize(290, 255);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The picture covers the widget except the rounded corners, which show the parent.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void StitchCanvas::setDrawing(const Design* design, std::int64_t band, double progress) {
    // Compare identities, not addresses: a new queue may put another design
    // where the old one was.
    const std::optional<DesignId> id = design != nullptr ? std::optional(design->id()) : std::nullopt;
    if (design == design_ && id == designId_ && band == band_ && progress == progress_) {
        return;
    }
    design_ = design;
    designId_ = id;
    band_ = band;
    progress_ = progress;
    update();
}

const QImage& StitchCanvas::picture() {
    const StitchDrawing drawing{design_ != nullptr ? *design_ : empty_, band_, progress_};
    return picture_.update(drawing, size(), devicePixelRatioF());
}

void StitchCanvas::paintEvent(QPaintEvent*) {
    const QImage& image = picture();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath corners;
    corners.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.setClipPath(corners);
    painter.drawImage(QPointF(0, 0), image);
}

}  // namespace loomvane
