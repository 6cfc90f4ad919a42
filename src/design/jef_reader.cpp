// Janome JEF: the stitches start at the offset held in the first four bytes
// (little-endian), past the fixed header of 116 bytes (offset, flags, date,
// counts, hoop and extents) and the colour tables after it. A stitch is two
// signed bytes as in EXP; a control record is 0x80 and a code, then two more
// bytes except at the end.
#include "design/byte_order.h"
#include "design/janome_record.h"

namespace loomvane::detail {

void readJef(std::span<const std::uint8_t> bytes, Design& design) {
    if (bytes.size() < 4) {
        throw JobError(kUnsupported);
    }
    const std::size_t start = littleEndian(bytes.data(), 4);
    // An offset into the header would read the header, the offset itself
    // included, as stitches.
    constexpr std::size_t kHeaderBytes = 116;
    if (start < kHeaderBytes) {
        throw JobError(kUnsupported);
    }
    const RecordFormat jef{.start = start, .smallest = 2, .endRecord = true, .invalidRecord = kInvalidJefRecord};
    readRecords(bytes, jef, design,
                [](const std::uint8_t* p, std::size_t left) { return janomeRecord(p, left, JanomeCodes::jef); });
}

}  // namespace loomvane::detail
