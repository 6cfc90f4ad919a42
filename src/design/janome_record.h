// Internal to the JEF and SEW readers: Janome's record. A stitch is two
// signed bytes (x, then y upwards); a control record is 0x80 and a code: 0x10
// ends the design, 0x01 changes colour (its two bytes are not a step), 0x02
// jumps by the step in its two bytes, as does 0x04 in SEW files.
#pragma once

#include "design/records.h"

namespace loomvane::detail {

enum class JanomeCodes { jef, sew };

inline Record janomeRecord(const std::uint8_t* p, std::size_t left, JanomeCodes codes) {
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
            return {.kind = RecordKind::colourChange, .bytes = 4};
        case 0x04:
            if (codes != JanomeCodes::sew) {
                break;
            }
            [[fallthrough]];
        case 0x02:
            return signedBytePair(RecordKind::jump, p + 2, 4);
        default:
            break;
    }
    return {.kind = RecordKind::invalid, .bytes = 4};
}

}  // namespace loomvane::detail
