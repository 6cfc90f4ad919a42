// Melco EXP: no header, only records, and no end record.
#include "design/exp_record.h"

namespace loomvane::detail {

void readExp(std::span<const std::uint8_t> bytes, Design& design) {
    constexpr RecordFormat kExp{.start = 0, .smallest = 2, .endRecord = false, .invalidRecord = kInvalidExpRecord};
    readRecords(bytes, kExp, design, [](const std::uint8_t* p, std::size_t left) { return expRecord(p, left); });
}

}  // namespace loomvane::detail
