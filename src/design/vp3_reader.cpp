// Pfaff and Husqvarna Viking VP3: "%vsm%", a header of strings and fixed
// fields, then colour blocks. Each block holds its start position and the
// steps from there. Big-endian throughout; a string is a u16 byte count and
// that many bytes.
#include "design/byte_order.h"
#include "design/records.h"

namespace loomvane::detail {
namespace {

void skipString(HeaderWalk& walk) {
    walk.skip(walk.u16be());
}

// Two signed bytes, y downwards; 0x80 and a code for the rest.
Record vp3Record(const std::uint8_t* p, std::size_t left) {
    if (left < 2) {
        return {};
    }
    if (p[0] != 0x80) {
        return {RecordKind::stitch, static_cast<std::int8_t>(p[0]), static_cast<std::int8_t>(p[1]), 2};
    }
    switch (p[1]) {
        case 0x01:
            // dx and dy as s16, then two bytes (80 02 in every file seen) that are not read.
            if (left < 8) {
                return {};
            }
            return {RecordKind::jump, signed16(bigEndian(p + 2, 2)), signed16(bigEndian(p + 4, 2)), 8};
        case 0x03:
            return {.kind = RecordKind::trim, .bytes = 2};
        case 0x00:
        case 0x02:
            return {.kind = RecordKind::nothing, .bytes = 2};
        default:
            return {.kind = RecordKind::invalid, .bytes = 2};
    }
}

}  // namespace

void readVp3(std::span<const std::uint8_t> bytes, Design& design) {
    if (bytes.size() < 5 || bytes[0] != '%' || bytes[1] != 'v' || bytes[2] != 's' || bytes[3] != 'm' ||
        bytes[4] != '%') {
        throw JobError(kUnsupported);
    }
    HeaderWalk header(bytes, 6);
    skipString(header);
    header.skip(7);
    skipString(header);
    header.skip(32 + 8 + 27);  // the hoop centre among them: not used
    skipString(header);
    header.skip(24);
    skipString(header);
    const std::uint64_t blocks = header.u16be();

    design.moves.reserve(bytes.size() / 2);
    MovementBuilder builder(design);
    std::uint64_t blockAt = header.at();
    for (std::uint64_t k = 0; k < blocks; ++k) {
        HeaderWalk block(bytes, blockAt);
        block.skip(3);
        const std::uint64_t blockEnd = blockAt + 7 + block.u32be();
        // The start in micrometres from the design's centre, y upwards.
        const std::int64_t startX = block.s32be();
        const std::int64_t startY = block.s32be();
        const std::uint64_t threads = block.u8();
        block.skip(1 + threads * 6 + 2);
        skipString(block);
        skipString(block);
        skipString(block);
        block.skip(8 + 3);
        const std::uint64_t stitchBytes = block.u32be();
        const std::uint64_t stitchesAt = block.at() + 3;
        const std::uint64_t stitchesEnd = block.at() + stitchBytes;
        if (blockEnd > bytes.size() || stitchBytes < 3 || stitchesEnd > blockEnd) {
            throw JobError(kUnsupported);
        }

        if (k > 0) {
            builder.add({.kind = RecordKind::colourChange}, kInvalidVp3Record);
        }
        // The needle travels to the block's start: a jump, or nothing when it
        // stands there. Rounding the absolute start half up keeps every step
        // exact, even where a writer puts the start on a half tenth.
        const std::int64_t x = floorDivide(startX + 50, 100);
        const std::int64_t y = floorDivide(-startY + 50, 100);
        builder.add({RecordKind::trim, x - builder.x(), y - builder.y(), 0}, kInvalidVp3Record);

        const auto records = bytes.subspan(stitchesAt, stitchesEnd - stitchesAt);
        if (addRecords(records, builder, kInvalidVp3Record, vp3Record) == RecordsEnd::cutOff) {
            throw JobError(kUnsupported);
        }
        blockAt = blockEnd;
    }
    builder.finish();
}

}  // namespace loomvane::detail
