#include "sample_designs/digitiser.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace loomvane::samples {

Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point operator*(Point a, double f) { return {a.x * f, a.y * f}; }
double distanceMM(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

Point polar(Point centre, double radiusMM, double degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    return {centre.x + radiusMM * std::sin(a), centre.y - radiusMM * std::cos(a)};
}

Path circle(Point centre, double radiusMM, int corners) {
    Path path;
    for (int i = 0; i <= corners; ++i) {
        path.push_back(polar(centre, radiusMM, 360.0 * i / corners));
    }
    return path;
}

namespace {

double pathLength(const Path& path) {
    double length = 0;
    for (std::size_t i = 1; i < path.size(); ++i) {
        length += distanceMM(path[i - 1], path[i]);
    }
    return length;
}

// The point at arc length `at` along the path.
Point alongPath(const Path& path, double at) {
    for (std::size_t i = 1; i < path.size(); ++i) {
        const double piece = distanceMM(path[i - 1], path[i]);
        if (at <= piece && piece > 0) {
            return path[i - 1] + (path[i] - path[i - 1]) * (at / piece);
        }
        at -= piece;
    }
    return path.back();
}

double railLength(const Rail& rail) {
    constexpr int kSamples = 96;
    double length = 0;
    for (int i = 1; i <= kSamples; ++i) {
        length += distanceMM(rail(double(i - 1) / kSamples), rail(double(i) / kSamples));
    }
    return length;
}

// A turn sharper than this keeps its corner penetration in a running stitch.
constexpr double kSharpTurnDegrees = 30.0;

bool sharpCorner(Point before, Point at, Point after) {
    const Point a = at - before;
    const Point b = after - at;
    const double cross = a.x * b.y - a.y * b.x;
    const double dot = a.x * b.x + a.y * b.y;
    return std::abs(std::atan2(cross, dot)) * 180.0 / std::numbers::pi > kSharpTurnDegrees;
}

}  // namespace

Rail besideSpine(const Path& spine, std::function<double(double t)> offsetMM) {
    const double length = pathLength(spine);
    return [spine, length, offsetMM](double t) {
        constexpr double kTangentStep = 0.004;
        const Point at = alongPath(spine, t * length);
        const Point ahead = alongPath(spine, std::min(1.0, t + kTangentStep) * length);
        const Point behind = alongPath(spine, std::max(0.0, t - kTangentStep) * length);
        const Point tangent = ahead - behind;
        const double norm = std::hypot(tangent.x, tangent.y);
        // Right of travel with y pointing down: (-ty, tx).
        const Point right{-tangent.y / norm, tangent.x / norm};
        return at + right * offsetMM(t);
    };
}

std::int64_t Digitiser::stitches() const {
    return std::count_if(steps_.begin(), steps_.end(),
                         [](const NeedleStep& s) { return s.action == NeedleAction::Stitch; });
}

void Digitiser::stitchTo(Point p) {
    if (tieInPending_) {
        // Lock the new thread with a short stitch out along the first stitch and back.
        const double length = distanceMM(needle_, p);
        if (length <= 0.1) {
            return;  // the needle already stands there
        }
        tieInPending_ = false;
        const Point at = needle_;
        stitchTo(at + (p - at) * (std::min(kTieMM, length / 2) / length));
        stitchTo(at);
    }
    steps_.push_back({std::llround(p.x * 10.0), std::llround(p.y * 10.0), NeedleAction::Stitch});
    previous_ = needle_;
    needle_ = p;
}

// Locks the thread before a jump: a short stitch back along the last one and out again.
void Digitiser::tieOff() {
    const Point at = needle_;
    const double length = distanceMM(previous_, at);
    if (length > 0.1) {
        stitchTo(at + (previous_ - at) * (std::min(kTieMM, length / 2) / length));
        stitchTo(at);
    }
}

void Digitiser::changeColor() {
    finish();
    steps_.push_back({std::llround(needle_.x * 10.0), std::llround(needle_.y * 10.0), NeedleAction::ColorChange});
    ++colors_;
}

void Digitiser::finish() {
    if (sewing_ && !tieInPending_) {  // nothing to lock when not a stitch was made since the jump
        tieOff();
    }
    sewing_ = false;
    tieInPending_ = false;
}

void Digitiser::moveTo(Point to) {
    constexpr double kStitchAcrossMM = 1.2;  // closer than this, a plain stitch is cleaner than a jump
    const double gap = distanceMM(needle_, to);
    if (sewing_ && gap < 0.05) {
        return;
    }
    if (sewing_ && gap <= kStitchAcrossMM) {
        stitchTo(to);
        return;
    }
    finish();
    steps_.push_back({std::llround(to.x * 10.0), std::llround(to.y * 10.0), NeedleAction::Jump});
    previous_ = needle_;
    needle_ = to;
    tieInPending_ = true;
    sewing_ = true;
}

void Digitiser::travelTo(Point to, double stitchMM) {
    run({needle_, to}, stitchMM);
}

void Digitiser::run(const Path& path, double stitchMM) {
    if (path.empty()) {
        return;
    }
    moveTo(path.front());
    // Split at sharp corners, then spread the stitches evenly along each piece.
    Path piece{path.front()};
    for (std::size_t i = 1; i < path.size(); ++i) {
        piece.push_back(path[i]);
        const bool corner = i + 1 < path.size() && sharpCorner(path[i - 1], path[i], path[i + 1]);
        if (corner || i + 1 == path.size()) {
            const double length = pathLength(piece);
            const int count = std::max(1, static_cast<int>(std::ceil(length / stitchMM - 0.2)));
            for (int k = 1; k <= count; ++k) {
                stitchTo(alongPath(piece, length * k / count));
            }
            piece = {path[i]};
        }
    }
}

void Digitiser::satin(const Rail& left, const Rail& right, double spacingMM, double maxStitchMM) {
    const Rail middle = [&](double t) { return (left(t) + right(t)) * 0.5; };
    const double length = std::max({railLength(left), railLength(right), railLength(middle)});
    // Each stitch crosses the column and moves on half the spacing.
    const int count = std::max(2, static_cast<int>(std::ceil(2.0 * length / spacingMM)));

    double widest = 0;
    for (int i = 0; i <= 32; ++i) {
        widest = std::max(widest, distanceMM(left(i / 32.0), right(i / 32.0)));
    }
    // Wide columns: a centre run holds the fabric, and the satin comes back over it.
    const bool underlay = widest > 1.6;
    if (underlay) {
        // It stops short of the ends so it never shows beyond the satin.
        const double inset = std::min(0.2, 0.8 / length);
        Path centre;
        for (int i = 0; i <= 48; ++i) {
            centre.push_back(middle(inset + (1.0 - 2.0 * inset) * i / 48.0));
        }
        run(centre, 2.0);
    } else {
        moveTo(left(0.0));
    }
    for (int i = 0; i <= count; ++i) {
        const double t = underlay ? 1.0 - double(i) / count : double(i) / count;
        const Point target = i % 2 == 0 ? left(t) : right(t);
        const Point from = needle_;
        const int pieces = static_cast<int>(std::ceil(distanceMM(from, target) / maxStitchMM));
        for (int k = 1; k < pieces; ++k) {
            // Staggered split points, so no visible line runs down the column.
            const double stagger = ((i % 3) - 1) * 0.15;
            stitchTo(from + (target - from) * ((k + stagger) / pieces));
        }
        stitchTo(target);
    }
}

namespace {

struct Span {
    double from;  // x where the row enters the area
    double to;    // x where it leaves
};

struct Row {
    int index;  // global row number, sets the stagger of the penetrations
    double y;
    Span span;
};

bool overlaps(Span a, Span b) { return a.from < b.to && b.from < a.to; }

}  // namespace

void Digitiser::fill(const std::vector<Path>& outlines, double angleDegrees, double rowMM, double stitchMM) {
    const double a = angleDegrees * std::numbers::pi / 180.0;
    const double c = std::cos(a);
    const double s = std::sin(a);
    // Rows run along x in the turned frame.
    const auto turned = [&](Point p) { return Point{p.x * c + p.y * s, -p.x * s + p.y * c}; };
    const auto artwork = [&](Point q) { return Point{q.x * c - q.y * s, q.x * s + q.y * c}; };

    std::vector<Path> rings;
    double top = std::numeric_limits<double>::max();
    double bottom = std::numeric_limits<double>::lowest();
    for (const Path& outline : outlines) {
        Path ring;
        for (Point p : outline) {
            ring.push_back(turned(p));
            top = std::min(top, ring.back().y);
            bottom = std::max(bottom, ring.back().y);
        }
        rings.push_back(ring);
    }

    // Cut every row into spans, and gather spans of neighbouring rows into
    // blocks that can be sewn back and forth without leaving the area.
    std::vector<std::vector<Row>> blocks;
    std::vector<std::size_t> open;  // blocks that reached the previous row
    for (int index = 0; top + rowMM * (index + 0.5) < bottom; ++index) {
        const double y = top + rowMM * (index + 0.5);
        std::vector<double> crossings;
        for (const Path& ring : rings) {
            for (std::size_t i = 0; i < ring.size(); ++i) {
                const Point p = ring[i];
                const Point q = ring[(i + 1) % ring.size()];
                if ((p.y <= y) != (q.y <= y)) {
                    crossings.push_back(p.x + (y - p.y) * (q.x - p.x) / (q.y - p.y));
                }
            }
        }
        std::sort(crossings.begin(), crossings.end());
        std::vector<Span> spans;
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
            if (crossings[i + 1] - crossings[i] >= 0.4) {
                spans.push_back({crossings[i], crossings[i + 1]});
            }
        }

        std::vector<std::size_t> reached;
        for (const Span& span : spans) {
            std::size_t match = blocks.size();
            int candidates = 0;
            for (std::size_t b : open) {
                if (overlaps(blocks[b].back().span, span)) {
                    match = b;
                    ++candidates;
                }
            }
            bool continues = candidates == 1;
            if (continues) {
                const int ahead = static_cast<int>(std::count_if(spans.begin(), spans.end(), [&](const Span& other) {
                    return overlaps(blocks[match].back().span, other);
                }));
                continues = ahead == 1;
            }
            if (!continues) {
                match = blocks.size();
                blocks.emplace_back();
            }
            blocks[match].push_back({index, y, span});
            reached.push_back(match);
        }
        open = reached;
    }

    std::vector<bool> sewn(blocks.size(), false);
    for (std::size_t done = 0; done < blocks.size(); ++done) {
        // Next: the block whose nearest corner is closest to the needle.
        std::size_t best = 0;
        bool fromTop = true;
        bool fromLeft = true;
        double bestGap = std::numeric_limits<double>::max();
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            if (sewn[b]) {
                continue;
            }
            for (const bool topFirst : {true, false}) {
                const Row& row = topFirst ? blocks[b].front() : blocks[b].back();
                for (const bool leftFirst : {true, false}) {
                    const double gap = distanceMM(needle_, artwork({leftFirst ? row.span.from : row.span.to, row.y}));
                    if (gap < bestGap) {
                        bestGap = gap;
                        best = b;
                        fromTop = topFirst;
                        fromLeft = leftFirst;
                    }
                }
            }
        }
        sewn[best] = true;
        std::vector<Row> rows = blocks[best];
        if (!fromTop) {
            std::reverse(rows.begin(), rows.end());
        }
        bool rightwards = fromLeft;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const Row& row = rows[r];
            const double start = rightwards ? row.span.from : row.span.to;
            const double end = rightwards ? row.span.to : row.span.from;
            const Point entry = artwork({start, row.y});
            if (r == 0) {
                moveTo(entry);
            } else {
                // Step down the edge to the next row, in stitches no longer than a fill stitch.
                const Point from = needle_;
                const int pieces = static_cast<int>(std::ceil(distanceMM(from, entry) / stitchMM));
                for (int k = 1; k < pieces; ++k) {
                    stitchTo(from + (entry - from) * (double(k) / pieces));
                }
                stitchTo(entry);
            }
            // Penetrations on a grid shifted by a third of a stitch per row: the tatami brick pattern.
            const double shift = (row.index % 3) * stitchMM / 3.0;
            const double margin = stitchMM * 0.4;
            const double low = std::min(start, end) + margin;
            const double high = std::max(start, end) - margin;
            std::vector<double> grid;
            for (double x = std::ceil((low - shift) / stitchMM) * stitchMM + shift; x < high; x += stitchMM) {
                grid.push_back(x);
            }
            if (!rightwards) {
                std::reverse(grid.begin(), grid.end());
            }
            for (double x : grid) {
                stitchTo(artwork({x, row.y}));
            }
            stitchTo(artwork({end, row.y}));
            rightwards = !rightwards;
        }
    }
}

}  // namespace loomvane::samples
