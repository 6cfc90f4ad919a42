// PES: only the embedded PEC section is read, found through the offset at byte 8.
#include "design/readers.h"

namespace loomvane::detail {
namespace {

struct Coordinate {
    std::int64_t value;
    bool jump;
};

// The PEC stitch stream from `pos` up to the exclusive end `end`.
class StitchStream {
public:
    StitchStream(std::span<const std::uint8_t> bytes, std::uint64_t pos, std::uint64_t end)
        : bytes_(bytes), pos_(pos), end_(end) {}

    void decode(Design& design) {
        bool stitched = false;
        while (true) {
            const std::uint8_t b = bytes_[pos_];
            if (b == 0xFF && stitched && (pos_ + 1 == end_ || bytes_[pos_ + 1] == 0x00)) {
                return;
            }
            if (b == 0xFE && pos_ + 2 < end_ && bytes_[pos_ + 1] == 0xB0) {
                pos_ += 3;  // the byte after FE B0 is not used
                ++design.colors;
            } else {
                const Coordinate x = coordinate();
                const Coordinate y = coordinate();
                const bool jump = x.jump || y.jump;
                design.add(x.value, y.value, jump);
                stitched = stitched || !jump;
            }
            if (pos_ >= end_) {
                throw JobError(kUnsupported);
            }
        }
    }

private:
    // A short (7-bit) or long (12-bit, may carry the jump flag) coordinate.
    Coordinate coordinate() {
        if (pos_ >= end_) {
            throw JobError(kIncompleteCoordinate);
        }
        const std::uint8_t c = bytes_[pos_++];
        if (!(c & 0x80)) {
            return {c < 0x40 ? c : c - 128, false};
        }
        if (pos_ >= end_) {
            throw JobError(kIncompleteLongCoordinate);
        }
        const std::uint8_t d = bytes_[pos_++];
        const std::int64_t raw = ((c & 0x0F) << 8) | d;
        return {raw < 0x800 ? raw : raw - 0x1000, (c & 0x30) != 0};
    }

    std::span<const std::uint8_t> bytes_;
    std::uint64_t pos_;
    std::uint64_t end_;
};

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
    StitchStream(bytes, start, end).decode(design);
}

}  // namespace loomvane::detail
