// The widget that hosts a StitchDrawing: clipped to a rounded rectangle and
// backed by a StitchPicture, so a replay step paints only the new movements.
#pragma once

#include <QWidget>

#include <cstdint>
#include <optional>

#include "design/design.h"
#include "preview/stitch_picture.h"

namespace loomvane {

class StitchCanvas : public QWidget {
    Q_OBJECT
public:
    static constexpr double kCornerRadius = 12.0;

    explicit StitchCanvas(QWidget* parent = nullptr);

    // What to paint; `design` is not owned and may be null (nothing but the
    // ground is painted then). Cheap: the picture is brought up to date when
    // the widget is next painted.
    void setDrawing(const Design* design, std::int64_t band, double progress);

    // The picture as it would be shown now, without the rounded clip.
    const QImage& picture();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Design* design_ = nullptr;
    std::optional<DesignId> designId_;
    std::int64_t band_ = -1;
    double progress_ = 1.0;
    StitchPicture picture_;
    Design empty_{std::string()};
};

}  // namespace loomvane
