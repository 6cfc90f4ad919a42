// Janome JEF: the stitches start at the offset held in the first four bytes
// (little-endian), past those bytes. A stitch is two signed bytes as in EXP; a
// control record is 0x80 and a code, then two more bytes except at the end.
#include "design/records.h"

namespace loomvane::detail {

void readJef(std::span<const std::uint8_t> bytes, Design& design) {
    constexpr std::size_t kOffsetBytes = 4;
    if (bytes.size() < kOffsetBytes) {
        throw JobError(kUnsupported);
    }
    const std::size_t start =
        std::size_t{bytes[0]} | std::size_t{bytes[1]} << 8 | std::size_t{bytes[2]} << 16 | std::size_t{bytes[3]} << 24;
    if (start < kOffsetBytes) {
        throw JobError(kUnsupported);  // the offset would read itself as stitches
    }
    const RecordFormat jef{.start = start, .smallest = 2, .endRecord = true, .invalidRecord = kInvalidJefRecord};
    readRecords(bytes, jef, design, [](const std::uint8_t* p, std::size_t left) -> Record {
        if (left < 2) {
            return {};
        }
        if (p[0] != 0x80) {
            return signedBytePair(RecordKind::stitch, p, 2);
        }
        if (p[1] == 0x10) {
            return {.kind = RecordKind::end, .bytes = 2};
        }
        if (left < 4) {
            return {};
        }
        switch (p[1]) {
            case 0x01:
                return {.kind = RecordKind::colourChange, .bytes = 4};  // its two bytes are not a step
            case 0x02:
                return signedBytePair(RecordKind::jump, p + 2, 4);
            default:
                return {.kind = RecordKind::invalid, .bytes = 4};
        }
    });
}

}  // namespace loomvane::detail
