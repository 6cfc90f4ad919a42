// What the preview draws with a design besides its stitches: the outline of
// the hoop it sews in, under the stitches, and marks on the stitches a
// machine does not sew well, over them. The marks are shapes with a dark rim,
// not colours alone, so they read in grey too: a ring at the end of a stitch
// shorter than 0.3 mm, a diamond at the end of one longer than 12.1 mm.
#pragma once

#include <QColor>

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "costing/hoop.h"
#include "design/design.h"

class QPainter;

namespace loomvane {

struct StitchFit;

// A hoop's sewing field around a design, in design units doubled (0.05 mm),
// so that a middle on a half tenth is exact: a rectangle or the circle inside it.
struct HoopOutline {
    bool round = false;
    std::int64_t left = 0, top = 0, right = 0, bottom = 0;  // 0.05 mm
    friend bool operator==(const HoopOutline&, const HoopOutline&) = default;
};

// The field of `hoop` centred on the middle of the design's needle positions,
// turned by 90° when `turned` (as the design is hooped when it fits only so).
HoopOutline hoopOutline(const DesignFigures& figures, const Hoop& hoop, bool turned);

// What is drawn besides the stitches.
struct StitchOverlay {
    std::optional<HoopOutline> hoop;  // the hoop's outline; none: no outline
    bool stitchMarks = false;         // the marks on short and long stitches
    friend bool operator==(const StitchOverlay&, const StitchOverlay&) = default;
};

// The box a picture fits to: the design's box (with its origin) and the
// hoop's outline, rounded outwards to whole tenths.
DesignBounds pictureBounds(const DesignBounds& design, const std::optional<HoopOutline>& hoop);

QColor hoopOutlineColour();
QColor stitchMarkColour();

// Strokes the hoop's outline at the picture's fit.
void paintHoopOutline(QPainter& painter, const StitchFit& fit, const HoopOutline& hoop);

// The movements that carry a mark, in order: stitches shorter than 0.3 mm or
// longer than 12.1 mm, of pass `band` (all passes when < 0).
std::vector<std::int64_t> markedStitches(const Design& design, std::int64_t band);

// Paints the marks of the movements of `marked` (as markedStitches gives
// them) that are among the first `shown`. A mark that would fall on one
// already painted, nearly on the same spot, is left out: a run of tiny stitches gets
// one ring, not thousands: at most one of a kind in any 3-point square of the
// canvas. Returns false, part-painted, once `stop` is raised.
bool paintStitchMarks(QPainter& painter, const Design& design, const StitchFit& fit,
                      std::span<const std::int64_t> marked, std::int64_t shown,
                      const std::atomic<bool>* stop = nullptr);

}  // namespace loomvane
