// A tiny embroidery digitiser: turns shapes into needle steps the way a
// digitiser would lay them out by hand — running stitch, satin columns,
// tatami fills, jumps between sections and colour changes.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace loomvane::samples {

// A point of the artwork in millimetres, x to the right, y downwards.
struct Point {
    double x = 0;
    double y = 0;
};
Point operator+(Point a, Point b);
Point operator-(Point a, Point b);
Point operator*(Point a, double f);
double distanceMM(Point a, Point b);
// The point at `radiusMM` from `centre`, `degrees` clockwise from north.
Point polar(Point centre, double radiusMM, double degrees);

using Path = std::vector<Point>;
// One edge of a satin column, from t = 0 to t = 1.
using Rail = std::function<Point(double t)>;

Path circle(Point centre, double radiusMM, int corners = 240);
// An edge that runs beside `spine` at `offsetMM` (positive: to the right of travel).
Rail besideSpine(const Path& spine, std::function<double(double t)> offsetMM);

enum class NeedleAction { Stitch, Jump, ColorChange };

// Where the needle goes, in whole 0.1 mm from the design origin.
struct NeedleStep {
    std::int64_t x;
    std::int64_t y;
    NeedleAction action;
};

class Digitiser {
public:
    // Ends the current colour pass (tying off) and starts the next one.
    void changeColor();
    // Goes to `to` without sewing (a jump, with tie-off and tie-in) unless it is close.
    void moveTo(Point to);
    // Goes to `to` with short running stitches, meant to be covered by later work.
    void travelTo(Point to, double stitchMM = 2.0);
    // Running stitch along a path; sharp corners always get a penetration.
    void run(const Path& path, double stitchMM);
    // Zigzag between two rails; penetrations on each rail `spacingMM` apart. Wide
    // columns get a centre-run underlay first and are then satined back.
    // Stitches longer than maxStitchMM are split at staggered points.
    void satin(const Rail& left, const Rail& right, double spacingMM, double maxStitchMM = 7.0);
    // Tatami fill of the area inside `outlines` (even-odd, so inner outlines are
    // holes): rows `rowMM` apart at `angleDegrees`, penetrations staggered by a
    // third of a stitch from row to row.
    void fill(const std::vector<Path>& outlines, double angleDegrees, double rowMM, double stitchMM);
    // Ties off the last section.
    void finish();

    const std::vector<NeedleStep>& steps() const { return steps_; }
    std::int64_t stitches() const;
    std::int64_t colors() const { return colors_; }

private:
    void stitchTo(Point p);
    void tieOff();

    static constexpr double kTieMM = 0.6;  // length of a locking stitch

    std::vector<NeedleStep> steps_;
    Point needle_{};
    Point previous_{};  // the needle before the last stitch, for the tie-off
    std::int64_t colors_ = 1;
    bool sewing_ = false;        // the thread is in the fabric and must be tied before a jump
    bool tieInPending_ = false;  // after a jump: lock the thread with the first stitch
};

}  // namespace loomvane::samples
