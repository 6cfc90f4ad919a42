// Melco EXP: no header; a stitch is two signed bytes (x, then y upwards), and
// a control record is 0x80, a code and a 2-byte step.
#include "design/records.h"

namespace loomvane::detail {

void readExp(std::span<const std::uint8_t> bytes, Design& design) {
    constexpr RecordFormat kExp{.start = 0, .smallest = 2, .endRecord = false, .invalidRecord = kInvalidExpRecord};
    readRecords(bytes, kExp, design, [](const std::uint8_t* p, std::size_t left) -> Record {
        if (left < 2) {
            return {};
        }
        if (p[0] != 0x80) {
            return signedBytePair(RecordKind::stitch, p, 2);
        }
        if (left < 4) {
            return {};
        }
        switch (p[1]) {
            case 0x01:
                return signedBytePair(RecordKind::colourChange, p + 2, 4);
            case 0x02:
                return signedBytePair(RecordKind::stitch, p + 2, 4);
            case 0x04:
                return signedBytePair(RecordKind::jump, p + 2, 4);
            case 0x80:
                return {.kind = RecordKind::trim, .bytes = 4};  // its two bytes are not a step
            default:
                return {.kind = RecordKind::invalid, .bytes = 4};
        }
    });
}

}  // namespace loomvane::detail
