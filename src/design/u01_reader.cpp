// Barudan U01: a 256-byte header, then 3-byte records ctrl, b1, b2 as in DSB,
// whose kind is the low five bits of ctrl.
#include "design/records.h"

namespace loomvane::detail {

void readU01(std::span<const std::uint8_t> bytes, Design& design) {
    constexpr RecordFormat kU01{.start = 256, .smallest = 3, .endRecord = true, .invalidRecord = kInvalidU01Record};
    readRecords(bytes, kU01, design, [](const std::uint8_t* p, std::size_t left) -> Record {
        if (left < 3) {
            return {};
        }
        const int code = p[0] & 0x1F;
        if (code <= 5) {
            // Codes 2 to 5 also change the speed, which is not read.
            return controlFirstRecord(code % 2 == 0 ? RecordKind::stitch : RecordKind::jump, p);
        }
        if (code <= 7) {
            return controlFirstRecord(RecordKind::trim, p);
        }
        if (code <= 0x17) {
            return controlFirstRecord(RecordKind::colourChange, p);  // a stop or a needle change
        }
        return {.kind = code == 0x18 ? RecordKind::end : RecordKind::invalid, .bytes = 3};
    });
}

}  // namespace loomvane::detail
