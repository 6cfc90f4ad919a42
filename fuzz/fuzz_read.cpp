// Feeds any input to Design::read as a DST and as a PES file. Reading must end
// in a design that keeps the model's invariants or in a JobError with one of
// the reader's fixed messages; anything else aborts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "design/design.h"
#include "design/step.h"

namespace {

using loomvane::Design;
using loomvane::JobError;
using loomvane::Movement;

[[noreturn]] void fail(const char* what, const char* name) {
    std::fprintf(stderr, "%s (reading as %s)\n", what, name);
    std::abort();
}

bool isReaderMessage(const char* message) {
    static const char* const messages[] = {
        "Design exceeds the 16 MB file limit.",
        "Unsupported design or missing end record.",
        "Invalid DST record.",
        "Sequin designs require a dedicated reader.",
        "Missing PEC stitch section.",
        "Incomplete PEC stitch section.",
        "Incomplete coordinate.",
        "Incomplete long coordinate.",
    };
    for (const char* known : messages) {
        if (std::strcmp(message, known) == 0) {
            return true;
        }
    }
    return false;
}

void checkDesign(const Design& design, std::size_t inputBytes, const char* name) {
    if (design.name != name) {
        fail("name changed", name);
    }
    if (design.stitches() <= 0) {
        fail("a design without stitches was accepted", name);
    }
    if (design.colors < 1) {
        fail("fewer than one colour pass", name);
    }
    // Every movement takes at least two bytes of input, so it can never hold more.
    if (design.moves.size() > inputBytes / 2) {
        fail("more movements than the input can hold", name);
    }
    std::int64_t x = 0, y = 0, pass = 0;
    for (const Movement& m : design.moves) {
        if (m.color < pass || m.color >= design.colors) {
            fail("colour pass out of order or range", name);
        }
        pass = m.color;
        const std::int64_t dx = m.x - x, dy = m.y - y;
        if (dx < -2048 || dx > 2047 || dy < -2048 || dy > 2047) {
            fail("a step larger than either format can hold", name);
        }
        if (m.distance != loomvane::detail::stepLengthMM(dx, dy)) {
            fail("distance is not the step length", name);
        }
        x = m.x;
        y = m.y;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    for (const char* name : {"x.dst", "x.pes"}) {
        try {
            checkDesign(Design::read(bytes, name), size, name);
        } catch (const JobError& error) {
            if (!isReaderMessage(error.what())) {
                std::fprintf(stderr, "unexpected message: %s\n", error.what());
                fail("JobError with an unknown message", name);
            }
        }
    }
    return 0;
}
