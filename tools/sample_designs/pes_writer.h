// Brother PES files: a minimal PES header pointing at a PEC section, which
// carries the label, the thread chart, the stitch stream and the thumbnails.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sample_designs/digitiser.h"

namespace loomvane::samples {

// The whole file; `threads` holds one PEC thread-chart index per colour pass.
std::vector<std::uint8_t> pesFile(const std::string& label, const std::vector<NeedleStep>& steps,
                                  const std::vector<std::uint8_t>& threads);

}  // namespace loomvane::samples
