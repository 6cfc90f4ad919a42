// loomvane-sample-designs <output-folder>
//
// Draws the three sample designs, writes them into the folder and reads each
// file back with the product's own reader, failing loudly on any difference.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "costing/number_text.h"
#include "design/design.h"
#include "sample_designs/dst_writer.h"
#include "sample_designs/pes_writer.h"
#include "sample_designs/sample_designs.h"

namespace {

using loomvane::samples::NeedleAction;
using loomvane::samples::SampleDesign;
using loomvane::text::integer;

// The file name's extension picks the format: "pes" takes the thread list along, and anything else
// is written as DST, whose writer is given no threads.
std::vector<std::uint8_t> encode(const SampleDesign& design) {
    if (loomvane::lowercaseExtension(design.fileName) == "pes") {
        return loomvane::samples::pesFile(design.label, design.stitches.steps(), design.threads);
    }
    return loomvane::samples::dstFile(design.label, design.stitches.steps());
}

std::vector<std::uint8_t> readWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Empty when the file reads back to the same stitches, pass by pass; else what differs.
std::string compare(const SampleDesign& drawn, const loomvane::Design& read) {
    // The counts are compared first because the walk below moves through the read movements
    // without an end check: it relies on finding one sewn movement for each drawn stitch.
    if (read.stitches() != drawn.stitches.stitches()) {
        return "reads " + integer(read.stitches()) + " stitches, drew " + integer(drawn.stitches.stitches());
    }
    if (read.colors != drawn.stitches.colors()) {
        return "reads " + integer(read.colors) + " colour passes, drew " + integer(drawn.stitches.colors());
    }
    // Passes are numbered from 0 here while colors() counts from 1, so a design with two colour
    // changes has three passes, 0 to 2.
    std::int64_t pass = 0;
    auto move = read.moves.begin();
    for (const auto& step : drawn.stitches.steps()) {
        if (step.action == NeedleAction::ColorChange) {
            ++pass;
        }
        if (step.action != NeedleAction::Stitch) {
            continue;
        }
        // Jumps are skipped on both sides because their number may change on the way through a
        // file. The DST writer, for example, turns a stitch 300 units away into two jumps and a
        // stitch, 100 units each.
        while (move->jump) {
            ++move;
        }
        // Positions are whole 0.1 mm steps from the design origin, so they must match exactly,
        // with no tolerance for rounding.
        if (move->x != step.x || move->y != step.y || move->color != pass) {
            return "stitch at " + integer(step.x) + "," + integer(step.y) + " in pass " + integer(pass) +
                   " reads back at " + integer(move->x) + "," + integer(move->y) + " in pass " + integer(move->color);
        }
        ++move;
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: loomvane-sample-designs <output-folder>\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    // With the error_code overload a failure comes back as a value instead of an exception, and a
    // folder that already exists is no error.
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::cerr << "cannot create " << folder << ": " << error.message() << "\n";
        return 1;
    }

    // The first failure ends the run with 1, so later samples are not written, while files already
    // written stay in the folder.
    for (const SampleDesign& design : loomvane::samples::sampleDesigns()) {
        const std::filesystem::path path = folder / design.fileName;
        const std::vector<std::uint8_t> bytes = encode(design);
        {
            // The inner block closes the stream before the file is read back. Truncating drops the
            // whole of any earlier file with this name.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            // Flushing pushes buffered bytes out now, so a failed write is noticed here. A failed
            // open or write also leaves the stream in a state this test catches.
            if (!out.flush()) {
                std::cerr << "cannot write " << path << "\n";
                return 1;
            }
        }
        try {
            const loomvane::Design read = loomvane::Design::read(readWhole(path), design.fileName);
            if (const std::string difference = compare(design, read); !difference.empty()) {
                std::cerr << design.fileName << ": " << difference << "\n";
                return 1;
            }
            const auto size = read.size();
            std::cout << design.fileName << ": " << integer(read.stitches()) << " stitches, "
                      << integer(read.colors) << " passes, " << integer(read.longJumps()) << " long jumps, "
                      << loomvane::text::fixed(size.width, 1) << " x " << loomvane::text::fixed(size.height, 1)
                      << " mm, " << integer(static_cast<std::int64_t>(bytes.size())) << " bytes\n";
        } catch (const loomvane::JobError& e) {
            std::cerr << design.fileName << " does not read back: " << e.what() << "\n";
            return 1;
        }
    }
    // Zero means each sample was written and read back the same, and the generator test checks for
    // it before comparing bytes.
    return 0;
}
