#include "sample_designs/sample_designs.h"

#include <cmath>
#include <numbers>

namespace loomvane::samples {
namespace {

constexpr Point kCentre{0.0, 0.0};  // every sample is centred on the design origin
constexpr double kSatinSpacingMM = 0.4;
constexpr double kRunMM = 2.0;
constexpr double kFillRowMM = 0.45;
constexpr double kFillStitchMM = 2.8;

// An arc of radius r from `fromDegrees` to `toDegrees`, clockwise from north.
Path arc(double radiusMM, double fromDegrees, double toDegrees) {
    const int corners = std::max(2, static_cast<int>(std::abs(toDegrees - fromDegrees) / 3.0));
    Path path;
    for (int i = 0; i <= corners; ++i) {
        path.push_back(polar(kCentre, radiusMM, fromDegrees + (toDegrees - fromDegrees) * i / corners));
    }
    return path;
}

// A satin band between two circles, once round and a little over to close the seam.
void satinRing(Digitiser& d, double innerMM, double outerMM, double startDegrees) {
    const auto around = [startDegrees](double t) { return startDegrees + 362.0 * t; };
    d.satin([=](double t) { return polar(kCentre, outerMM, around(t)); },
            [=](double t) { return polar(kCentre, innerMM, around(t)); }, kSatinSpacingMM);
}

// A round satin dot: stitches straight across, the column as long as the dot is wide.
void satinDot(Digitiser& d, double radiusMM, double angleDegrees) {
    const Path spine{polar(kCentre, radiusMM, angleDegrees), polar(kCentre, radiusMM, angleDegrees + 180.0)};
    const auto half = [radiusMM](double t) {
        const double along = (2 * t - 1) * radiusMM;
        return std::sqrt(std::max(0.0, radiusMM * radiusMM - along * along));
    };
    d.satin(besideSpine(spine, [=](double t) { return -half(t); }),
            besideSpine(spine, [=](double t) { return half(t); }), kSatinSpacingMM);
}

// A straight satin column of constant width, such as a stroke of a letter.
void stroke(Digitiser& d, Point from, Point to, double widthMM) {
    const Path spine{from, to};
    d.satin(besideSpine(spine, [=](double) { return -widthMM / 2; }),
            besideSpine(spine, [=](double) { return widthMM / 2; }), 0.35);
}

// A pointed satin petal on the ray at `degrees`, from its base at r0 to its tip at r1.
// It starts and ends at the base: underlay out to the tip, satin back.
void petal(Digitiser& d, double degrees, double r0, double r1, double widthMM) {
    const Path spine{polar(kCentre, r0, degrees), polar(kCentre, r1, degrees)};
    // Widest a little below the middle, narrowing to a point at both ends.
    const auto half = [widthMM](double t) {
        return widthMM / 2 * std::pow(std::sin(std::numbers::pi * std::pow(t, 0.75)), 0.8);
    };
    d.satin(besideSpine(spine, [=](double t) { return -half(t); }),
            besideSpine(spine, [=](double t) { return half(t); }), kSatinSpacingMM);
}

// A ring of petals; between petals the thread travels along the bases, where
// the next ring inwards will cover it.
void petalRing(Digitiser& d, int count, double offsetDegrees, double r0, double r1, double widthMM) {
    for (int i = 0; i < count; ++i) {
        const double degrees = offsetDegrees + 360.0 * i / count;
        if (i > 0) {
            d.run(arc(r0, degrees - 360.0 / count, degrees), kRunMM);
        }
        petal(d, degrees, r0, r1, widthMM);
    }
}

// The ruffled rim of a marigold petal across s = 0 … 1: a broad lobe with
// three small frills on it.
double frilledRim(double baseMM, double lobeMM, double frillMM, double s) {
    const double lobe = std::sqrt(std::sin(std::numbers::pi * s));
    const double frill = std::pow(std::sin(3 * std::numbers::pi * s), 2);
    return baseMM + lobeMM * lobe + frillMM * frill;
}

struct PetalRim {
    double baseMM;
    double lobeMM;
    double frillMM;
};

// A ring of fan-satin marigold petals between `innerMM` and the frilled rim.
// Each petal is sewn from its far side back: the underlay runs back along it
// and the satin ends where the next petal begins.
void frilledRing(Digitiser& d, int count, double offsetDegrees, double innerMM, PetalRim rim, double travelMM) {
    const double step = 360.0 / count;
    for (int i = 0; i < count; ++i) {
        const double from = offsetDegrees + step * i;
        const double to = from + step;
        if (i == 0) {
            d.moveTo(polar(kCentre, travelMM, from));
        } else {
            d.travelTo(polar(kCentre, travelMM, from));
        }
        d.run(arc(travelMM, from, to), kRunMM);
        // Stitches lean a few degrees, which gives the ring a gentle swirl.
        const auto angle = [=](double t) { return to - step * t; };
        d.travelTo((polar(kCentre, innerMM, to - 4.0) + polar(kCentre, rim.baseMM, to)) * 0.5);
        d.satin([=](double t) { return polar(kCentre, innerMM, angle(t) - 4.0); },
                [=](double t) { return polar(kCentre, frilledRim(rim.baseMM, rim.lobeMM, rim.frillMM, 1.0 - t), angle(t)); },
                kSatinSpacingMM);
    }
}

Path frilledOutline(int count, double offsetDegrees, PetalRim rim) {
    Path outline;
    constexpr int kPerPetal = 48;
    for (int i = 0; i < count * kPerPetal; ++i) {
        const double s = double(i % kPerPetal) / kPerPetal;
        const double degrees = offsetDegrees + 360.0 * i / (count * kPerPetal);
        outline.push_back(polar(kCentre, frilledRim(rim.baseMM, rim.lobeMM, rim.frillMM, s), degrees));
    }
    return outline;
}

}  // namespace

SampleDesign dahliaBadge() {
    Digitiser d;
    // Outer petals first; every later ring covers the bases of the one before.
    petalRing(d, 16, 0.0, 14.0, 37.0, 8.6);
    d.changeColor();
    // The badge: a satin ring with a running line just inside it.
    satinRing(d, 40.5, 44.5, 0.0);
    d.run(circle(kCentre, 38.8), kRunMM);
    d.changeColor();
    petalRing(d, 16, 11.25, 8.0, 27.5, 7.0);
    d.changeColor();
    petalRing(d, 12, 0.0, 4.0, 16.5, 5.0);
    d.changeColor();
    // The heart: a tight bud of small petals around a filled eye.
    petalRing(d, 8, 22.5, 1.5, 7.0, 3.6);
    satinDot(d, 2.6, 30.0);
    d.finish();
    return {"Dahlia badge.dst", "Dahlia badge", std::move(d), {}};
}

SampleDesign marigoldPatch() {
    Digitiser d;
    const PetalRim outerRim{22.5, 3.5, 1.1};
    const PetalRim innerRim{15.5, 3.0, 0.9};
    const PetalRim heartRim{8.5, 2.0, 0.6};
    frilledRing(d, 14, 0.0, 15.0, outerRim, 14.5);
    d.changeColor();
    // The patch ground, cut out under the flower so the stitches do not stack up.
    d.fill({circle(kCentre, 39.5), frilledOutline(14, 0.0, outerRim)}, 45.0, kFillRowMM, kFillStitchMM);
    d.changeColor();
    frilledRing(d, 12, 15.0, 8.5, innerRim, 8.0);
    d.changeColor();
    frilledRing(d, 9, 0.0, 3.0, heartRim, 2.8);
    d.changeColor();
    // The same purple for the eye of the flower and for the border.
    satinDot(d, 3.6, -30.0);
    satinRing(d, 38.6, 43.6, 0.0);
    d.finish();
    // Thread chart: pumpkin, peacock blue, deep gold, pink, royal purple.
    return {"Marigold patch.pes", "Marigold patch", std::move(d), {33, 38, 11, 43, 22}};
}

SampleDesign compassMark() {
    Digitiser d;
    constexpr double kNeedleMM = 28.0;
    constexpr double kNeedleWidthMM = 9.0;
    // Each half starts and ends at the pivot (underlay out to the tip, satin
    // back), so the needle is sewn without a single jump.
    const auto needleHalf = [&](double tipDegrees) {
        const Path spine{kCentre, polar(kCentre, kNeedleMM, tipDegrees)};
        d.satin(besideSpine(spine, [=](double t) { return -kNeedleWidthMM / 2 * (1 - t); }),
                besideSpine(spine, [=](double t) { return kNeedleWidthMM / 2 * (1 - t); }), kSatinSpacingMM);
    };
    needleHalf(0.0);  // north
    d.changeColor();
    needleHalf(180.0);  // south
    d.changeColor();

    // The rose: long east and west points, short diagonals, all clear of the
    // needle. Each point is two satin halves meeting on a ridge along its
    // axis, so it catches the light like a bevelled star.
    const auto point = [&](double degrees, double tipMM, double widthMM) {
        const Path spine{polar(kCentre, 4.5, degrees), polar(kCentre, tipMM, degrees)};
        const auto edge = [=](double side) {
            return besideSpine(spine, [=](double t) { return side * widthMM / 2 * (1 - t); });
        };
        const Rail ridge = besideSpine(spine, [](double) { return 0.0; });
        d.satin(edge(-1.0), ridge, kSatinSpacingMM);
        d.satin(ridge, edge(1.0), kSatinSpacingMM);
    };
    for (const double side : {0.0, 180.0}) {
        point(side + 45.0, 20.0, 5.5);
        point(side + 90.0, 29.0, 7.0);
        point(side + 135.0, 20.0, 5.5);
    }
    // A fine circle through the rose, broken where the needle lies.
    d.run(arc(24.0, 352.0, 188.0), kRunMM);
    d.run(arc(24.0, 172.0, 8.0), kRunMM);
    d.changeColor();

    // Cardinal letters, 6.5 mm high, standing upright around the rose.
    const double h = 3.25;
    const double w = 2.0;
    const double stem = 1.3;
    const Point n{0.0, -33.5};
    stroke(d, n + Point{-w, h}, n + Point{-w, -h}, stem);
    stroke(d, n + Point{-w, -h}, n + Point{w, h}, stem);
    stroke(d, n + Point{w, h}, n + Point{w, -h}, stem);
    const Point e{33.5, 0.0};
    stroke(d, e + Point{w, -h}, e + Point{-w, -h}, stem);
    stroke(d, e + Point{-w, -h}, e + Point{-w, h}, stem);
    stroke(d, e + Point{-w, h}, e + Point{w, h}, stem);
    stroke(d, e + Point{w * 0.6, 0.0}, e + Point{-w, 0.0}, stem);
    const Point s{0.0, 33.5};
    Path curve;  // two bowls of an S, top one anticlockwise, bottom one clockwise
    for (int i = 0; i <= 40; ++i) {
        const double a = (-20.0 - 250.0 * i / 40) * std::numbers::pi / 180.0;
        curve.push_back(s + Point{w * std::cos(a), -h / 2 + h / 2 * std::sin(a)});
    }
    for (int i = 1; i <= 40; ++i) {
        const double a = (-90.0 + 250.0 * i / 40) * std::numbers::pi / 180.0;
        curve.push_back(s + Point{w * std::cos(a), h / 2 + h / 2 * std::sin(a)});
    }
    d.satin(besideSpine(curve, [=](double) { return -stem / 2; }),
            besideSpine(curve, [=](double) { return stem / 2; }), 0.35);
    const Point west{-33.5, 0.0};
    const double ww = 3.2;
    stroke(d, west + Point{-ww, -h}, west + Point{-ww / 2, h}, stem);
    stroke(d, west + Point{-ww / 2, h}, west + Point{0.0, -h * 0.4}, stem);
    stroke(d, west + Point{0.0, -h * 0.4}, west + Point{ww / 2, h}, stem);
    stroke(d, west + Point{ww / 2, h}, west + Point{ww, -h}, stem);
    d.changeColor();

    // Ticks every 15 degrees except at the letters, tucked under the ring; the
    // thread travels between them under the ring too. They start next to the W.
    double last = 270.0;
    for (int i = 1; i < 24; ++i) {
        const double degrees = 270.0 + 15.0 * i;
        if (i % 6 == 0) {
            continue;
        }
        if (i > 1) {
            d.travelTo(polar(kCentre, 41.5, last));
            d.run(arc(41.5, last, degrees), kRunMM);
            d.travelTo(polar(kCentre, 40.4, degrees));
        }
        const Path spine{polar(kCentre, 40.4, degrees), polar(kCentre, 36.6, degrees)};
        d.satin(besideSpine(spine, [](double) { return -0.9; }), besideSpine(spine, [](double) { return 0.9; }),
                kSatinSpacingMM);
        last = degrees;
    }
    d.travelTo(polar(kCentre, 41.5, last));
    satinRing(d, 39.5, 43.5, last);
    // The pivot covers where the needle halves and the rose points meet.
    satinDot(d, 5.2, 0.0);
    d.finish();
    return {"Compass mark.dst", "Compass mark", std::move(d), {}};
}

std::vector<SampleDesign> sampleDesigns() {
    std::vector<SampleDesign> designs;
    designs.push_back(dahliaBadge());
    designs.push_back(marigoldPatch());
    designs.push_back(compassMark());
    return designs;
}

}  // namespace loomvane::samples
