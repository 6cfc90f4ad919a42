// Tajima DST: a 512-byte header starting "LA:", then 3-byte records.
#include <array>
#include <cstdlib>
#include <vector>

#include "design/readers.h"
#include "design/ssse3.h"
#include "design/step.h"

namespace loomvane::detail {
namespace {

// Per-byte step tables. Each bit of a record adds a balanced-ternary weight;
// the two bits of a pair may both be set and then cancel. An entry packs the
// byte's share of the step as (dx + kBias) | (dy + kBias) << 16, so the three
// shares of a record add up in one addition (no half can carry into the
// other: each stays under 3 x 256).
constexpr std::int64_t kBias = 128;
using Step = std::uint32_t;
// Set in the third byte's entry when the record is not a plain stitch (a
// control bit, or the two low bits not both set): one test of the sum sends
// every other record to the slow path. Bit 15 is clear in every sum of steps.
constexpr Step kNotStitch = 1U << 15;
struct BitWeight {
    int bit;
    int dx;
    int dy;
};

constexpr std::array<Step, 256> stepTable(std::array<BitWeight, 8> weights, bool thirdByte = false) {
    std::array<Step, 256> table{};
    for (int value = 0; value < 256; ++value) {
        int dx = 0, dy = 0;
        for (const BitWeight& w : weights) {
            if (value & (1 << w.bit)) {
                dx += w.dx;
                dy += w.dy;
            }
        }
        const bool stitch = (value & 0xC3) == 0x03;
        table[static_cast<std::size_t>(value)] = static_cast<Step>(dx + kBias) | static_cast<Step>(dy + kBias) << 16 |
                                                 (thirdByte && !stitch ? kNotStitch : 0);
    }
    return table;
}

constexpr auto kByte0 = stepTable({{{7, 0, -1}, {6, 0, 1}, {5, 0, -9}, {4, 0, 9}, {3, -9, 0}, {2, 9, 0}, {1, -1, 0}, {0, 1, 0}}});
constexpr auto kByte1 = stepTable({{{7, 0, -3}, {6, 0, 3}, {5, 0, -27}, {4, 0, 27}, {3, -27, 0}, {2, 27, 0}, {1, -3, 0}, {0, 3, 0}}});
// Bits 7, 6, 1 and 0 of the third byte are control bits and carry no weight.
constexpr auto kByte2 =
    stepTable({{{5, 0, -81}, {4, 0, 81}, {3, -81, 0}, {2, 81, 0}, {7, 0, 0}, {6, 0, 0}, {1, 0, 0}, {0, 0, 0}}}, true);

// The largest step a record holds on either axis, 1 + 3 + 9 + 27 + 81: every
// step's length comes from the step length table.
static_assert(121 < kStepTableSide);

constexpr std::size_t kHeaderBytes = 512;
constexpr std::size_t kRecordBytes = 3;

#ifdef LOOMVANE_SSSE3_BLOCKS
// Sixteen records at a time with SSSE3: the records' three bytes are gathered
// into one register each, and each nibble's share of the step is looked up
// with a byte shuffle. Every share is a sum of weights of one axis, and the
// three shares of a record add up to at most 121 either way, so the steps are
// worked out in bytes. Bits 0 and 1 of the third byte and bits 6 and 7 are
// its control bits, with no weight.
constexpr int kBlockRecords = 16;
constexpr std::ptrdiff_t kBlockBytes = kBlockRecords * static_cast<std::ptrdiff_t>(kRecordBytes);

constexpr std::array<std::int8_t, 16> nibbleWeights(int w0, int w1, int w2, int w3) {
    std::array<std::int8_t, 16> table{};
    for (int n = 0; n < 16; ++n) {
        table[static_cast<std::size_t>(n)] =
            static_cast<std::int8_t>((n & 1 ? w0 : 0) + (n & 2 ? w1 : 0) + (n & 4 ? w2 : 0) + (n & 8 ? w3 : 0));
    }
    return table;
}
// Low nibbles give dx, high nibbles dy (bits 4 to 7 of the byte are bits 0 to 3 here).
constexpr auto kLowDx0 = nibbleWeights(1, -1, 9, -9);
constexpr auto kHighDy0 = nibbleWeights(9, -9, 1, -1);
constexpr auto kLowDx1 = nibbleWeights(3, -3, 27, -27);
constexpr auto kHighDy1 = nibbleWeights(27, -27, 3, -3);
constexpr auto kLowDx2 = nibbleWeights(0, 0, 81, -81);
constexpr auto kHighDy2 = nibbleWeights(81, -81, 0, 0);

// The n-th byte of each record in three registers of sixteen records.
LOOMVANE_SSSE3 inline __m128i gather(__m128i a, __m128i b, __m128i c, int n) {
    std::array<std::int8_t, 16> fromA{}, fromB{}, fromC{};
    for (int i = 0; i < 16; ++i) {
        const int offset = 3 * i + n;
        fromA[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(offset < 16 ? offset : -1);
        fromB[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(offset >= 16 && offset < 32 ? offset - 16 : -1);
        fromC[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(offset >= 32 ? offset - 32 : -1);
    }
    return _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, loadBytes(fromA)), _mm_shuffle_epi8(b, loadBytes(fromB))),
                        _mm_shuffle_epi8(c, loadBytes(fromC)));
}

// Appends the plain stitches from `record` on, sixteen records at a time,
// until a record that is something else or until fewer than sixteen records
// are left; returns the first record not read. A run of stitches is read this
// way from its first stitch on, where the processor has SSSE3.
LOOMVANE_SSSE3 const std::uint8_t* appendStitchBlocks(const std::uint8_t* record, const std::uint8_t* end,
                                                      std::vector<Movement>& moves, std::int64_t& needleX,
                                                      std::int64_t& needleY, std::int64_t pass,
                                                      const StepTable& lengths) {
    const __m128i lowNibble = _mm_set1_epi8(0x0F);
    const __m128i controlBits = _mm_set1_epi8(static_cast<char>(0xC3));
    const __m128i stitchBits = _mm_set1_epi8(0x03);
    std::int64_t x = needleX, y = needleY;
    alignas(16) std::array<std::int8_t, kBlockRecords> dxs{}, dys{};
    alignas(16) std::array<std::uint16_t, kBlockRecords> steps{};  // |dx| * kStepTableSide + |dy|
    while (end - record >= kBlockBytes) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(record));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(record + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(record + 32));
        const __m128i b0 = gather(a, b, c, 0);
        const __m128i b1 = gather(a, b, c, 1);
        const __m128i b2 = gather(a, b, c, 2);
        const auto stitches =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(b2, controlBits), stitchBits)));
        const int count = stitches == 0xFFFF ? kBlockRecords : __builtin_ctz(~stitches);
        if (count == 0) {
            break;
        }
        const auto low = [&](__m128i v) { return _mm_and_si128(v, lowNibble); };
        const auto high = [&](__m128i v) { return _mm_and_si128(_mm_srli_epi16(v, 4), lowNibble); };
        const __m128i dx = _mm_add_epi8(
            _mm_add_epi8(_mm_shuffle_epi8(loadBytes(kLowDx0), low(b0)), _mm_shuffle_epi8(loadBytes(kLowDx1), low(b1))),
            _mm_shuffle_epi8(loadBytes(kLowDx2), low(b2)));
        const __m128i dy = _mm_add_epi8(_mm_add_epi8(_mm_shuffle_epi8(loadBytes(kHighDy0), high(b0)),
                                                     _mm_shuffle_epi8(loadBytes(kHighDy1), high(b1))),
                                        _mm_shuffle_epi8(loadBytes(kHighDy2), high(b2)));
        storeStepIndices(dx, dy, steps.data());
        _mm_store_si128(reinterpret_cast<__m128i*>(dxs.data()), dx);
        _mm_store_si128(reinterpret_cast<__m128i*>(dys.data()), dy);
        for (int i = 0; i < count; ++i) {
            const auto k = static_cast<std::size_t>(i);
            x += dxs[k];
            y += dys[k];
            moves.push_back(Movement{x, y, pass, false, lengths[steps[k]]});
        }
        record += static_cast<std::ptrdiff_t>(kRecordBytes) * count;
        if (count < kBlockRecords) {
            break;
        }
    }
    needleX = x;
    needleY = y;
    return record;
}
#endif

}  // namespace

void readDst(std::span<const std::uint8_t> bytes, Design& design) {
    if (bytes.size() < kHeaderBytes + kRecordBytes || bytes[0] != 'L' || bytes[1] != 'A' || bytes[2] != ':') {
        throw JobError(kUnsupported);
    }
    const std::size_t records = (bytes.size() - kHeaderBytes) / kRecordBytes;
    std::vector<Movement>& moves = design.moves;
    moves.reserve(records);

    // The needle position and the pass are kept here rather than read back
    // from the list: the same movements as Design::add appends, without the
    // call and the reload for each record.
    std::int64_t x = 0, y = 0;
    std::int64_t pass = design.colors - 1;
    const StepTable& lengths = stepLengthTable();
    // An end record only counts after the first stitch: there has been one
    // once the list holds more movements than the jumps appended.
    std::size_t jumps = 0;
    const auto append = [&](std::int64_t dx, std::int64_t dy, bool jump) {
        x += dx;
        y += dy;
        moves.push_back(Movement{x, y, pass, jump, stepLengthMM(lengths, dx, dy)});
        jumps += jump ? 1 : 0;
    };

    const std::uint8_t* record = bytes.data() + kHeaderBytes;
    const std::uint8_t* const end = record + records * kRecordBytes;
#ifdef LOOMVANE_SSSE3_BLOCKS
    const bool blocks = hasSsse3();
#endif
    while (record < end) {
        const std::uint8_t b2 = record[2];
        const Step sum = kByte0[record[0]] + kByte1[record[1]] + kByte2[b2];
        const std::int64_t dx = static_cast<std::int64_t>(sum & 0x7FFF) - 3 * kBias;
        const std::int64_t dy = static_cast<std::int64_t>(sum >> 16) - 3 * kBias;
        if ((sum & kNotStitch) == 0) {
#ifdef LOOMVANE_SSSE3_BLOCKS
            if (blocks && end - record >= kBlockBytes) {
                record = appendStitchBlocks(record, end, moves, x, y, pass, lengths);
                continue;
            }
#endif
            // A stitch, by far the most common record. Its step is within the
            // length table on both axes, so the length needs no range test.
            x += dx;
            y += dy;
            const auto length = static_cast<std::size_t>(std::abs(dx) * kStepTableSide + std::abs(dy));
            moves.push_back(Movement{x, y, pass, false, lengths[length]});
            record += kRecordBytes;
            continue;
        }
        if ((b2 & 0x03) != 0x03) {
            throw JobError(kInvalidDstRecord);
        }
        if ((b2 & 0xF3) == 0xF3 && moves.size() > jumps) {
            return;
        }
        if ((b2 & 0xC3) == 0xC3) {
            // The travel of a colour change belongs to the pass that ends.
            if (dx != 0 || dy != 0) {
                append(dx, dy, true);
            }
            ++design.colors;
            pass = design.colors - 1;
        } else if ((b2 & 0x43) == 0x43) {
            throw JobError(kSequins);
        } else {
            append(dx, dy, true);  // bit 7: a jump
        }
        record += kRecordBytes;
    }
    throw JobError(kUnsupported);
}

}  // namespace loomvane::detail
