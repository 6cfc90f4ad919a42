// Toyota 10O: no header; 3-byte records ctrl, b1, b2 as in DSB.
#include "design/records.h"

namespace loomvane::detail {

void read10o(std::span<const std::uint8_t> bytes, Design& design) {
    constexpr RecordFormat k10o{.start = 0, .smallest = 3, .endRecord = true, .invalidRecord = kInvalid10oRecord};
    readRecords(bytes, k10o, design, [](const std::uint8_t* p, std::size_t left) -> Record {
        if (left < 3) {
            return {};
        }
        // The low five bits decide stitch or jump before any control code.
        const std::uint8_t ctrl = p[0];
        if ((ctrl & 0x1F) == 0) {
            return controlFirstRecord(RecordKind::stitch, p);
        }
        if ((ctrl & 0x1F) == 0x10) {
            return controlFirstRecord(RecordKind::jump, p);
        }
        switch (ctrl) {
            case 0x81:
                return controlFirstRecord(RecordKind::trim, p);
            case 0x82:  // stop
            case 0x85:  // colour change
                return controlFirstRecord(RecordKind::colourChange, p);
            case 0x87:
                return {.kind = RecordKind::end, .bytes = 3};
            case 0x8A:
                return {.kind = RecordKind::nothing, .bytes = 3};  // the start of the design
            default:
                return {.kind = RecordKind::invalid, .bytes = 3};
        }
    });
}

}  // namespace loomvane::detail
