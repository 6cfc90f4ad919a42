#include <gtest/gtest.h>

#include <algorithm>

#include "design/design.h"
#include "design/design_bytes.h"
#include "design/reading_test_support.h"

namespace loomvane {
namespace {

using namespace loomvane::testing;

// ---- size limit and format choice, before any record is looked at

Bytes dstOfSize(std::size_t size) {
    // A valid design at the front: one stitch and an end record; the rest is never looked at.
    const Bytes design = dstFile({0x01, 0x00, 0x03, 0x00, 0x00, 0xF3});
    Bytes bytes(size, 0x00);
    std::copy_n(design.begin(), std::min(size, design.size()), bytes.begin());
    return bytes;
}

TEST(DesignRead, RefusesSixteenMillionBytesWhateverTheName) {
    const Bytes bytes = dstOfSize(16'000'000);
    for (const char* name : {"a.dst", "a.pes", "a.txt", "a", ""}) {
        EXPECT_EQ(readFailure(bytes, name), kTooLarge) << name;
    }
}

TEST(DesignRead, OneByteBelowTheLimitGoesOnToTheExtension) {
    const Bytes bytes = dstOfSize(15'999'999);
    EXPECT_EQ(readFailure(bytes, "a.txt"), kUnsupported);
    EXPECT_EQ(readFailure(bytes, "a.pes"), kUnsupported);
    const Design design = Design::read(bytes, "a.dst");
    EXPECT_EQ(design.stitches(), 1);
}

TEST(DesignRead, KeepsTheNameUnchanged) {
    const Bytes bytes = dstFile({0x01, 0x00, 0x03, 0x00, 0x00, 0xF3});
    EXPECT_EQ(Design::read(bytes, "Dahlia badge.dst").name, "Dahlia badge.dst");
    EXPECT_EQ(Design::read(bytes, "FLOWER.DST").name, "FLOWER.DST");
}

TEST(DesignRead, TwoReadsOfOneFileAreDifferentDesigns) {
    const Bytes bytes = dstFile({0x01, 0x00, 0x03, 0x00, 0x00, 0xF3});
    EXPECT_FALSE(Design::read(bytes, "a.dst").id() == Design::read(bytes, "a.dst").id());
}

class DstByExtension : public ::testing::TestWithParam<const char*> {};

TEST_P(DstByExtension, ReadsAsDst) {
    const Design design = Design::read(dstFile({0x01, 0x00, 0x03, 0x00, 0x00, 0xF3}), GetParam());
    EXPECT_EQ(design.stitches(), 1);
}

INSTANTIATE_TEST_SUITE_P(Names, DstByExtension, ::testing::Values("FLOWER.DST", "flower.Dst", "flower.dst", "dir/a.dSt"));

class NotDstByExtension : public ::testing::TestWithParam<const char*> {};

TEST_P(NotDstByExtension, IsRefusedAsUnsupported) {
    EXPECT_EQ(readFailure(dstFile({0x01, 0x00, 0x03, 0x00, 0x00, 0xF3}), GetParam()), kUnsupported);
}

INSTANTIATE_TEST_SUITE_P(Names, NotDstByExtension,
                         ::testing::Values("flower.dst.bak", "flower", ".dst", "dir.dst/x", "a.", "flower.txt", "",
                                           "flower.pes"));

// ---- the DST header

TEST(DstHeader, NeedsLaColonAndRoomForOneRecord) {
    EXPECT_EQ(readFailure(Bytes{}, "a.dst"), kUnsupported);
    EXPECT_EQ(readFailure(Bytes{'L', 'A', ':'}, "a.dst"), kUnsupported);

    Bytes short514 = dstFile({0x01, 0x00});  // 514 bytes
    ASSERT_EQ(short514.size(), 514u);
    EXPECT_EQ(readFailure(short514, "a.dst"), kUnsupported);

    for (const auto& magic : {Bytes{'L', 'A', ' '}, Bytes{'l', 'a', ':'}, Bytes{'L', 'B', ':'}, Bytes{'#', 'P', 'E'}}) {
        Bytes bytes = dstFile({0x01, 0x00, 0x03, 0x00, 0x00, 0xF3});
        std::copy(magic.begin(), magic.end(), bytes.begin());
        EXPECT_EQ(readFailure(bytes, "a.dst"), kUnsupported);
    }
}

TEST(DstHeader, RestOfTheHeaderIsNotRead) {
    Bytes bytes = dstFile({0x01, 0x00, 0x03, 0x00, 0x00, 0xF3});
    std::fill(bytes.begin() + 3, bytes.begin() + 512, 0x00);
    EXPECT_EQ(Design::read(bytes, "a.dst").stitches(), 1);
}

TEST(DstHeader, FiveHundredFifteenBytesEndingBeforeAnyStitch) {
    // The end record before any stitch counts as a colour change; then the records run out.
    const Bytes bytes = dstFile({0x00, 0x00, 0xF3});
    ASSERT_EQ(bytes.size(), 515u);
    EXPECT_EQ(readFailure(bytes, "a.dst"), kUnsupported);
    EXPECT_EQ(readFailure(dstFile({0x01, 0x00, 0x03}), "a.dst"), kUnsupported);
}

// ---- the step of each record bit

struct BitCase {
    std::uint8_t b0, b1, b2;
    std::int64_t dx, dy;
};

class DstRecordStep : public ::testing::TestWithParam<BitCase> {};

TEST_P(DstRecordStep, SumsTheWeightsOfItsBits) {
    const BitCase c = GetParam();
    const Design design = Design::read(dstFile({c.b0, c.b1, c.b2, 0x00, 0x00, 0xF3}), "a.dst");
    expectSteps(design, {{c.dx, c.dy, false, 0}});
}

INSTANTIATE_TEST_SUITE_P(
    Bits, DstRecordStep,
    ::testing::Values(
        // first byte
        BitCase{0x80, 0x00, 0x03, 0, -1}, BitCase{0x40, 0x00, 0x03, 0, 1}, BitCase{0x20, 0x00, 0x03, 0, -9},
        BitCase{0x10, 0x00, 0x03, 0, 9}, BitCase{0x08, 0x00, 0x03, -9, 0}, BitCase{0x04, 0x00, 0x03, 9, 0},
        BitCase{0x02, 0x00, 0x03, -1, 0}, BitCase{0x01, 0x00, 0x03, 1, 0},
        // second byte
        BitCase{0x00, 0x80, 0x03, 0, -3}, BitCase{0x00, 0x40, 0x03, 0, 3}, BitCase{0x00, 0x20, 0x03, 0, -27},
        BitCase{0x00, 0x10, 0x03, 0, 27}, BitCase{0x00, 0x08, 0x03, -27, 0}, BitCase{0x00, 0x04, 0x03, 27, 0},
        BitCase{0x00, 0x02, 0x03, -3, 0}, BitCase{0x00, 0x01, 0x03, 3, 0},
        // third byte
        BitCase{0x00, 0x00, 0x23, 0, -81}, BitCase{0x00, 0x00, 0x13, 0, 81}, BitCase{0x00, 0x00, 0x0B, -81, 0},
        BitCase{0x00, 0x00, 0x07, 81, 0},
        // pairs cancel
        BitCase{0x03, 0x00, 0x03, 0, 0}, BitCase{0xFF, 0xFF, 0x3F, 0, 0}, BitCase{0xC0, 0x30, 0x33, 0, 0},
        // the extremes and a mixture
        BitCase{0x55, 0x55, 0x17, 121, 121}, BitCase{0xAA, 0xAA, 0x2B, -121, -121}, BitCase{0x59, 0x96, 0x1B, -65, 115}));

TEST(DstRecords, EncoderAgreesWithTheReaderOverTheWholeRange) {
    // Every step the format can hold, read back through the reader.
    Bytes bytes = dstFile({});
    std::vector<Step> steps;
    for (int dx = -121; dx <= 121; ++dx) {
        for (int dy = -121; dy <= 121; dy += 11) {
            appendDstRecord(bytes, dx, dy, DstKind::stitch);
            steps.push_back({dx, dy, false, 0});
        }
    }
    appendDstRecord(bytes, 0, 0, DstKind::end);
    expectSteps(Design::read(bytes, "a.dst"), steps);
}

// ---- record kinds

struct KindCase {
    std::uint8_t b2;
    const char* failure;  // "" when the record reads
    std::vector<Step> steps;
    std::int64_t colors;
};

class DstRecordKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(DstRecordKind, IsDecidedByTheThirdByte) {
    // A stitch first, so that an end-shaped record is an end record.
    const KindCase& c = GetParam();
    const Bytes bytes = dstFile({0x01, 0x00, 0x03, 0x04, 0x00, c.b2, 0x00, 0x00, 0xF3});
    const std::string failure = readFailure(bytes, "a.dst");
    ASSERT_EQ(failure, c.failure);
    if (failure.empty()) {
        const Design design = Design::read(bytes, "a.dst");
        expectSteps(design, c.steps);
        EXPECT_EQ(design.colors, c.colors);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DstRecordKind,
    ::testing::Values(KindCase{0x03, "", {{1, 0, false, 0}, {9, 0, false, 0}}, 1},
                      KindCase{0x83, "", {{1, 0, false, 0}, {9, 0, true, 0}}, 1},
                      KindCase{0xB3, "", {{1, 0, false, 0}, {9, 0, true, 0}}, 1},  // jump, y bits cancel
                      KindCase{0xC3, "", {{1, 0, false, 0}, {9, 0, true, 0}}, 2},  // colour change with a step
                      KindCase{0xE3, "", {{1, 0, false, 0}, {9, -81, true, 0}}, 2},
                      KindCase{0xD3, "", {{1, 0, false, 0}, {9, 81, true, 0}}, 2},
                      KindCase{0xF3, "", {{1, 0, false, 0}}, 1},  // end: its step is ignored
                      KindCase{0xF7, "", {{1, 0, false, 0}}, 1},  // bits 3 and 2 are not looked at
                      KindCase{0xFB, "", {{1, 0, false, 0}}, 1},  //
                      KindCase{0xFF, "", {{1, 0, false, 0}}, 1},  //
                      KindCase{0x43, kSequins, {}, 0}, KindCase{0x73, kSequins, {}, 0},
                      KindCase{0x7F, kSequins, {}, 0}, KindCase{0x00, kInvalidDstRecord, {}, 0},
                      KindCase{0x01, kInvalidDstRecord, {}, 0}, KindCase{0x02, kInvalidDstRecord, {}, 0},
                      KindCase{0xF0, kInvalidDstRecord, {}, 0}, KindCase{0xF1, kInvalidDstRecord, {}, 0},
                      KindCase{0xF2, kInvalidDstRecord, {}, 0}, KindCase{0xC2, kInvalidDstRecord, {}, 0}));

// ---- whole record sequences

struct SequenceCase {
    const char* what;
    std::vector<std::uint8_t> records;
    const char* failure;
    std::vector<Step> steps;
    std::int64_t colors;
};

class DstSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(DstSequence, Reads) {
    const SequenceCase& c = GetParam();
    Bytes bytes = dstFile({});
    bytes.insert(bytes.end(), c.records.begin(), c.records.end());
    const std::string failure = readFailure(bytes, "a.dst");
    ASSERT_EQ(failure, c.failure) << c.what;
    if (failure.empty()) {
        const Design design = Design::read(bytes, "a.dst");
        expectSteps(design, c.steps);
        EXPECT_EQ(design.colors, c.colors) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, DstSequence,
    ::testing::Values(
        SequenceCase{"one stitch", {0x01, 0x00, 0x03, 0x00, 0x00, 0xF3}, "", {{1, 0, false, 0}}, 1},
        SequenceCase{"zero-length stitch", {0x03, 0x00, 0x03, 0x00, 0x00, 0xF3}, "", {{0, 0, false, 0}}, 1},
        SequenceCase{"jump, empty colour change, stitch",
                     {0x05, 0x00, 0x83, 0x00, 0x00, 0xC3, 0x02, 0x00, 0x03, 0x00, 0x00, 0xF3},
                     "",
                     {{10, 0, true, 0}, {-1, 0, false, 1}},
                     2},
        SequenceCase{"colour change with a step",
                     {0x05, 0x00, 0xC3, 0x01, 0x00, 0x03, 0x00, 0x00, 0xF3},
                     "",
                     {{10, 0, true, 0}, {1, 0, false, 1}},
                     2},
        SequenceCase{"end before the first stitch is a colour change",
                     {0x00, 0x00, 0xF3, 0x01, 0x00, 0xF3, 0x01, 0x00, 0x03, 0x00, 0x00, 0xF3},
                     "",
                     {{1, 0, true, 1}, {1, 0, false, 2}},
                     3},
        SequenceCase{"only jumps", {0x05, 0x00, 0x83, 0x05, 0x00, 0x83, 0x00, 0x00, 0xF3}, kUnsupported, {}, 0},
        SequenceCase{"no end record", {0x01, 0x00, 0x03, 0x01, 0x00, 0x03}, kUnsupported, {}, 0},
        SequenceCase{"ends on a colour change", {0x01, 0x00, 0x03, 0x00, 0x00, 0xC3}, kUnsupported, {}, 0},
        SequenceCase{"records after the end are never looked at",
                     {0x01, 0x00, 0x03, 0x00, 0x00, 0xF3, 0x00, 0x00, 0x00, 0x00, 0x00, 0x43, 0x01, 0x00, 0x03},
                     "",
                     {{1, 0, false, 0}},
                     1},
        SequenceCase{"trailing byte", {0x01, 0x00, 0x03, 0x00, 0x00, 0xF3, 0x00}, "", {{1, 0, false, 0}}, 1},
        SequenceCase{"two trailing bytes", {0x01, 0x00, 0x03, 0x00, 0x00, 0xF3, 0x00, 0x00}, "", {{1, 0, false, 0}}, 1},
        SequenceCase{"trailing bytes cannot hold an end record", {0x01, 0x00, 0x03, 0xF3, 0xF3}, kUnsupported, {}, 0},
        SequenceCase{"first failure wins: sequin", {0x01, 0x00, 0x03, 0x00, 0x00, 0x43, 0x00, 0x00, 0x00}, kSequins, {}, 0},
        SequenceCase{"first failure wins: invalid",
                     {0x01, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x43},
                     kInvalidDstRecord,
                     {},
                     0},
        SequenceCase{"failure after many stitches discards them",
                     {0x01, 0x00, 0x03, 0x01, 0x00, 0x03, 0x01, 0x00, 0x02, 0x00, 0x00, 0xF3},
                     kInvalidDstRecord,
                     {},
                     0}));

TEST(DstRecords, LongWalkAccumulatesPositions) {
    Bytes bytes = dstFile({});
    for (int i = 0; i < 1000; ++i) {
        appendDstRecord(bytes, 121, -121, i % 2 ? DstKind::jump : DstKind::stitch);
    }
    appendDstRecord(bytes, 0, 0, DstKind::end);
    const Design design = Design::read(bytes, "a.dst");
    ASSERT_EQ(design.moves.size(), 1000u);
    EXPECT_EQ(design.moves.back().x, 121000);
    EXPECT_EQ(design.moves.back().y, -121000);
    EXPECT_EQ(design.stitches(), 500);
    EXPECT_EQ(design.longJumps(), 500);
    EXPECT_EQ(design.size().width, 12100.0);
}

TEST(DstRecords, PassesFollowColourChanges) {
    Bytes bytes = dstFile({});
    for (int pass = 0; pass < 5; ++pass) {
        appendDstRecord(bytes, 3, 4, DstKind::stitch);
        appendDstRecord(bytes, pass, 0, DstKind::colorChange);
    }
    appendDstRecord(bytes, 0, 0, DstKind::end);
    const Design design = Design::read(bytes, "a.dst");
    EXPECT_EQ(design.colors, 6);
    ASSERT_EQ(design.moves.size(), 9u);  // the first colour change has no step
    std::int64_t previous = 0;
    for (const Movement& m : design.moves) {
        EXPECT_GE(m.color, previous);
        EXPECT_LT(m.color, design.colors);
        previous = m.color;
    }
}

}  // namespace
}  // namespace loomvane
