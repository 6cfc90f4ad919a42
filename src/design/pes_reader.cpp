// PES: only the embedded PEC section is read, found through the offset at byte 8.
#include <array>
#include <cstdlib>
#include <vector>

#include "design/readers.h"
#include "design/ssse3.h"
#include "design/step.h"

namespace loomvane::detail {
namespace {

// A short coordinate: seven-bit two's complement.
inline std::int64_t shortCoordinate(std::uint32_t c) {
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(c << 1)) >> 1;
}

// A long coordinate from its two bytes: twelve-bit two's complement.
inline std::int64_t longCoordinate(std::uint32_t c, std::uint32_t d) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(((c & 0x0F) << 12) | (d << 4))) >> 4;
}

// A long x and a short y at `p`, the next most common movement after two
// short coordinates: a long stitch or the travel of a jump.
inline void appendLongShort(const std::uint8_t* p, std::vector<Movement>& moves, std::int64_t& x, std::int64_t& y,
                            std::int64_t pass, std::size_t& jumps, const StepTable& lengths) {
    const std::int64_t dx = longCoordinate(p[0], p[1]);
    const std::int64_t dy = shortCoordinate(p[2]);
    const bool jump = (p[0] & 0x30) != 0;
    x += dx;
    y += dy;
    moves.push_back(Movement{x, y, pass, jump, stepLengthMM(lengths, dx, dy)});
    jumps += jump ? 1 : 0;
}

// Whether the three bytes at `p` are a long x (no colour change or end code)
// and a short y.
inline bool isLongShort(const std::uint8_t* p) {
    return p[0] >= 0x80 && p[0] < 0xFE && p[2] < 0x80;
}

#ifdef LOOMVANE_SSSE3_BLOCKS
constexpr int kBlockPairs = 16;

// Where the stream's decoding stands.
struct Needle {
    std::int64_t x = 0, y = 0;
    std::int64_t pass = 0;
    std::size_t jumps = 0;  // jumps appended
};

// Appends short pairs (two bytes under 0x80: a stitch) from `pos` on,
// sixteen at a time, and the long-x short-y movements between them, while at
// least a block is left before the end; returns at any other movement or
// near the end with the first byte not read. A run of short pairs is read this
// way from its first pair on, where the processor has SSSE3.
LOOMVANE_SSSE3 std::uint64_t appendBlocks(const std::uint8_t* data, std::uint64_t pos, std::uint64_t end,
                                          std::vector<Movement>& moves, Needle& needle, const StepTable& lengths) {
    // The first bytes of the pairs into the low half, the second ones into the high half.
    constexpr std::array<std::int8_t, 16> kSplit{0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15};
    const __m128i split = loadBytes(kSplit);
    const __m128i signBit = _mm_set1_epi8(0x40);
    alignas(16) std::array<std::int8_t, kBlockPairs> dxs{}, dys{};
    alignas(16) std::array<std::uint16_t, kBlockPairs> steps{};  // |dx| * kStepTableSide + |dy|
    std::int64_t x = needle.x, y = needle.y;
    const std::int64_t pass = needle.pass;
    std::size_t jumps = needle.jumps;
    while (end - pos > 2 * kBlockPairs) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos + 16));
        const auto longBytes = static_cast<unsigned>(_mm_movemask_epi8(a)) | static_cast<unsigned>(_mm_movemask_epi8(b))
                                                                                 << 16;
        const int count = longBytes == 0 ? kBlockPairs : __builtin_ctz(longBytes) / 2;
        if (count > 0) {
            // Seven-bit two's complement: (v ^ 0x40) - 0x40.
            const __m128i sa = _mm_shuffle_epi8(_mm_sub_epi8(_mm_xor_si128(a, signBit), signBit), split);
            const __m128i sb = _mm_shuffle_epi8(_mm_sub_epi8(_mm_xor_si128(b, signBit), signBit), split);
            const __m128i dx = _mm_unpacklo_epi64(sa, sb);
            const __m128i dy = _mm_unpackhi_epi64(sa, sb);
            _mm_store_si128(reinterpret_cast<__m128i*>(dxs.data()), dx);
            _mm_store_si128(reinterpret_cast<__m128i*>(dys.data()), dy);
            // Indexed by |dx| and |dy|: short steps use few of the table's
            // rows, which stay in the cache; the table by the two bytes would
            // spread them over all of it.
            storeStepIndices(dx, dy, steps.data());
            for (int i = 0; i < count; ++i) {
                const auto k = static_cast<std::size_t>(i);
                x += dxs[k];
                y += dys[k];
                moves.push_back(Movement{x, y, pass, false, lengths[steps[k]]});
            }
            pos += 2 * static_cast<std::uint64_t>(count);
        }
        // More than 32 bytes were left and at most 30 taken: the three bytes
        // of a movement can be looked at.
        if (count < kBlockPairs) {
            if (!isLongShort(data + pos) || pos + 3 >= end) {
                break;
            }
            appendLongShort(data + pos, moves, x, y, pass, jumps, lengths);
            pos += 3;
        }
    }
    needle = {x, y, pass, jumps};
    return pos;
}
#endif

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
        const std::int64_t shortValue = shortCoordinate(c);
        const std::int64_t longValue = longCoordinate(c, d);
        const std::int64_t keepLong = -static_cast<std::int64_t>(isLong);
        value = (longValue & keepLong) | (shortValue & ~keepLong);
        pos += 1 + isLong;
        return (isLong & static_cast<std::uint32_t>((c & 0x30) != 0)) != 0;
    };

#ifdef LOOMVANE_SSSE3_BLOCKS
    const bool blocks = hasSsse3();
#endif
    while (true) {
        const std::uint8_t b = data[pos];
        if (pos + 1 < end) {
            const std::uint8_t b1 = data[pos + 1];
            if (((b | b1) & 0x80) == 0) {
#ifdef LOOMVANE_SSSE3_BLOCKS
                if (blocks && end - pos > 2 * kBlockPairs) {
                    Needle needle{x, y, pass, jumps};
                    pos = appendBlocks(data, pos, end, moves, needle, lengths);
                    x = needle.x;
                    y = needle.y;
                    jumps = needle.jumps;
                    continue;
                }
#endif
                // Two short coordinates, the most common movement: a stitch
                // whose next position is known at once, without waiting for
                // the bytes, and whose step lies within the length table.
                const std::int64_t dx = shortCoordinate(b);
                const std::int64_t dy = shortCoordinate(b1);
                x += dx;
                y += dy;
                const auto length = static_cast<std::size_t>(std::abs(dx) * kStepTableSide + std::abs(dy));
                moves.push_back(Movement{x, y, pass, false, lengths[length]});
                pos += 2;
                if (pos >= end) {
                    throw JobError(kUnsupported);
                }
                continue;
            }
        }
        if (pos + 2 < end && isLongShort(data + pos)) {
            appendLongShort(data + pos, moves, x, y, pass, jumps, lengths);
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
