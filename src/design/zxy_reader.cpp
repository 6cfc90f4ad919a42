// ZXY: a header whose length d is the big-endian u16 at byte 1, then from
// 3 + d on 3-byte records ctrl, b1, b2, closed by 20 FF.
#include "design/byte_order.h"
#include "design/records.h"

namespace loomvane::detail {

void readZxy(std::span<const std::uint8_t> bytes, Design& design) {
    if (bytes.size() < 3) {
        throw JobError(kUnsupported);
    }
    const RecordFormat zxy{
        .start = 3 + bigEndian(&bytes[1], 2), .smallest = 3, .endRecord = true, .invalidRecord = kInvalidZxyRecord};
    readRecords(bytes, zxy, design, [](const std::uint8_t* p, std::size_t left) -> Record {
        if (left < 3) {
            return {};
        }
        // dx = b1, negated when ctrl has 0x08; dy = -b2 (y upwards), made +b2 when ctrl has 0x04.
        const std::uint8_t ctrl = p[0];
        const auto step = [&](RecordKind kind) -> Record {
            return {kind, withSign(p[1], (ctrl & 0x08) != 0), withSign(p[2], (ctrl & 0x04) == 0), 3};
        };
        if ((ctrl & 0xF3) == 0) {
            return step(RecordKind::stitch);
        }
        if ((ctrl & 0xF3) == 0x02) {
            return step(RecordKind::jump);
        }
        if ((ctrl & 0x20) != 0) {
            // b1 is the code and b2 its argument (a needle), not a step.
            switch (p[1]) {
                case 0x00:
                    return {.kind = RecordKind::colourChange, .bytes = 3};  // to needle b2
                case 0x02:
                    return {.kind = RecordKind::trim, .bytes = 3};
                case 0xFF:
                    return {.kind = RecordKind::end, .bytes = 3};
                default:
                    break;
            }
        }
        return {.kind = RecordKind::invalid, .bytes = 3};
    });
}

}  // namespace loomvane::detail
