#include <gtest/gtest.h>

#include "design/design.h"
#include "design/design_bytes.h"
#include "design/reading_test_support.h"

namespace loomvane {
namespace {

using namespace loomvane::testing;

const Bytes kOneStitch = {0x0A, 0x14, 0xFF, 0x00};

void setPecOffset(Bytes& pes, std::uint32_t offset) {
    for (int i = 0; i < 4; ++i) {
        pes[8 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(offset >> (8 * i));
    }
}

// ---- the PES header and the PEC section bounds

TEST(PesHeader, NeedsPesMagicAndTwelveBytes) {
    EXPECT_EQ(readFailure(Bytes{}, "a.pes"), kUnsupported);
    EXPECT_EQ(readFailure(Bytes{'#', 'P', 'E', 'S', '0', '0', '0', '1', 12, 0, 0}, "a.pes"), kUnsupported);
    for (const auto& magic : {Bytes{'#', 'P', 'E', 'C'}, Bytes{'#', 'p', 'e', 's'}, Bytes{'L', 'A', ':', ' '}}) {
        Bytes bytes = pesFile(kOneStitch);
        std::copy(magic.begin(), magic.end(), bytes.begin());
        EXPECT_EQ(readFailure(bytes, "a.pes"), kUnsupported);
    }
    // Twelve bytes pass the header test; there is no room for a PEC section.
    EXPECT_EQ(readFailure(Bytes{'#', 'P', 'E', 'S', '0', '0', '0', '1', 12, 0, 0, 0}, "a.pes"), kMissingPec);
}

TEST(PesHeader, ReadsAsPesByLowerCasedExtension) {
    for (const char* name : {"a.pes", "A.PES", "dir/b.Pes"}) {
        EXPECT_EQ(Design::read(pesFile(kOneStitch), name).stitches(), 1) << name;
    }
    EXPECT_EQ(readFailure(pesFile(kOneStitch), "a.pes.bak"), kUnsupported);
    EXPECT_EQ(readFailure(pesFile(kOneStitch), "a.dst"), kUnsupported);
}

TEST(PecSection, OffsetBelowTwelveIsMissing) {
    Bytes bytes = pesFile(kOneStitch);
    setPecOffset(bytes, 11);
    EXPECT_EQ(readFailure(bytes, "a.pes"), kMissingPec);
    setPecOffset(bytes, 0);
    EXPECT_EQ(readFailure(bytes, "a.pes"), kMissingPec);
}

TEST(PecSection, OffsetBelowTwelveIsMissingEvenWhereASectionWouldBeFound) {
    // The section moved up to byte 4, over the version field: "LA:" sits at
    // bytes 4 to 6 and the offset field (bytes 8 to 11, inside the section's
    // label) points at it. Read from there the section would be whole.
    const Bytes atTwelve = pesFile(kOneStitch, 12);
    Bytes bytes(atTwelve.begin(), atTwelve.begin() + 4);
    bytes.insert(bytes.end(), atTwelve.begin() + 12, atTwelve.end());
    setPecOffset(bytes, 4);
    ASSERT_EQ((Bytes{bytes[4], bytes[5], bytes[6]}), (Bytes{'L', 'A', ':'}));
    EXPECT_EQ(readFailure(bytes, "a.pes"), kMissingPec);
}

TEST(PecSection, OffsetOfTwelveIsTheSmallest) {
    EXPECT_EQ(Design::read(pesFile(kOneStitch, 12), "a.pes").stitches(), 1);
}

TEST(PecSection, MustHaveRoomBeyondItsHeader) {
    const Bytes bytes = pesFile({}, 20);  // length == P + 528
    ASSERT_EQ(bytes.size(), 20u + 528u);
    EXPECT_EQ(readFailure(bytes, "a.pes"), kMissingPec);
}

TEST(PecSection, OffsetsBeyondTheFileAreMissing) {
    Bytes bytes = pesFile(kOneStitch);
    for (const std::uint32_t offset : {std::uint32_t{5000}, std::uint32_t{0x7FFFFFFF}, std::uint32_t{0xFFFFFFFF}}) {
        setPecOffset(bytes, offset);
        EXPECT_EQ(readFailure(bytes, "a.pes"), kMissingPec) << offset;
    }
}

TEST(PecSection, MustStartWithLaColon) {
    for (std::size_t i = 0; i < 3; ++i) {
        Bytes bytes = pesFile(kOneStitch, 30);
        bytes[30 + i] = 'x';
        EXPECT_EQ(readFailure(bytes, "a.pes"), kMissingPec) << i;
    }
}

TEST(PecSection, LengthSixteenLeavesNoStream) {
    Bytes bytes = pesFile(kOneStitch, 20);
    setPecLength(bytes, 20, 16);  // E == P + 528
    EXPECT_EQ(readFailure(bytes, "a.pes"), kIncompletePec);
    for (const std::uint32_t length : {0u, 1u, 15u}) {
        setPecLength(bytes, 20, length);
        EXPECT_EQ(readFailure(bytes, "a.pes"), kIncompletePec) << length;
    }
}

TEST(PecSection, LengthSeventeenEndingAtTheFileEndPassesTheSectionTest) {
    const Bytes bytes = pesFile({0x0A}, 20);
    ASSERT_EQ(bytes.size(), 20u + 512u + 17u);
    EXPECT_EQ(readFailure(bytes, "a.pes"), kIncompleteCoordinate);
}

TEST(PecSection, MustEndInsideTheFile) {
    Bytes bytes = pesFile(kOneStitch, 20);
    setPecLength(bytes, 20, 16 + 5);  // one byte beyond the file
    EXPECT_EQ(readFailure(bytes, "a.pes"), kIncompletePec);
    setPecLength(bytes, 20, 0xFFFFFF);
    EXPECT_EQ(readFailure(bytes, "a.pes"), kIncompletePec);
}

TEST(PecSection, BytesFromTheSectionEndOnAreNotRead) {
    // The section ends after 0A 14 FF: the lone FF at its end is the end marker,
    // and the invalid bytes after it are not looked at.
    Bytes bytes = pesFile({0x0A, 0x14, 0xFF}, 20, {0x91});
    const Design design = Design::read(bytes, "a.pes");
    expectSteps(design, {{10, 20, false, 0}});
}

TEST(PecSection, HeaderBytesOtherThanTheOffsetsAreNotRead) {
    Bytes bytes = pesFile(kOneStitch, 40);
    std::fill(bytes.begin() + 4, bytes.begin() + 8, 0xFF);
    std::fill(bytes.begin() + 12, bytes.begin() + 40, 0xFE);
    std::fill(bytes.begin() + 43, bytes.begin() + 40 + 514, 0xFF);
    std::fill(bytes.begin() + 40 + 517, bytes.begin() + 40 + 528, 0xFE);
    expectSteps(Design::read(bytes, "a.pes"), {{10, 20, false, 0}});
}

// ---- coordinate forms

struct FormCase {
    std::vector<std::uint8_t> bytes;
    std::int64_t value;
    bool jump;
};

class PecCoordinate : public ::testing::TestWithParam<FormCase> {};

TEST_P(PecCoordinate, DecodesAsXAndAsY) {
    const FormCase& c = GetParam();
    // A stitch first, so the end marker counts even if the coordinate is a jump.
    Bytes asX = {0x01, 0x01};
    asX.insert(asX.end(), c.bytes.begin(), c.bytes.end());
    asX.insert(asX.end(), {0x00, 0xFF, 0x00});
    expectSteps(Design::read(pesFile(asX), "a.pes"), {{1, 1, false, 0}, {c.value, 0, c.jump, 0}});

    Bytes asY = {0x01, 0x01, 0x00};
    asY.insert(asY.end(), c.bytes.begin(), c.bytes.end());
    asY.insert(asY.end(), {0xFF, 0x00});
    expectSteps(Design::read(pesFile(asY), "a.pes"), {{1, 1, false, 0}, {0, c.value, c.jump, 0}});
}

INSTANTIATE_TEST_SUITE_P(Forms, PecCoordinate,
                         ::testing::Values(FormCase{{0x00}, 0, false},                 // short
                                           FormCase{{0x3F}, 63, false},                //
                                           FormCase{{0x40}, -64, false},               //
                                           FormCase{{0x7F}, -1, false},                //
                                           FormCase{{0x80, 0x00}, 0, false},           // long
                                           FormCase{{0x87, 0xFF}, 2047, false},        //
                                           FormCase{{0x88, 0x00}, -2048, false},       //
                                           FormCase{{0x8F, 0xFF}, -1, false},          //
                                           FormCase{{0xC5, 0x05}, 0x505, false},       // bit 6 is ignored
                                           FormCase{{0x90, 0x05}, 5, true},            // bit 4: jump
                                           FormCase{{0xA0, 0x05}, 5, true},            // bit 5: jump
                                           FormCase{{0xB0, 0x05}, 5, true},            //
                                           FormCase{{0xF8, 0x00}, -2048, true},        //
                                           FormCase{{0xE1, 0x00}, 256, true}));

// ---- stitch streams

struct StreamCase {
    const char* what;
    std::vector<std::uint8_t> stream;
    const char* failure;
    std::vector<Step> steps;
    std::int64_t colors;
};

class PecStream : public ::testing::TestWithParam<StreamCase> {};

TEST_P(PecStream, Reads) {
    const StreamCase& c = GetParam();
    const Bytes bytes = pesFile(c.stream);
    const std::string failure = readFailure(bytes, "a.pes");
    ASSERT_EQ(failure, c.failure) << c.what;
    if (failure.empty()) {
        const Design design = Design::read(bytes, "a.pes");
        expectSteps(design, c.steps);
        EXPECT_EQ(design.colors, c.colors) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Streams, PecStream,
    ::testing::Values(
        StreamCase{"stitch then end marker", {0x0A, 0x14, 0xFF, 0x00}, "", {{10, 20, false, 0}}, 1},
        StreamCase{"lone FF at the section end", {0x0A, 0x14, 0xFF}, "", {{10, 20, false, 0}}, 1},
        StreamCase{"short extremes", {0x40, 0x7F, 0xFF, 0x00}, "", {{-64, -1, false, 0}}, 1},
        StreamCase{"long jump is an alert",
                   {0x01, 0x01, 0x91, 0x00, 0x90, 0x05, 0xFF, 0x00},
                   "",
                   {{1, 1, false, 0}, {256, 5, true, 0}},
                   1},
        StreamCase{"long without jump bits", {0x8F, 0xFF, 0x08, 0xFF, 0x00}, "", {{-1, 8, false, 0}}, 1},
        StreamCase{"long x with jump, short y",
                   {0x01, 0x01, 0xA1, 0x00, 0x05, 0xFF, 0x00},
                   "",
                   {{1, 1, false, 0}, {256, 5, true, 0}},
                   1},
        StreamCase{"short x, long y with jump",
                   {0x01, 0x01, 0x0A, 0x90, 0x05, 0xFF, 0x00},
                   "",
                   {{1, 1, false, 0}, {10, 5, true, 0}},
                   1},
        StreamCase{"colour change",
                   {0x0A, 0x0A, 0xFE, 0xB0, 0x01, 0x05, 0x05, 0xFF, 0x00},
                   "",
                   {{10, 10, false, 0}, {5, 5, false, 1}},
                   2},
        StreamCase{"the byte after FE B0 is not used",
                   {0xFE, 0xB0, 0xFF, 0x0A, 0x0A, 0xFF, 0x00},
                   "",
                   {{10, 10, false, 1}},
                   2},
        StreamCase{"FE without B0 is a long coordinate",
                   {0x0A, 0x0A, 0xFE, 0x00, 0x05, 0xFF, 0x00},
                   "",
                   {{10, 10, false, 0}, {-512, 5, true, 0}},
                   1},
        StreamCase{"FE B0 as the last two bytes", {0x0A, 0x0A, 0xFE, 0xB0}, kIncompleteCoordinate, {}, 0},
        StreamCase{"colour change at the section end", {0x0A, 0x0A, 0xFE, 0xB0, 0x01}, kUnsupported, {}, 0},
        StreamCase{"FF 00 before any stitch is a coordinate",
                   {0xFF, 0x00, 0x0A, 0x0A, 0x0A, 0xFF, 0x00},
                   "",
                   {{-256, 10, true, 0}, {10, 10, false, 0}},
                   1},
        StreamCase{"FF 01 after stitches is a coordinate",
                   {0x0A, 0x0A, 0xFF, 0x01, 0x05, 0xFF, 0x00},
                   "",
                   {{10, 10, false, 0}, {-255, 5, true, 0}},
                   1},
        StreamCase{"jumps only, then FF 00", {0x91, 0x00, 0x90, 0x05, 0xFF, 0x00}, kIncompleteCoordinate, {}, 0},
        StreamCase{"jumps only, then a lone FF", {0x91, 0x00, 0x90, 0x05, 0xFF}, kIncompleteLongCoordinate, {}, 0},
        StreamCase{"x ends the stream", {0x0A, 0x0A, 0x0A}, kIncompleteCoordinate, {}, 0},
        StreamCase{"long x cut short", {0x0A, 0x0A, 0x91}, kIncompleteLongCoordinate, {}, 0},
        StreamCase{"long y cut short", {0x0A, 0x0A, 0x0A, 0x91}, kIncompleteLongCoordinate, {}, 0},
        StreamCase{"no end marker", {0x0A, 0x0A, 0x0B, 0x0B}, kUnsupported, {}, 0},
        StreamCase{"failure after stitches discards them",
                   {0x0A, 0x0A, 0xFE, 0xB0, 0x00, 0x0B, 0x0B, 0x0C},
                   kIncompleteCoordinate,
                   {},
                   0}));

TEST(PecStream, PassesFollowColourChanges) {
    Bytes stream;
    for (int pass = 0; pass < 4; ++pass) {
        appendPecCoordinate(stream, 300, true);
        appendPecCoordinate(stream, -300, true);
        appendPecCoordinate(stream, pass);
        appendPecCoordinate(stream, -pass);
        stream.insert(stream.end(), {0xFE, 0xB0, static_cast<std::uint8_t>(pass)});
    }
    appendPecCoordinate(stream, 1);
    appendPecCoordinate(stream, 1);
    stream.insert(stream.end(), {0xFF, 0x00});
    const Design design = Design::read(pesFile(stream), "a.pes");
    std::vector<Step> steps;
    for (int pass = 0; pass < 4; ++pass) {
        steps.push_back({300, -300, true, pass});
        steps.push_back({pass, -pass, false, pass});
    }
    steps.push_back({1, 1, false, 4});
    expectSteps(design, steps);
    EXPECT_EQ(design.colors, 5);
    EXPECT_EQ(design.longJumps(), 4);
    EXPECT_EQ(design.stitches(), 5);
}

}  // namespace
}  // namespace loomvane
