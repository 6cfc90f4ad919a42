// The machine formats beside DST and PES: one table of records -> movements
// per format, then what they share (the list of formats, the size limit).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "design/design.h"
#include "design/design_bytes.h"
#include "design/formats.h"
#include "design/reading_test_support.h"

namespace loomvane {
namespace {

using namespace loomvane::testing;

// Every table below is an instance of this one body, so a new format or case needs only a row,
// never new test code. GoogleTest numbers the rows by their order in ::testing::Values, which
// means a row put in the middle shifts the numbers of those after it. PrintTo(RecordCase) adds the
// extension and the description to a failure, and those stay stable.
TEST_P(Records, ReadAsMovements) {
    const RecordCase& c = GetParam();
    // A row holds only records. designFile puts the header of the row's extension in front, so the
    // DSZ row with an empty list still tests a file that has its header.
    const Bytes bytes = designFile(c.extension, c.records);
    // The reader is picked by the name as well as the bytes, so the extension given here must be
    // the one designFile built the header for.
    const std::string name = std::string("a.") + c.extension;
    // Only a JobError turns into text here. An exception of another type leaves readFailure and
    // fails the row, so a reader must report bad input as a JobError.
    const std::string failure = readFailure(bytes, name);
    // The message is compared as text, not by pointer, so a row may use a shared constant or a
    // literal such as "Invalid EXP record.". This has to be an ASSERT: a file that reads although
    // its row expects a failure would otherwise go on to be compared with an empty step list.
    ASSERT_EQ(failure, c.failure);
    // Rows that expect a failure carry {} and 0 as placeholders for steps and colours, and these
    // are not compared.
    if (failure.empty()) {
        // readFailure drops the design it reads, so the bytes are read a second time to get the
        // movements.
        const Design design = Design::read(bytes, name);
        // The steps are relative and the movements absolute. In the EXP row where 80 01 carries
        // the step 05 00, the steps (1, -1), (5, 0) and (2, -2) must come out as the places (1,
        // -1), (6, -1) and (8, -3), the first two in pass 0 and the last in pass 1. A wrong number
        // of movements ends only expectSteps, not this test, so the colour count below is still
        // checked.
        expectSteps(design, c.steps);
        // The steps alone can't show a pass that has no movements. The EXP row with a leading and
        // a trailing colour change would match its single step even if the reader counted three
        // passes; only this line demands 1.
        EXPECT_EQ(design.colors, c.colors);
    }
}

// EXP: two signed bytes, y upwards; 0x80, a code and a 2-byte step.
INSTANTIATE_TEST_SUITE_P(
    Exp, Records,
    ::testing::Values(
        RecordCase{"exp",
                   "stitches and their signs, no end record",
                   {0x0A, 0x14, 0xF6, 0xEC, 0x7F, 0x81},
                   "",
                   {{10, -20, false, 0}, {-10, 20, false, 0}, {127, 127, false, 0}},
                   1},
        RecordCase{
            "exp", "80 02 is a stitch, for steps of -128", {0x80, 0x02, 0x80, 0x80}, "", {{-128, 128, false, 0}}, 1},
        RecordCase{"exp",
                   "80 04 is a jump",
                   {0x01, 0x01, 0x80, 0x04, 0x14, 0x0A},
                   "",
                   {{1, -1, false, 0}, {20, -10, true, 0}},
                   1},
        RecordCase{"exp",
                   "80 01 changes colour; its step travels in the pass that ends",
                   {0x01, 0x01, 0x80, 0x01, 0x05, 0x00, 0x02, 0x02},
                   "",
                   {{1, -1, false, 0}, {5, 0, true, 0}, {2, -2, false, 1}},
                   2},
        RecordCase{"exp",
                   "80 80 trims; its two bytes are not a step",
                   {0x01, 0x01, 0x80, 0x80, 0x05, 0x05, 0x02, 0x02},
                   "",
                   {{1, -1, false, 0}, {2, -2, false, 0}},
                   1},
        RecordCase{
            "exp", "a code it does not define", {0x01, 0x01, 0x80, 0x03, 0x00, 0x00}, "Invalid EXP record.", {}, 0},
        RecordCase{"exp", "a cut-off stitch is ignored", {0x01, 0x01, 0x02}, "", {{1, -1, false, 0}}, 1},
        RecordCase{"exp", "a cut-off control is ignored", {0x01, 0x01, 0x80, 0x04, 0x05}, "", {{1, -1, false, 0}}, 1},
        RecordCase{"exp",
                   "a leading and a trailing colour change add no pass",
                   {0x80, 0x01, 0x00, 0x00, 0x01, 0x01, 0x80, 0x01, 0x00, 0x00},
                   "",
                   {{1, -1, false, 0}},
                   1},
        RecordCase{"exp",
                   "two colour changes in a row start one pass",
                   {0x01, 0x01, 0x80, 0x01, 0x00, 0x00, 0x80, 0x01, 0x00, 0x00, 0x02, 0x02},
                   "",
                   {{1, -1, false, 0}, {2, -2, false, 1}},
                   2},
        RecordCase{"exp",
                   "travel after the last colour change stays in the last pass",
                   {0x01, 0x01, 0x80, 0x01, 0x00, 0x00, 0x80, 0x04, 0x05, 0x05},
                   "",
                   {{1, -1, false, 0}, {5, -5, true, 0}},
                   1},
        RecordCase{"exp", "jumps only", {0x80, 0x04, 0x05, 0x05}, kUnsupported, {}, 0},
        RecordCase{"exp", "empty file", {}, kUnsupported, {}, 0}));

// TAP: DST's records without a header, read exactly as DST reads them.
INSTANTIATE_TEST_SUITE_P(
    Tap, Records,
    ::testing::Values(
        RecordCase{
            "tap", "records from the first byte", {0x01, 0x00, 0x03, 0x00, 0x00, 0xF3}, "", {{1, 0, false, 0}}, 1},
        RecordCase{"tap",
                   "jump, colour change, stitch",
                   {0x05, 0x00, 0x83, 0x05, 0x00, 0xC3, 0x02, 0x00, 0x03, 0x00, 0x00, 0xF3},
                   "",
                   {{10, 0, true, 0}, {10, 0, true, 0}, {-1, 0, false, 1}},
                   2},
        RecordCase{"tap", "DST's messages", {0x01, 0x00, 0x03, 0x00, 0x00, 0x00}, kInvalidDstRecord, {}, 0},
        RecordCase{"tap", "sequins", {0x01, 0x00, 0x03, 0x00, 0x00, 0x43}, kSequins, {}, 0},
        RecordCase{"tap", "no end record", {0x01, 0x00, 0x03, 0x00, 0x00}, kUnsupported, {}, 0}));

// DSB: ctrl, b1, b2; dx = b2 (0x20: negative), dy = -b1 (0x40: +b1).
INSTANTIATE_TEST_SUITE_P(
    Dsb, Records,
    ::testing::Values(
        RecordCase{"dsb",
                   "stitches and their sign bits",
                   {0x00, 0x14, 0x0A, 0x20, 0x14, 0x0A, 0x40, 0x14, 0x0A, 0xE0, 0xFF, 0xFF, 0xF8, 0x00, 0x00},
                   "",
                   {{10, -20, false, 0}, {-10, -20, false, 0}, {10, 20, false, 0}, {-255, 255, false, 0}},
                   1},
        RecordCase{"dsb",
                   "low five bits 1: a jump, whatever the high bits",
                   {0x00, 0x01, 0x01, 0xE1, 0x14, 0x0A, 0xF8, 0x00, 0x00},
                   "",
                   {{1, -1, false, 0}, {-10, 20, true, 0}},
                   1},
        RecordCase{"dsb",
                   "E7 trims; a step travels as a jump",
                   {0x00, 0x01, 0x01, 0xE7, 0x00, 0x00, 0xE7, 0x02, 0x03, 0xF8, 0x00, 0x00},
                   "",
                   {{1, -1, false, 0}, {-3, 2, true, 0}},
                   1},
        RecordCase{"dsb",
                   "E8 stops and E9 to F7 change needles, each with its step",
                   {0x00, 0x01, 0x01, 0xE8, 0x00, 0x05, 0x00, 0x01, 0x01, 0xE9, 0x00, 0x00,
                    0x00, 0x01, 0x01, 0xF7, 0x00, 0x00, 0x00, 0x01, 0x01, 0xF8, 0x00, 0x00},
                   "",
                   {{1, -1, false, 0}, {-5, 0, true, 0}, {1, -1, false, 1}, {1, -1, false, 2}, {1, -1, false, 3}},
                   4},
        RecordCase{"dsb",
                   "a trailing needle change adds no pass",
                   {0x00, 0x01, 0x01, 0xE9, 0x00, 0x00, 0xF8, 0x00, 0x00},
                   "",
                   {{1, -1, false, 0}},
                   1},
        RecordCase{"dsb",
                   "records after the end are not read",
                   {0x00, 0x01, 0x01, 0xF8, 0x00, 0x00, 0xE6, 0x00, 0x00},
                   "",
                   {{1, -1, false, 0}},
                   1},
        RecordCase{
            "dsb", "a code it does not define", {0x00, 0x01, 0x01, 0xE6, 0x00, 0x00}, "Invalid DSB record.", {}, 0},
        RecordCase{"dsb", "F9 is not an end", {0x00, 0x01, 0x01, 0xF9, 0x00, 0x00}, "Invalid DSB record.", {}, 0},
        RecordCase{"dsb", "an end before any stitch", {0x01, 0x01, 0x01, 0xF8, 0x00, 0x00}, kUnsupported, {}, 0},
        RecordCase{"dsb", "no end record, a cut-off one", {0x00, 0x01, 0x01, 0xF8, 0x00}, kUnsupported, {}, 0}));

// DSZ: b0, b1, ctrl; dx = b1 (0x40: negative), dy = -b0 (0x20: +b0); no end record.
INSTANTIATE_TEST_SUITE_P(
    Dsz, Records,
    ::testing::Values(
        RecordCase{"dsz",
                   "stitches and their sign bits, no end record",
                   {0x14, 0x0A, 0x00, 0x14, 0x0A, 0x40, 0x14, 0x0A, 0x20, 0xFF, 0xFF, 0xE0},
                   "",
                   {{10, -20, false, 0}, {-10, -20, false, 0}, {10, 20, false, 0}, {-255, 255, false, 0}},
                   1},
        RecordCase{"dsz",
                   "low five bits 1: a jump",
                   {0x01, 0x01, 0x00, 0x14, 0x0A, 0x81},
                   "",
                   {{1, -1, false, 0}, {10, -20, true, 0}},
                   1},
        RecordCase{"dsz",
                   "9B trims",
                   {0x01, 0x01, 0x00, 0x00, 0x00, 0x9B, 0x03, 0x02, 0x9B},
                   "",
                   {{1, -1, false, 0}, {2, -3, true, 0}},
                   1},
        RecordCase{"dsz",
                   "82 stops and 83 to 9A change needles",
                   {0x01, 0x01, 0x00, 0x00, 0x05, 0x82, 0x01, 0x01, 0x00, 0x00, 0x00,
                    0x83, 0x01, 0x01, 0x00, 0x00, 0x00, 0x9A, 0x01, 0x01, 0x00},
                   "",
                   {{1, -1, false, 0}, {5, 0, true, 0}, {1, -1, false, 1}, {1, -1, false, 2}, {1, -1, false, 3}},
                   4},
        RecordCase{"dsz",
                   "a trailing needle change and cut-off bytes",
                   {0x01, 0x01, 0x00, 0x00, 0x00, 0x91, 0x01, 0x01},
                   "",
                   {{1, -1, false, 0}},
                   1},
        RecordCase{
            "dsz", "a code it does not define", {0x01, 0x01, 0x00, 0x00, 0x00, 0x9C}, "Invalid DSZ record.", {}, 0},
        RecordCase{"dsz", "02 is not a jump", {0x01, 0x01, 0x00, 0x00, 0x00, 0x02}, "Invalid DSZ record.", {}, 0},
        RecordCase{"dsz", "jumps only", {0x01, 0x01, 0x01}, kUnsupported, {}, 0},
        RecordCase{"dsz", "header only", {}, kUnsupported, {}, 0}));

// 10O: no header; ctrl, b1, b2 as DSB; low five bits 0x10: a jump.
INSTANTIATE_TEST_SUITE_P(
    TenO, Records,
    ::testing::Values(
        RecordCase{"10o",
                   "a start code, stitches and their sign bits",
                   {0x8A, 0x05, 0x05, 0x00, 0x14, 0x0A, 0x60, 0x14, 0x0A, 0x87, 0x00, 0x00},
                   "",
                   {{10, -20, false, 0}, {-10, 20, false, 0}},
                   1},
        RecordCase{"10o",
                   "10 and 90 are jumps",
                   {0x00, 0x01, 0x01, 0x10, 0x01, 0x02, 0x90, 0x01, 0x02, 0x87, 0x00, 0x00},
                   "",
                   {{1, -1, false, 0}, {2, -1, true, 0}, {2, -1, true, 0}},
                   1},
        RecordCase{"10o",
                   "81 trims",
                   {0x00, 0x01, 0x01, 0x81, 0x00, 0x00, 0x81, 0x01, 0x02, 0x87, 0x00, 0x00},
                   "",
                   {{1, -1, false, 0}, {2, -1, true, 0}},
                   1},
        RecordCase{"10o",
                   "85 changes colour and 82 stops",
                   {0x00, 0x01, 0x01, 0x85, 0x00, 0x03, 0x00, 0x01, 0x01, 0x82, 0x00,
                    0x00, 0x00, 0x01, 0x01, 0x85, 0x00, 0x00, 0x87, 0x00, 0x00},
                   "",
                   {{1, -1, false, 0}, {3, 0, true, 0}, {1, -1, false, 1}, {1, -1, false, 2}},
                   3},
        RecordCase{"10o", "01 is not a jump", {0x00, 0x01, 0x01, 0x01, 0x00, 0x00}, "Invalid 10O record.", {}, 0},
        RecordCase{"10o", "86 is not defined", {0x00, 0x01, 0x01, 0x86, 0x00, 0x00}, "Invalid 10O record.", {}, 0},
        RecordCase{"10o", "no end record", {0x00, 0x01, 0x01, 0x87, 0x00}, kUnsupported, {}, 0}));

// U01: a 256-byte header; ctrl, b1, b2 as DSB; the kind is ctrl & 0x1F.
INSTANTIATE_TEST_SUITE_P(
    U01, Records,
    ::testing::Values(
        RecordCase{"u01",
                   "0, 2 and 4 stitch, 1, 3 and 5 jump; sign bits as DSB",
                   {0x00, 0x14, 0x0A, 0x22, 0x14, 0x0A, 0x44, 0x14, 0x0A, 0x61, 0x01,
                    0x01, 0x03, 0x01, 0x01, 0x05, 0x01, 0x01, 0x18, 0x00, 0x00},
                   "",
                   {{10, -20, false, 0},
                    {-10, -20, false, 0},
                    {10, 20, false, 0},
                    {-1, 1, true, 0},
                    {1, -1, true, 0},
                    {1, -1, true, 0}},
                   1},
        RecordCase{"u01",
                   "6 and 7 trim",
                   {0x00, 0x01, 0x01, 0x06, 0x00, 0x00, 0x07, 0x01, 0x02, 0x18, 0x00, 0x00},
                   "",
                   {{1, -1, false, 0}, {2, -1, true, 0}},
                   1},
        RecordCase{"u01",
                   "8 stops and 09 to 17 change needles, each with its step",
                   {0x00, 0x01, 0x01, 0x08, 0x00, 0x04, 0x00, 0x01, 0x01, 0x09, 0x00,
                    0x00, 0x00, 0x01, 0x01, 0xF7, 0x00, 0x00, 0x18, 0x00, 0x00},
                   "",
                   {{1, -1, false, 0}, {4, 0, true, 0}, {1, -1, false, 1}, {1, -1, false, 2}},
                   3},
        RecordCase{
            "u01", "a code it does not define", {0x00, 0x01, 0x01, 0x19, 0x00, 0x00}, "Invalid U01 record.", {}, 0},
        RecordCase{"u01", "no end record", {0x00, 0x01, 0x01}, kUnsupported, {}, 0}));

// JEF: the stitches start at the offset in the first four bytes; 0x80 codes.
INSTANTIATE_TEST_SUITE_P(
    Jef, Records,
    ::testing::Values(
        RecordCase{"jef",
                   "stitches, a jump and the end",
                   {0x0A, 0x14, 0xF6, 0xEC, 0x80, 0x02, 0x80, 0x7F, 0x80, 0x10},
                   "",
                   {{10, -20, false, 0}, {-10, 20, false, 0}, {-128, -127, true, 0}},
                   1},
        RecordCase{"jef",
                   "80 01 changes colour; its two bytes are not a step",
                   {0x01, 0x01, 0x80, 0x01, 0x05, 0x05, 0x02, 0x02, 0x80, 0x01, 0x00, 0x00, 0x80, 0x10},
                   "",
                   {{1, -1, false, 0}, {2, -2, false, 1}},
                   2},
        RecordCase{
            "jef", "a code it does not define", {0x01, 0x01, 0x80, 0x04, 0x00, 0x00}, "Invalid JEF record.", {}, 0},
        RecordCase{"jef", "no end record, a cut-off jump", {0x01, 0x01, 0x80, 0x02, 0x05}, kUnsupported, {}, 0}));

// XXX: a 256-byte header; 0x7D/0x7E long jumps, 0x7F codes.
INSTANTIATE_TEST_SUITE_P(
    Xxx, Records,
    ::testing::Values(
        RecordCase{"xxx",
                   "stitches, long jumps and 7F 01 jumps",
                   {0x0A, 0x14, 0x7D, 0x2C, 0x01, 0x38, 0xFF, 0x7E, 0x00, 0x80, 0x00, 0x80, 0x7F, 0x01, 0xF6, 0xEC,
                    0x7F, 0x7F},
                   "",
                   {{10, -20, false, 0}, {300, 200, true, 0}, {-32768, 32768, true, 0}, {-10, 20, true, 0}},
                   1},
        RecordCase{"xxx",
                   "7F 03 trims",
                   {0x01, 0x01, 0x7F, 0x03, 0x00, 0x00, 0x7F, 0x03, 0x02, 0x01, 0x7F, 0x18},
                   "",
                   {{1, -1, false, 0}, {2, -1, true, 0}},
                   1},
        RecordCase{"xxx",
                   "7F 08 and 7F 0A to 17 change colour; their bytes are not a step",
                   {0x01, 0x01, 0x7F, 0x08, 0x05, 0x05, 0x01, 0x01, 0x7F, 0x0A, 0x00, 0x00, 0x01,
                    0x01, 0x7F, 0x17, 0x00, 0x00, 0x01, 0x01, 0x7F, 0x08, 0x00, 0x00, 0x7F, 0x7F},
                   "",
                   {{1, -1, false, 0}, {1, -1, false, 1}, {1, -1, false, 2}, {1, -1, false, 3}},
                   4},
        RecordCase{"xxx", "7F 09 is not defined", {0x01, 0x01, 0x7F, 0x09, 0x00, 0x00}, "Invalid XXX record.", {}, 0},
        RecordCase{
            "xxx", "no end record, a cut-off long jump", {0x01, 0x01, 0x7D, 0x00, 0x01, 0x00}, kUnsupported, {}, 0}));

// PEC: "#PEC0001", then the PEC section that PES files embed.
INSTANTIATE_TEST_SUITE_P(
    Pec, Records,
    ::testing::Values(RecordCase{"pec",
                                 "a stitch, a colour change, a stitch",
                                 {0x0A, 0x0A, 0xFE, 0xB0, 0x01, 0x05, 0x05, 0xFF, 0x00},
                                 "",
                                 {{10, 10, false, 0}, {5, 5, false, 1}},
                                 2},
                      RecordCase{"pec", "PEC's messages", {0x0A, 0x0A, 0x0A}, kIncompleteCoordinate, {}, 0}));

// The order of the checks decides the message: a file whose first eight bytes are wrong is not a
// PEC file at all and is unsupported, while one with the right magic but no room for its section
// gets PEC's own message.
TEST(PecFile, NeedsItsMagicAndASection) {
    // Each of these is close to the real magic: another last digit, the letters of PES, and lower
    // case. A reader that compared only the first few bytes, or ignored case, would let one of
    // them through.
    for (const char* magic : {"#PEC0002", "#PES0001", "#pec0001"}) {
        // The records are a plain stitch and an end, so the magic written over the front is the
        // one thing wrong with the file.
        Bytes bytes = pecFile({0x0A, 0x14, 0xFF, 0x00});
        // Exactly eight characters are copied, without the terminating null, so the byte after the
        // magic keeps its value.
        std::copy(magic, magic + 8, bytes.begin());
        EXPECT_EQ(readFailure(bytes, "a.pec"), kUnsupported) << magic;
    }
    // Seven correct bytes, one short of the magic. The reader must check the length before it
    // compares, or it would read past the end of the buffer.
    EXPECT_EQ(readFailure(Bytes{'#', 'P', 'E', 'C', '0', '0', '0'}, "a.pec"), kUnsupported);
    // Here the magic is whole and three more bytes follow, so the file counts as PEC and the
    // complaint moves on to the section.
    EXPECT_EQ(readFailure(Bytes{'#', 'P', 'E', 'C', '0', '0', '0', '1', 'L', 'A', ':'}, "a.pec"), kMissingPec);
}

// JEF says itself where its stitches begin, so the offset is input like any other and needs a
// bound on both sides. The cases go from a file too short to hold an offset, through offsets that
// are too low, to ones past the end, with one valid file in between for comparison.
TEST(JefFile, StitchOffsetMustLieInTheFilePastItsHeader) {
    // Three bytes can't hold the four-byte offset, even though the first one already looks like a
    // plausible value.
    EXPECT_EQ(readFailure(Bytes{116, 0, 0}, "a.jef"), kUnsupported);
    // An offset into the header, the offset's own four bytes included, would
    // read the header as stitches.
    for (const std::uint8_t offset : {0, 2, 4, 115}) {
        // A fresh file for each offset, valid until its first byte is overwritten.
        Bytes bytes = designFile("jef", {0x0A, 0x0A, 0x80, 0x10});
        // Byte 0 is the lowest byte of the offset and byte 3 the highest, so for small values this
        // one assignment is enough. 115 is the case right at the edge of the header.
        bytes[0] = offset;
        // A std::uint8_t would be streamed as a character; int{offset} prints the number.
        EXPECT_EQ(readFailure(bytes, "a.jef"), kUnsupported) << int{offset};
    }
    // A whole file of eight bytes with offset 0. Taken at its word it would read as the stitches
    // (0, 0), (0, 0) and (10, -10) followed by the end record 80 10, and so pass as a valid
    // design.
    EXPECT_EQ(readFailure(Bytes{0x00, 0x00, 0x00, 0x00, 0x0A, 0x0A, 0x80, 0x10}, "a.jef"), kUnsupported);
    // The same records with the offset left as designFile wrote it read as one stitch; 0x0A
    // upwards in the file becomes -10 here. This shows that the refusals above come from the
    // offset and not from the records.
    expectSteps(Design::read(designFile("jef", {0x0A, 0x0A, 0x80, 0x10}), "a.jef"), {{10, -10, false, 0}});
    Bytes bytes = designFile("jef", {0x01, 0x01, 0x80, 0x10});
    // One past the size of the file. The cast keeps the value only while the file is shorter than
    // 255 bytes, so longer records here would quietly test another offset.
    bytes[0] = static_cast<std::uint8_t>(bytes.size() + 1);
    EXPECT_EQ(readFailure(bytes, "a.jef"), kUnsupported);
    // With the top byte set the offset is 0xFF000000 or more, which a signed 32-bit read would
    // turn into a negative number. It must be refused either way, and no sum with it may wrap back
    // into the file.
    bytes[3] = 0xFF;
    EXPECT_EQ(readFailure(bytes, "a.jef"), kUnsupported);
}

// These formats have a header of fixed length that is skipped before the first record, so the
// length has to be checked before the skip.
TEST(HeaderFormats, TooShortForTheirHeader) {
    // The sizes are in bytes; 0x1D78 is 7544. All pairs must have the same type, a const char* and
    // an int, for the braced list to be deduced.
    for (const auto& [extension, header] : {std::pair{"dsb", 512}, std::pair{"dsz", 512}, std::pair{"u01", 256},
                                            std::pair{"xxx", 256}, std::pair{"sew", 0x1D78}}) {
        // One byte less than the header, for example 511 zeros for DSB, is the longest file that
        // must still fail for its length. The parentheses choose the constructor that takes a
        // count and a value.
        const Bytes bytes(static_cast<std::size_t>(header - 1), 0x00);
        // The check matters most for DSZ: it needs no end record and a control byte of 0 is a
        // stitch, so zeros taken for records could read as a design.
        EXPECT_EQ(readFailure(bytes, std::string("a.") + extension), kUnsupported) << extension;
    }
}

// ---- the list of formats

// One small valid file of every format, whose last movement is a stitch at x = 1.
const std::map<std::string, Bytes>& oneStitchFiles() {
    // Built on the first call and shared by the tests below, which copy an entry before they
    // change it. The map keeps its keys sorted, and the comparison with the list of formats relies
    // on that. A format added to designExtensions() needs an entry here too. Coordinates are in
    // tenths of a millimetre; the PC formats store finer units, so their 154 has to come out as 1.
    static const std::map<std::string, Bytes> files{
        {"dst", designFile("dst", {0x01, 0x00, 0x03, 0x00, 0x00, 0xF3})},
        {"tap", designFile("tap", {0x01, 0x00, 0x03, 0x00, 0x00, 0xF3})},
        {"pes", designFile("pes", {0x01, 0x00, 0xFF, 0x00})},
        {"pec", designFile("pec", {0x01, 0x00, 0xFF, 0x00})},
        {"exp", designFile("exp", {0x01, 0x00})},
        {"jef", designFile("jef", {0x01, 0x00, 0x80, 0x10})},
        {"xxx", designFile("xxx", {0x01, 0x00, 0x7F, 0x7F})},
        {"dsb", designFile("dsb", {0x00, 0x00, 0x01, 0xF8, 0x00, 0x00})},
        {"dsz", designFile("dsz", {0x00, 0x01, 0x00})},
        {"10o", designFile("10o", {0x00, 0x00, 0x01, 0x87, 0x00, 0x00})},
        {"u01", designFile("u01", {0x00, 0x00, 0x01, 0x18, 0x00, 0x00})},
        {"vp3", designFile("vp3", {0x01, 0x00})},
        {"sew", designFile("sew", {0x01, 0x00, 0x80, 0x10})},
        {"pcs", designFile("pcs", pcRecords({{0, 0, 4}, {154, 0, 0}}))},
        {"pcd", designFile("pcd", pcRecords({{0, 0, 4}, {154, 0, 0}}))},
        {"pcq", designFile("pcq", pcRecords({{0, 0, 4}, {154, 0, 0}}))},
        {"pcm", designFile("pcm", pcRecords({{0, 0, 4}, {154, 0, 0}}, true))},
        {"shv", designFile("shv", {0x01, 0x00})},
        {"hus", designFile("hus", {0x80, 0x01, 0x00, 0x90, 0x00, 0x00})},
        {"vip", designFile("vip", {0x80, 0x01, 0x00, 0x90, 0x00, 0x00})},
        {"stx", designFile("stx", {0x01, 0x00})},
        {"zxy", designFile("zxy", {0x00, 0x01, 0x00, 0x20, 0xFF, 0x00})},
        {"new", designFile("new", {0x01, 0x00, 0x00, 0x00, 0x00, 0x11})},
    };
    return files;
}

// Ties three things together: the list of extensions, the check of a file name and the reader
// chosen for it. A format added to only one of them fails here.
TEST(DesignFormats, EveryListedFormatReadsInAnyCase) {
    // Copied because it is sorted next. Both iterators must belong to one container, so
    // designExtensions() has to hand out the same list on each call rather than a fresh copy.
    std::vector<std::string> listed(designExtensions().begin(), designExtensions().end());
    // The order of the list itself is left free. Sorting brings it into the order of the map's
    // keys, where "10o" comes before the letters.
    std::sort(listed.begin(), listed.end());
    std::vector<std::string> known;
    for (const auto& [extension, bytes] : oneStitchFiles()) {
        known.push_back(extension);
    }
    // Fails in both directions: for a listed format without a sample and for a sample that is not
    // listed. An extension listed twice shows up as well, since the map holds each key once.
    EXPECT_EQ(listed, known);
    for (const auto& [extension, bytes] : oneStitchFiles()) {
        std::string upper = extension;
        // std::toupper works on int, hence the cast back to char. Digits stay as they are, so
        // "10o" becomes "10O".
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](char c) { return static_cast<char>(std::toupper(c)); });
        // For jef these are "cake.jef", "CAKE.JEF" and "dir/Cake.Jef". The last one also has a
        // folder in front, which must not disturb the search for the extension.
        for (const std::string& name :
             {"cake." + extension, "CAKE." + upper, "dir/Cake." + upper.substr(0, 1) + extension.substr(1)}) {
            // The name check and the reader must agree: a name accepted here has to be readable by
            // the next line.
            EXPECT_TRUE(isDesignFileName(name)) << name;
            const Design design = Design::read(bytes, name);
            // Some samples need other movements before their stitch, so the number of stitches is
            // checked and not the number of movements.
            EXPECT_EQ(design.stitches(), 1) << name;
            // back() needs at least one movement. A design that reads has one, as files without
            // any stitch are refused.
            EXPECT_EQ(design.moves.back().x, 1) << name;
        }
    }
}

// Only an extension at the very end of the file name counts, and it needs a name before it. ".exp"
// has no name, "exp" no dot, "cake.exp.bak" has the extension too early, "cake.ex" only part of
// one, and in "dir.jef/cake" the dot belongs to the folder.
TEST(DesignFormats, OtherNamesAreNotDesigns) {
    for (const char* name : {"cake.txt", "cake", ".exp", "cake.exp.bak", "cake.ex", "exp", "dir.jef/cake"}) {
        EXPECT_FALSE(isDesignFileName(name)) << name;
        // The bytes are a valid EXP file, so only the name can cause the refusal. EXP has neither
        // magic nor end record, which leaves nothing in the content to recognise it by: the reader
        // must not fall back on guessing.
        EXPECT_EQ(readFailure(oneStitchFiles().at("exp"), name), kUnsupported) << name;
    }
}

// The limit must be checked before a reader sees the bytes, so that an oversized file costs no
// parsing and gets the same message whatever its format.
TEST(DesignFormats, SizeLimitComesFirstForEveryFormat) {
    for (const auto& [extension, bytes] : oneStitchFiles()) {
        // A copy, because the samples are const and shared with the other tests.
        Bytes large = bytes;
        // Exactly the limit, so a file of kDesignFileLimitBytes is already refused and the largest
        // one that may read is a byte smaller. resize() keeps the valid start and appends zeros,
        // so formats with an end record would otherwise still find a complete design at the front.
        large.resize(kDesignFileLimitBytes, 0x00);
        // Zeros after the sample would mean different things to different readers, stitches in EXP
        // or ignored bytes after the end in DSB. Getting kTooLarge for each extension shows that
        // none of them got that far.
        EXPECT_EQ(readFailure(large, "a." + extension), kTooLarge) << extension;
    }
}

}  // namespace
}  // namespace loomvane
