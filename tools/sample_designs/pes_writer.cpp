/*
 * Turns a list of needle steps into the bytes of an embroidery file, built in memory and returned
 * whole. pesFile first scans the steps for their extent and number of colour passes, then appends
 * the sections in file order, since later ones are located by offsets and lengths written earlier.
 * The stitch stream is encoded into its own buffer because its size has to be written ahead of it.
 * The same steps are then scaled down into one-bit pictures, which close the file.
 */
#include "sample_designs/pes_writer.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace loomvane::samples {
namespace {

// Appends the low `bytes` bytes of value, lowest first: 0x1234 in two bytes becomes 34 12. Higher
// bits are dropped.
void putLittleEndian(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// Overwrites bytes that are already in the buffer; it never grows it, so the field must have been
// appended beforehand.
void setLittleEndian(std::vector<std::uint8_t>& out, std::size_t at, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

constexpr std::int64_t kShortLimit = 63;   // 7-bit coordinates: −64 … +63
constexpr std::int64_t kLongLimit = 2047;  // 12-bit coordinates: −2048 … +2047
constexpr std::uint8_t kTrimFlag = 0x20;   // every jump of ours follows a tie-off

// Masking keeps the two's complement bits, so −5 is 7B in short form, and −100 is 8F 9C in long
// form, or AF 9C with the trim flag. A first byte therefore never exceeds AF and cannot be
// mistaken for the FE and FF that open a colour change and the end marker.
void coordinate(std::vector<std::uint8_t>& stream, std::int64_t value, bool longForm, std::uint8_t flag) {
    if (!longForm) {
        stream.push_back(static_cast<std::uint8_t>(value & 0x7F));
        return;
    }
    const auto bits = static_cast<std::uint16_t>(value & 0x0FFF);
    stream.push_back(static_cast<std::uint8_t>(0x80 | flag | (bits >> 8)));
    stream.push_back(static_cast<std::uint8_t>(bits & 0xFF));
}

void movement(std::vector<std::uint8_t>& stream, std::int64_t dx, std::int64_t dy, bool jump) {
    const auto fitsShort = [](std::int64_t v) { return v >= -kShortLimit - 1 && v <= kShortLimit; };
    // Only the two-byte form has room for the flag, so a jump uses it even for tiny distances.
    // Both axes share one form.
    const bool shortForm = !jump && fitsShort(dx) && fitsShort(dy);
    const std::uint8_t flag = jump ? kTrimFlag : 0;
    coordinate(stream, dx, !shortForm, flag);
    coordinate(stream, dy, !shortForm, flag);
}

// The PEC stitch stream, ending with its end marker.
std::vector<std::uint8_t> stitchStream(const std::vector<NeedleStep>& steps) {
    std::vector<std::uint8_t> stream;
    std::int64_t x = 0, y = 0;
    int changes = 0;
    for (const NeedleStep& step : steps) {
        if (step.action == NeedleAction::ColorChange) {
            // The third byte alternates 2, 1, 2, … from one change to the next.
            stream.insert(stream.end(), {0xFE, 0xB0, static_cast<std::uint8_t>(changes++ % 2 == 0 ? 2 : 1)});
            // The position stays as it was, so the next move is still measured from the last
            // stitch or jump.
            continue;
        }
        const std::int64_t dx = step.x - x;
        const std::int64_t dy = step.y - y;
        const std::int64_t longest = std::max(std::abs(dx), std::abs(dy));
        // Rounds up so that no piece exceeds the long form, and yields one piece even for a zero
        // move, so the step still gets its record.
        const std::int64_t parts = std::max<std::int64_t>(1, (longest + kLongLimit - 1) / kLongLimit);
        for (std::int64_t i = 1; i <= parts; ++i) {
            const bool last = i == parts;
            // Subtracting running totals keeps rounding from accumulating: 5000 in three parts
            // gives 1666, 1667 and 1667. Pieces before the last are jumps, so a long stitch puts
            // the needle down only at its end.
            movement(stream, dx * i / parts - dx * (i - 1) / parts, dy * i / parts - dy * (i - 1) / parts,
                     !(last && step.action == NeedleAction::Stitch));
        }
        x = step.x;
        y = step.y;
    }
    stream.insert(stream.end(), {0xFF, 0x00});
    return stream;
}

// 48 × 38 one-bit pictures, the leftmost pixel in the lowest bit of each byte.
constexpr int kThumbWidth = 48;
constexpr int kThumbHeight = 38;
using Thumbnail = std::array<std::uint8_t, kThumbWidth / 8 * kThumbHeight>;

struct Bounds {
    std::int64_t left = 0, top = 0, right = 0, bottom = 0;
};

// The whole design in thumbnail 0, then each colour pass in its own.
std::vector<Thumbnail> thumbnails(const std::vector<NeedleStep>& steps, std::int64_t passes, Bounds bounds) {
    std::vector<Thumbnail> pictures(static_cast<std::size_t>(passes + 1), Thumbnail{});
    const double width = std::max<std::int64_t>(1, bounds.right - bounds.left);
    const double height = std::max<std::int64_t>(1, bounds.bottom - bounds.top);
    // One scale for both axes keeps the proportions, and the tighter axis decides. An extent of
    // 1000 × 500 gives 0.043, and centring then puts the rows between 7 and 29. The margin keeps
    // every pixel inside the picture.
    const double scale = std::min((kThumbWidth - 5) / width, (kThumbHeight - 5) / height);
    const auto plot = [](Thumbnail& picture, int px, int py) {
        // Pixel (10, 3) lands in byte 3 * 6 + 1 = 19, as bit 2.
        picture[static_cast<std::size_t>(py * (kThumbWidth / 8) + px / 8)] |= static_cast<std::uint8_t>(1 << (px % 8));
    };
    // Picture 0 is the whole design, so passes count from 1. The index stays in range because
    // `passes` was counted from the colour changes in these same steps.
    std::size_t pass = 1;
    for (const NeedleStep& step : steps) {
        if (step.action == NeedleAction::ColorChange) {
            ++pass;
            continue;
        }
        if (step.action != NeedleAction::Stitch) {
            continue;
        }
        const int px = 2 + static_cast<int>((step.x - bounds.left) * scale + (kThumbWidth - 5 - width * scale) / 2);
        const int py = 2 + static_cast<int>((step.y - bounds.top) * scale + (kThumbHeight - 5 - height * scale) / 2);
        plot(pictures[0], px, py);
        plot(pictures[pass], px, py);
    }
    return pictures;
}

}  // namespace

std::vector<std::uint8_t> pesFile(const std::string& label, const std::vector<NeedleStep>& steps,
                                  const std::vector<std::uint8_t>& threads) {
    // Starting from zero keeps the origin inside the bounds: stitches from x = 100 to 300 give a
    // width of 300.
    Bounds bounds;
    std::int64_t passes = 1;
    for (const NeedleStep& step : steps) {
        passes += step.action == NeedleAction::ColorChange ? 1 : 0;
        bounds.left = std::min(bounds.left, step.x);
        bounds.right = std::max(bounds.right, step.x);
        bounds.top = std::min(bounds.top, step.y);
        bounds.bottom = std::max(bounds.bottom, step.y);
    }

    // PES part: version, PEC offset, hoop 100 × 100, design kept where it is, no sewing blocks.
    std::vector<std::uint8_t> file{'#', 'P', 'E', 'S', '0', '0', '0', '1'};
    putLittleEndian(file, 0, 4);  // PEC offset, set below
    putLittleEndian(file, 0, 2);
    putLittleEndian(file, 1, 2);
    putLittleEndian(file, 0, 2);
    putLittleEndian(file, 0xFFFF, 2);
    putLittleEndian(file, 0, 2);
    const std::size_t pec = file.size();
    setLittleEndian(file, 8, pec, 4);

    // PEC header: label, thumbnail size, thread chart.
    std::string label16 = label.substr(0, 16);
    // Pads short labels so that the fields after the name keep their fixed positions.
    label16.resize(16, ' ');
    const std::string name = "LA:" + label16 + "\r";
    file.insert(file.end(), name.begin(), name.end());
    file.insert(file.end(), 12, ' ');
    file.insert(file.end(), {0xFF, 0x00, kThumbWidth / 8, kThumbHeight});
    file.insert(file.end(), 12, ' ');
    // Stored as the number of colour changes, one less than the passes.
    file.push_back(static_cast<std::uint8_t>(passes - 1));
    for (std::int64_t i = 0; i < passes; ++i) {
        // A list shorter than the passes is reused from its start; it needs at least one entry, as
        // its size is the divisor.
        file.push_back(threads[static_cast<std::size_t>(i) % threads.size()]);
    }
    // Fills up the thread table so that the stitch section begins at byte 512 however many colours
    // there are.
    file.resize(pec + 512, ' ');

    // Stitch section: its length from byte 512 on, the design's extent, then the stream.
    const std::vector<std::uint8_t> stream = stitchStream(steps);
    putLittleEndian(file, 0, 2);
    // The 16 counts the fixed fields from byte 512 up to the stream, this length included. The
    // thumbnails are not counted, so they begin where it ends.
    putLittleEndian(file, 16 + stream.size(), 3);
    file.insert(file.end(), {0x31, 0xFF, 0xF0});
    putLittleEndian(file, static_cast<std::uint64_t>(bounds.right - bounds.left), 2);
    putLittleEndian(file, static_cast<std::uint64_t>(bounds.bottom - bounds.top), 2);
    putLittleEndian(file, 0x1E0, 2);
    putLittleEndian(file, 0x1B0, 2);
    file.insert(file.end(), stream.begin(), stream.end());

    for (const Thumbnail& picture : thumbnails(steps, passes, bounds)) {
        file.insert(file.end(), picture.begin(), picture.end());
    }
    return file;
}

}  // namespace loomvane::samples
