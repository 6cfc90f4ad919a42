// Internal to the EXP and STX readers: Melco's record. A stitch is two signed
// bytes (x, then y upwards); a control record is 0x80, a code and a 2-byte step.
#pragma once

#include "design/records.h"

namespace loomvane::detail {

inline Record expRecord(const std::uint8_t* p, std::size_t left) {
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
}

}  // namespace loomvane::detail
