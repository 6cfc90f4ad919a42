// Singer XXX: a 256-byte header, then stitches of two signed bytes as in EXP,
// long jumps of 0x7D or 0x7E and two signed 16-bit values, and control
// records of 0x7F, a code and two more bytes.
#include "design/byte_order.h"
#include "design/records.h"

namespace loomvane::detail {

void readXxx(std::span<const std::uint8_t> bytes, Design& design) {
    constexpr RecordFormat kXxx{.start = 256, .smallest = 2, .endRecord = true, .invalidRecord = kInvalidXxxRecord};
    readRecords(bytes, kXxx, design, [](const std::uint8_t* p, std::size_t left) -> Record {
        if (left < 2) {
            return {};
        }
        if (p[0] == 0x7D || p[0] == 0x7E) {
            if (left < 5) {
                return {};
            }
            return {RecordKind::jump, signed16(littleEndian(p + 1, 2)), -signed16(littleEndian(p + 3, 2)), 5};
        }
        if (p[0] != 0x7F) {
            return signedBytePair(RecordKind::stitch, p, 2);
        }
        if (p[1] == 0x7F || p[1] == 0x18) {
            return {.kind = RecordKind::end, .bytes = 2};
        }
        if (left < 4) {
            return {};
        }
        if (p[1] == 0x01) {
            return signedBytePair(RecordKind::jump, p + 2, 4);
        }
        if (p[1] == 0x03) {
            return signedBytePair(RecordKind::trim, p + 2, 4);
        }
        if (p[1] == 0x08 || (p[1] >= 0x0A && p[1] <= 0x17)) {
            return {.kind = RecordKind::colourChange, .bytes = 4};  // its two bytes are not a step
        }
        return {.kind = RecordKind::invalid, .bytes = 4};
    });
}

}  // namespace loomvane::detail
