// Expectations shared by the reader suites.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "design/design.h"

namespace loomvane::testing {

inline const char* const kTooLarge = "Design exceeds the 16 MB file limit.";
inline const char* const kUnsupported = "Unsupported design or missing end record.";
inline const char* const kInvalidDstRecord = "Invalid DST record.";
inline const char* const kSequins = "Sequin designs require a dedicated reader.";
inline const char* const kMissingPec = "Missing PEC stitch section.";
inline const char* const kIncompletePec = "Incomplete PEC stitch section.";
inline const char* const kIncompleteCoordinate = "Incomplete coordinate.";
inline const char* const kIncompleteLongCoordinate = "Incomplete long coordinate.";

// The message of the JobError that reading throws, or "" when it succeeds.
inline std::string readFailure(const std::vector<std::uint8_t>& bytes, std::string_view name) {
    try {
        Design::read(bytes, name);
    } catch (const JobError& error) {
        return error.what();
    }
    return {};
}

// hypot(dx, dy) / 10 as the C library computes it at run time. A hypot of
// constants may be folded by the compiler, which rounds differently in the
// last bit for some steps.
inline double libraryStepMM(double dx, double dy) {
    volatile double x = dx;
    volatile double y = dy;
    return std::hypot(x, y) / 10.0;
}

// One expected movement, written as the step that leads to it.
struct Step {
    std::int64_t dx, dy;
    bool jump;
    std::int64_t color;
};

// Checks positions, flags, passes and step lengths of `design` against `steps`.
inline void expectSteps(const Design& design, const std::vector<Step>& steps) {
    ASSERT_EQ(design.moves.size(), steps.size());
    std::int64_t x = 0, y = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        x += steps[i].dx;
        y += steps[i].dy;
        const Movement& m = design.moves[i];
        EXPECT_EQ(m.x, x) << "movement " << i;
        EXPECT_EQ(m.y, y) << "movement " << i;
        EXPECT_EQ(m.jump, steps[i].jump) << "movement " << i;
        EXPECT_EQ(m.color, steps[i].color) << "movement " << i;
        EXPECT_EQ(m.distance, libraryStepMM(static_cast<double>(steps[i].dx), static_cast<double>(steps[i].dy)))
            << "movement " << i;
    }
}

// One row of a format's table of records -> movements.
struct RecordCase {
    const char* extension;
    const char* what;
    std::vector<std::uint8_t> records;  // after the format's header (designFile)
    const char* failure;                // "" when the file reads
    std::vector<Step> steps;
    std::int64_t colors;
};

inline void PrintTo(const RecordCase& c, std::ostream* out) {
    *out << c.extension << ": " << c.what;
}

// The tables of every format are instances of one test (record_formats_test.cpp).
class Records : public ::testing::TestWithParam<RecordCase> {};

}  // namespace loomvane::testing
