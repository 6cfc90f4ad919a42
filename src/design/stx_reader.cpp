// Data Stitch STX: "STX" and a header ("STX1.10"), then EXP's records from
// the offset held at 0x14 (little-endian) to the last whole one.
#include "design/byte_order.h"
#include "design/exp_record.h"

namespace loomvane::detail {

void readStx(std::span<const std::uint8_t> bytes, Design& design) {
    if (bytes.size() < 0x18 || bytes[0] != 'S' || bytes[1] != 'T' || bytes[2] != 'X') {
        throw JobError(kUnsupported);
    }
    const RecordFormat stx{
        .start = littleEndian(&bytes[0x14], 4), .smallest = 2, .endRecord = false, .invalidRecord = kInvalidStxRecord};
    readRecords(bytes, stx, design, [](const std::uint8_t* p, std::size_t left) { return expRecord(p, left); });
}

}  // namespace loomvane::detail
