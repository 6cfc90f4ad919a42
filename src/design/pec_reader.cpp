// Brother PEC: "#PEC0001", then the PEC section as a PES file embeds it.
#include <algorithm>
#include <string_view>

#include "design/readers.h"

namespace loomvane::detail {

void readPec(std::span<const std::uint8_t> bytes, Design& design) {
    constexpr std::string_view kMagic = "#PEC0001";
    if (bytes.size() < kMagic.size() || !std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) {
        throw JobError(kUnsupported);
    }
    readPecSection(bytes, kMagic.size(), design);
}

}  // namespace loomvane::detail
