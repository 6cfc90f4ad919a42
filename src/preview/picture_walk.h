// The drawing's walk onto a kept picture on a worker thread: the same pixels
// as StitchDrawing::paintMovements, stoppable, and quicker where the path
// repeats itself.
#pragma once

#include <QImage>
#include <QPointF>

#include <atomic>
#include <cstdint>

#include "drawing/stitch_drawing.h"

namespace loomvane {

// Paints movements [from, to) of `drawing` onto `image` (ARGB32 premultiplied,
// its device pixel ratio set, no painter open on it), the needle at `needle`.
// `stop`, when given, is looked at every 16 movements: once raised, the walk
// ends early and returns false, the image part-painted. With `skipRepeats`, a
// stretch of path that repeats itself is painted only until one more round of
// it changes no pixel.
bool walkOnto(QImage& image, const StitchDrawing& drawing, const StitchFit& fit, std::int64_t from,
              std::int64_t to, QPointF needle, const std::atomic<bool>* stop, bool skipRepeats = true);

}  // namespace loomvane
