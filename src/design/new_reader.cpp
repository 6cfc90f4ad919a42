// NEW: a record count (not read), then 3-byte records b0, b1, ctrl whose kind
// is the low five bits of ctrl, closed by 0x11 (writers add a second one).
#include "design/records.h"

namespace loomvane::detail {

void readNew(std::span<const std::uint8_t> bytes, Design& design) {
    constexpr RecordFormat kNew{.start = 2, .smallest = 3, .endRecord = true, .invalidRecord = kInvalidNewRecord};
    readRecords(bytes, kNew, design, [](const std::uint8_t* p, std::size_t left) -> Record {
        if (left < 3) {
            return {};
        }
        // dx = b0, negated when ctrl has 0x40; dy = -b1 (y upwards), made +b1 when ctrl has 0x20.
        const auto step = [p](RecordKind kind) -> Record {
            return {kind, withSign(p[0], (p[2] & 0x40) != 0), withSign(p[1], (p[2] & 0x20) == 0), 3};
        };
        const int code = p[2] & 0x1F;
        if (code <= 1) {
            return step(code == 0 ? RecordKind::stitch : RecordKind::jump);
        }
        if (code == 0x11) {
            return {.kind = RecordKind::end, .bytes = 3};
        }
        if (code == 0x1B) {
            return step(RecordKind::trim);
        }
        if (code % 2 == 1 && code <= 0x19) {
            return step(RecordKind::colourChange);  // a needle change
        }
        return {.kind = RecordKind::invalid, .bytes = 3};
    });
}

}  // namespace loomvane::detail
