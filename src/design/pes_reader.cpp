// PES: only the embedded PEC section is read, found through the offset at byte 8.
#include <array>
#include <vector>

#include "design/readers.h"
#include "design/step.h"

namespace loomvane::detail {
namespace {

// The lengths of the steps of two short coordinates, by their two bytes
// (b0 << 7 | b1): a short pair's length without taking its signs apart.
using ShortPairLengths = std::array<double, 128 * 128>;
const ShortPairLengths& shortPairLengths() {
    static const ShortPairLengths table = [] {
        const StepTable& lengths = stepLengthTable();
        ShortPairLengths t{};
        for (int b0 = 0; b0 < 128; ++b0) {
            for (int b1 = 0; b1 < 128; ++b1) {
                const int dx = static_cast<std::int8_t>(static_cast<std::uint8_t>(b0 << 1)) >> 1;
                const int dy = static_cast<std::int8_t>(static_cast<std::uint8_t>(b1 << 1)) >> 1;
                t[static_cast<std::size_t>(b0 << 7 | b1)] = stepLengthMM(lengths, dx, dy);
            }
        }
        return t;
    }();
    return table;
}

// The PEC stitch stream from `start` up to the exclusive end `end`, into the
// empty `design`. The needle position and the pass are kept here rather than
// read back from the list: the same movements as Design::add appends, without
// the call and the reload for each one.
void decodeStitches(std::span<const std::uint8_t> bytes, std::uint64_t start, std::uint64_t end, Design& design) {
    const std::uint8_t* data = bytes.data();
    std::vector<Movement>& moves = design.moves;
    std::uint64_t pos = start;
    std::int64_t x = 0, y = 0;
    std::int64_t pass = design.colors - 1;
    // An end code only counts after the first stitch: there has been one
    // once the list holds more movements than the jumps appended.
    std::size_t jumps = 0;
    const StepTable& lengths = stepLengthTable();
    const ShortPairLengths& pairLengths = shortPairLengths();

    // A short (7-bit) or long (12-bit, may carry the jump flag) coordinate,
    // checked against the end of the stream. Both readings are made and one
    // is kept by a mask, so the mix of short and long ones costs no branch.
    const auto coordinate = [&](const char* incomplete, std::int64_t& value) {
        if (pos >= end) {
            throw JobError(incomplete);
        }
        const std::uint32_t c = data[pos];
        const std::uint32_t isLong = c >> 7;
        if (pos + isLong >= end) {
            throw JobError(kIncompleteLongCoordinate);
        }
        const std::uint32_t d = data[pos + isLong];  // the first byte again for a short one: unused
        const std::int64_t shortValue = static_cast<std::int8_t>(static_cast<std::uint8_t>(c << 1)) >> 1;
        const std::int64_t longValue =
            static_cast<std::int16_t>(static_cast<std::uint16_t>(((c & 0x0F) << 12) | (d << 4))) >> 4;
        const std::int64_t keepLong = -static_cast<std::int64_t>(isLong);
        value = (longValue & keepLong) | (shortValue & ~keepLong);
        pos += 1 + isLong;
        return (isLong & static_cast<std::uint32_t>((c & 0x30) != 0)) != 0;
    };

    while (true) {
        const std::uint8_t b = data[pos];
        if (pos + 1 < end) {
            const std::uint8_t b1 = data[pos + 1];
            if (((b | b1) & 0x80) == 0) {
                // Two short coordinates, the most common movement: a stitch
                // whose next position is known at once, without waiting for
                // the bytes, and whose step lies within the length table.
                const std::int64_t dx = static_cast<std::int8_t>(static_cast<std::uint8_t>(b << 1)) >> 1;
                const std::int64_t dy = static_cast<std::int8_t>(static_cast<std::uint8_t>(b1 << 1)) >> 1;
                x += dx;
                y += dy;
                moves.push_back(Movement{x, y, pass, false, pairLengths[static_cast<std::size_t>(b << 7 | b1)]});
                pos += 2;
                if (pos >= end) {
                    throw JobError(kUnsupported);
                }
                continue;
            }
        }
        if (b >= 0x80 && b < 0xFE && pos + 2 < end && data[pos + 2] < 0x80) {
            // A long x and a short y: the next most common movement, a long
            // stitch or the travel of a jump.
            const std::int64_t dx =
                static_cast<std::int16_t>(static_cast<std::uint16_t>(((b & 0x0F) << 12) | (data[pos + 1] << 4))) >> 4;
            const std::int64_t dy = static_cast<std::int8_t>(static_cast<std::uint8_t>(data[pos + 2] << 1)) >> 1;
            const bool jump = (b & 0x30) != 0;
            x += dx;
            y += dy;
            moves.push_back(Movement{x, y, pass, jump, stepLengthMM(lengths, dx, dy)});
            jumps += jump ? 1 : 0;
            pos += 3;
            if (pos >= end) {
                throw JobError(kUnsupported);
            }
            continue;
        }
        if (b == 0xFF && moves.size() > jumps && (pos + 1 == end || data[pos + 1] == 0x00)) {
            return;
        }
        if (b == 0xFE && pos + 2 < end && data[pos + 1] == 0xB0) {
            pos += 3;  // the byte after FE B0 is not used
            ++design.colors;
            pass = design.colors - 1;
        } else {
            std::int64_t dx = 0, dy = 0;
            const bool jumpX = coordinate(kIncompleteCoordinate, dx);
            const bool jumpY = coordinate(kIncompleteCoordinate, dy);
            const bool jump = jumpX | jumpY;
            x += dx;
            y += dy;
            moves.push_back(Movement{x, y, pass, jump, stepLengthMM(lengths, dx, dy)});
            jumps += jump ? 1 : 0;
        }
        if (pos >= end) {
            throw JobError(kUnsupported);
        }
    }
}

std::uint64_t littleEndian(const std::uint8_t* p, int count) {
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = (value << 8) | p[i];
    }
    return value;
}

}  // namespace

void readPes(std::span<const std::uint8_t> bytes, Design& design) {
    const std::uint64_t size = bytes.size();
    if (size < 12 || bytes[0] != '#' || bytes[1] != 'P' || bytes[2] != 'E' || bytes[3] != 'S') {
        throw JobError(kUnsupported);
    }
    // All offsets in 64 bits: the PEC offset is an arbitrary 32-bit value from the file.
    const std::uint64_t pec = littleEndian(&bytes[8], 4);
    if (pec < 12 || pec + 528 >= size || bytes[pec] != 'L' || bytes[pec + 1] != 'A' || bytes[pec + 2] != ':') {
        throw JobError(kMissingPec);
    }
    const std::uint64_t end = pec + 512 + littleEndian(&bytes[pec + 514], 3);
    const std::uint64_t start = pec + 528;
    if (end > size || start >= end) {
        throw JobError(kIncompletePec);
    }
    // Every movement takes at least two bytes of the stream.
    design.moves.reserve((end - start) / 2);
    decodeStitches(bytes, start, end, design);
}

}  // namespace loomvane::detail
