// Barudan DSB: a 512-byte header, then 3-byte records ctrl, b1, b2.
#include "design/records.h"

namespace loomvane::detail {

void readDsb(std::span<const std::uint8_t> bytes, Design& design) {
    constexpr RecordFormat kDsb{.start = 512, .smallest = 3, .endRecord = true, .invalidRecord = kInvalidDsbRecord};
    readRecords(bytes, kDsb, design, [](const std::uint8_t* p, std::size_t left) -> Record {
        if (left < 3) {
            return {};
        }
        // The low five bits decide stitch or jump before any control code.
        const std::uint8_t ctrl = p[0];
        if ((ctrl & 0x1F) <= 1) {
            return controlFirstRecord((ctrl & 0x1F) == 0 ? RecordKind::stitch : RecordKind::jump, p);
        }
        if (ctrl == 0xE7) {
            return controlFirstRecord(RecordKind::trim, p);
        }
        if (ctrl >= 0xE8 && ctrl <= 0xF7) {
            return controlFirstRecord(RecordKind::colourChange, p);  // a stop or a needle change
        }
        return {.kind = ctrl == 0xF8 ? RecordKind::end : RecordKind::invalid, .bytes = 3};
    });
}

}  // namespace loomvane::detail
