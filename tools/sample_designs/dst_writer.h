// Tajima DST files: a 512-byte text header, then one 3-byte record per needle step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sample_designs/digitiser.h"

namespace loomvane::samples {

// The whole file; `label` goes into the header's LA: field (16 characters at most).
std::vector<std::uint8_t> dstFile(const std::string& label, const std::vector<NeedleStep>& steps);

}  // namespace loomvane::samples
