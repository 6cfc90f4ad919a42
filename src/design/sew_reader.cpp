// Janome SEW: a header of colour indices and a picture, not read, then from
// 0x1D78 on stitches of two signed bytes as in EXP and control records of
// 0x80 and a code, closed by 80 10 (the zero padding after it is ignored).
#include "design/janome_record.h"

namespace loomvane::detail {

void readSew(std::span<const std::uint8_t> bytes, Design& design) {
    constexpr RecordFormat kSew{.start = 0x1D78, .smallest = 2, .endRecord = true, .invalidRecord = kInvalidSewRecord};
    readRecords(bytes, kSew, design,
                [](const std::uint8_t* p, std::size_t left) { return janomeRecord(p, left, JanomeCodes::sew); });
}

}  // namespace loomvane::detail
