// Happy TAP: DST's 3-byte records without a header.
#include "design/readers.h"

namespace loomvane::detail {

void readTap(std::span<const std::uint8_t> bytes, Design& design) {
    readDstRecords(bytes, design);
}

}  // namespace loomvane::detail
