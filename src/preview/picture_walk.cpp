#include "preview/picture_walk.h"

#include <QPainter>

#include <algorithm>
#include <cstring>
#include <vector>

namespace loomvane {
namespace {

// Movements between two looks at the stop flag; a canvas-wide dashed jump
// costs tens of microseconds, so this keeps a stop within a millisecond or so.
constexpr std::int64_t kStopCheckMoves = 16;
// A stretch of path repeating with a period of at most this many movements,
// for at least kRepeatMinMoves movements, is painted round by round until a
// round changes no pixel (see Walk::paintRepeats).
constexpr std::int64_t kRepeatMaxPeriod = 16;
constexpr std::int64_t kRepeatMinMoves = 256;
// Every blend of one colour moves a channel monotonically toward that colour,
// so a repeated round settles within 255 rounds; past that, paint on.
constexpr int kRepeatMaxProbes = 300;
// How far beyond its end points a segment can tint a pixel, in points: half
// the widest pen plus the antialiased fringe, generously.
constexpr double kSegmentReach = 3.0;

// Two movements that paint the same segment from the same point.
bool sameStep(const Movement& a, const Movement& b) {
    return a.x == b.x && a.y == b.y && a.color == b.color && a.jump == b.jump && a.alert() == b.alert();
}

class Walk {
public:
    Walk(QImage& image, const StitchDrawing& drawing, const StitchFit& fit, const std::atomic<bool>* stop)
        : image_(image), painter_(&image), strokes_(drawing, painter_, fit), fit_(fit), stop_(stop),
          moves_(drawing.design.moves.data()) {}

    bool run(std::int64_t from, std::int64_t to, QPointF needle, bool skipRepeats) {
        QPointF prev = needle;
        std::int64_t i = from;
        while (i < to && !stopped()) {
            std::int64_t period = 0;
            std::int64_t runEnd = i;
            if (skipRepeats) {
                findRepeat(i, to, period, runEnd);
            }
            if (period == 0) {
                // Plain walk up to where a repeat could next be looked for.
                const std::int64_t next = std::min(to, i + kStopCheckMoves);
                prev = strokes_.add(i, next, prev);
                i = next;
            } else {
                paintRepeats(i, runEnd, period, prev);
                i = runEnd;
            }
        }
        if (stopped()) {
            strokes_.discard();  // a stopped picture is thrown away: paint no more of it
            return false;
        }
        return true;
    }

private:
    bool stopped() const { return stop_ != nullptr && stop_->load(std::memory_order_relaxed); }

    // A run [i, runEnd) in which every movement equals the one `period` before it.
    void findRepeat(std::int64_t i, std::int64_t to, std::int64_t& period, std::int64_t& runEnd) const {
        for (std::int64_t p = 1; p <= kRepeatMaxPeriod && p <= i; ++p) {
            if (!sameStep(moves_[i], moves_[i - p])) {
                continue;
            }
            std::int64_t j = i + 1;
            while (j < to && sameStep(moves_[j], moves_[j - p])) {
                ++j;
            }
            if (j - i >= kRepeatMinMoves && j - i >= 4 * p) {
                period = p;
                runEnd = j;
                return;
            }
        }
    }

    // The device pixels a round of movements [from, to) can touch.
    QRect roundReach(std::int64_t from, std::int64_t to, QPointF prev) const {
        double minX = prev.x(), maxX = prev.x(), minY = prev.y(), maxY = prev.y();
        for (std::int64_t i = from; i < to; ++i) {
            const QPointF point = fit_.map(moves_[i].x, moves_[i].y);
            minX = std::min(minX, point.x());
            maxX = std::max(maxX, point.x());
            minY = std::min(minY, point.y());
            maxY = std::max(maxY, point.y());
        }
        const double ratio = image_.devicePixelRatio();
        const QRectF device(QPointF((minX - kSegmentReach) * ratio, (minY - kSegmentReach) * ratio),
                            QPointF((maxX + kSegmentReach) * ratio, (maxY + kSegmentReach) * ratio));
        return device.toAlignedRect().intersected(image_.rect());
    }

    // A run [from, runEnd) in which each movement equals the one `period`
    // before it. From from + 1 on, each round of `period` movements paints
    // the very segments of the round before, so its blends are the same
    // function of the pixels. Once a round leaves the pixels as they were,
    // every further round does too, and all whole rounds left are skipped.
    void paintRepeats(std::int64_t from, std::int64_t runEnd, std::int64_t period, QPointF& prev) {
        prev = strokes_.add(from, from + 1, prev);
        std::int64_t round = from + 1;
        const QRect reach = roundReach(round, std::min(runEnd, round + period), prev);
        std::vector<uchar> before;
        const auto rowBytes = static_cast<std::size_t>(reach.width()) * 4;
        for (int probe = 0; probe < kRepeatMaxProbes && round + period <= runEnd && !stopped(); ++probe) {
            strokes_.flush();
            before.resize(rowBytes * static_cast<std::size_t>(reach.height()));
            for (int y = 0; y < reach.height(); ++y) {
                std::memcpy(before.data() + rowBytes * static_cast<std::size_t>(y),
                            image_.constScanLine(reach.top() + y) + reach.left() * 4, rowBytes);
            }
            prev = strokes_.add(round, round + period, prev);
            strokes_.flush();
            round += period;
            bool same = true;
            for (int y = 0; y < reach.height() && same; ++y) {
                same = std::memcmp(before.data() + rowBytes * static_cast<std::size_t>(y),
                                   image_.constScanLine(reach.top() + y) + reach.left() * 4, rowBytes) == 0;
            }
            if (same) {
                round += (runEnd - round) / period * period;
                prev = fit_.map(moves_[round - 1].x, moves_[round - 1].y);
                break;
            }
        }
        // The rest, a part round or rounds past the probes, plainly.
        for (std::int64_t i = round; i < runEnd && !stopped(); i += kStopCheckMoves) {
            prev = strokes_.add(i, std::min(runEnd, i + kStopCheckMoves), prev);
        }
    }

    QImage& image_;
    QPainter painter_;
    StitchStrokes strokes_;
    const StitchFit& fit_;
    const std::atomic<bool>* stop_;
    const Movement* moves_;
};

}  // namespace

bool walkOnto(QImage& image, const StitchDrawing& drawing, const StitchFit& fit, std::int64_t from,
              std::int64_t to, QPointF needle, const std::atomic<bool>* stop, bool skipRepeats) {
    if (from >= to || image.isNull()) {
        return stop == nullptr || !stop->load();
    }
    return Walk(image, drawing, fit, stop).run(from, to, needle, skipRepeats);
}

}  // namespace loomvane
