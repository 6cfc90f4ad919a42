// Janome SEW: a header of colour indices and a picture, not read, then from
// 0x1D78 on stitches of two signed bytes as in EXP and control records of
// 0x80 and a code, closed by 80 10 (the zero padding after it is ignored).
#include "design/records.h"

namespace loomvane::detail {

void readSew(std::span<const std::uint8_t> bytes, Design& design) {
    constexpr RecordFormat kSew{.start = 0x1D78, .smallest = 2, .endRecord = true, .invalidRecord = kInvalidSewRecord};
    readRecords(bytes, kSew, design, [](const std::uint8_t* p, std::size_t left) -> Record {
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
            case 0x04:
                return signedBytePair(RecordKind::jump, p + 2, 4);
            default:
                return {.kind = RecordKind::invalid, .bytes = 4};
        }
    });
}

}  // namespace loomvane::detail
