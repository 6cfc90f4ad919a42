// Painting one design's stitch path: dark background, a faint 20-point grid,
// the design fitted and centred, stitches as solid lines in their pass colour
// and long jumps as dashed pink lines. Works on any paint device: the preview
// pane paints it onto images, the work order onto its PDF pages (stitches
// only, on white paper, at true size).
#pragma once

#include <QColor>
#include <QPointF>
#include <QSize>
#include <QSizeF>

#include <array>
#include <atomic>
#include <cstdint>

#include "design/design.h"

class QImage;
class QPainter;

namespace loomvane {

// The five pass colours; a pass index selects entry (index mod 5). Entry 3 is
// the pink that long jumps are drawn in.
const std::array<QColor, 5>& palette();

// The fixed colours of the drawing around the stitches.
QColor previewBackground();
QColor previewGridLine();
QColor longJumpPink();

// Switches of the renderer's speed mechanisms, all on in the program; a
// benchmark turns each off in turn to measure what it brings.
struct SpeedMechanisms {
    bool strips = true;       // a large walk split over worker threads
    bool repeats = true;      // repeating stretches skipped once they change no pixel
    bool groundCache = true;  // the ground copied from a kept image
    bool checkpoints = true;  // kept pictures for backward moves (StitchPicture)
};
SpeedMechanisms& speedMechanisms();

// What a screen reader announces for the drawing.
inline constexpr const char* kStitchPreviewAccessibleName =
    "Stitch path preview. Dashed pink lines indicate jumps over 3.5 millimeters.";

// The box around all movements, the design origin always included.
struct DesignBounds {
    std::int64_t minX = 0, maxX = 0, minY = 0, maxY = 0;
};
DesignBounds designBounds(const Design& design);

// How design units (0.1 mm) map onto a canvas: the box keeps its aspect, fills
// the tighter axis less 22 points each side, and is centred.
struct StitchFit {
    double scale;
    std::int64_t centreX;   // centre of the box, halved toward zero
    std::int64_t centreY;
    double canvasCentreX;   // W / 2
    double canvasCentreY;   // H / 2

    QPointF map(std::int64_t x, std::int64_t y) const {
        return {static_cast<double>(x - centreX) * scale + canvasCentreX,
                static_cast<double>(y - centreY) * scale + canvasCentreY};
    }
};
StitchFit fitDesign(const DesignBounds& bounds, QSizeF canvas);
// The box centred on `centre` at a chosen `scale` (canvas units per 0.1 mm).
StitchFit placeDesign(const DesignBounds& bounds, double scale, QPointF centre);

// Movements painted of `count` at `progress`: count × progress truncated, at most count.
std::int64_t shownMovements(std::int64_t count, double progress);

// How the strokes are drawn. The defaults are the pane's. A printed page
// scales the pens to its paper and strokes each run of stitches of a pass as
// one path, leaving out points closer together than a printer can show: the
// same picture at print size in a fraction of the bytes.
struct StitchStyle {
    double penScale = 1.0;     // multiplies every pen width and, with it, the dashes
    bool runsAsPaths = false;  // one round-joined path per run instead of lone segments
    double minStep = 0.0;      // with runsAsPaths: shortest step kept inside a run, canvas units
    double grid = 0.0;         // with runsAsPaths and > 0: points snap to multiples of it, canvas units
};

// One painting of a design. `band` < 0 paints all passes, k >= 0 only pass k;
// `progress` (0 to 1) is the share of movements painted, from the first.
struct StitchDrawing {
    const Design& design;
    std::int64_t band;
    double progress;

    // Paints the whole picture onto a canvas of `size` points.
    void paint(QPainter& painter, QSizeF size) const;

    // The pieces of paint(), for a host that keeps what is already painted:
    // background and grid; then the walk over movements [from, to), starting
    // with the needle at `needle` (canvas point), returning where it ends.
    // paintMovements() alone, with any fit and style, is the picture on paper.
    static void paintGround(QPainter& painter, QSizeF size);
    QPointF paintMovements(QPainter& painter, const StitchFit& fit, std::int64_t from, std::int64_t to,
                           QPointF needle, const StitchStyle& style = {}) const;

    // The walk of paintMovements() onto an image (ARGB32 premultiplied, its
    // device pixel ratio set, no painter open on it), giving the very same
    // pixels faster: a large walk is split into bands of rows or of columns
    // painted side by side on worker threads, and a stretch of path that
    // repeats itself is painted only until one more round of it changes no
    // pixel. `stop`, when given, is looked at every 16 movements: once
    // raised, the walk ends early and returns false, the image part-painted.
    bool renderMovements(QImage& image, const StitchFit& fit, std::int64_t from, std::int64_t to, QPointF needle,
                         const std::atomic<bool>* stop = nullptr) const;

    // The whole picture as a new image of `size` points at `devicePixelRatio`,
    // through renderMovements(); a null image when `stop` was raised.
    QImage render(QSize size, double devicePixelRatio, const std::atomic<bool>* stop = nullptr) const;
};

// Where the needle stands after the first `shown` movements, on the canvas.
QPointF needleAfter(const Design& design, const StitchFit& fit, std::int64_t shown);

}  // namespace loomvane
