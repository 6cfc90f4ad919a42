// The three designs every new Loomvane user finds in the job queue.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sample_designs/digitiser.h"

namespace loomvane::samples {

struct SampleDesign {
    std::string fileName;              // "Dahlia badge.dst"; the extension picks the format
    std::string label;                 // the name inside the file
    Digitiser stitches;
    std::vector<std::uint8_t> threads; // PEC thread-chart index per colour pass (PES only)
};

// Dahlia in three rings of satin petals with a purple heart, in a teal badge ring.
SampleDesign dahliaBadge();
// Round tatami patch with a satin border and a ruffled marigold on it.
SampleDesign marigoldPatch();
// Compass rose with a two-colour needle, cardinal letters and a ticked ring.
SampleDesign compassMark();

std::vector<SampleDesign> sampleDesigns();

}  // namespace loomvane::samples
