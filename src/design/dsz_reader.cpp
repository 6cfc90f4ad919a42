// ZSK DSZ: a 512-byte header, then 3-byte records b0, b1, ctrl, without an
// end record.
#include "design/records.h"

namespace loomvane::detail {
namespace {

// dx = b1, negated when ctrl has 0x40; dy = -b0 (y upwards), made +b0 when ctrl has 0x20.
Record dszRecord(RecordKind kind, const std::uint8_t* p) {
    return {kind, withSign(p[1], (p[2] & 0x40) != 0), withSign(p[0], (p[2] & 0x20) == 0), 3};
}

}  // namespace

void readDsz(std::span<const std::uint8_t> bytes, Design& design) {
    constexpr RecordFormat kDsz{.start = 512, .smallest = 3, .endRecord = false, .invalidRecord = kInvalidDszRecord};
    readRecords(bytes, kDsz, design, [](const std::uint8_t* p, std::size_t left) -> Record {
        if (left < 3) {
            return {};
        }
        // The low five bits decide stitch or jump before any control code.
        const std::uint8_t ctrl = p[2];
        if ((ctrl & 0x1F) <= 1) {
            return dszRecord((ctrl & 0x1F) == 0 ? RecordKind::stitch : RecordKind::jump, p);
        }
        if (ctrl == 0x9B) {
            return dszRecord(RecordKind::trim, p);
        }
        if (ctrl >= 0x82 && ctrl <= 0x9A) {
            return dszRecord(RecordKind::colourChange, p);  // a stop or a needle change
        }
        return {.kind = RecordKind::invalid, .bytes = 3};
    });
}

}  // namespace loomvane::detail
