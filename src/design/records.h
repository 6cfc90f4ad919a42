// Internal to the EXP, JEF, XXX, DSB, DSZ, 10O and U01 readers: the one loop
// that turns their records into movements and passes. A format supplies the
// decoding of a single record; the rules for what each kind of record adds
// are the same for all of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "design/readers.h"
#include "design/step.h"

namespace loomvane::detail {

enum class RecordKind : std::uint8_t {
    stitch,
    jump,
    trim,          // a non-zero step travels as a jump
    colourChange,  // and every needle change or stop
    end,
    nothing,  // a record with no effect (a start code)
    invalid,  // a control code the format does not define
};

// One decoded record: what it is, its step in 0.1 mm (y downwards) and its
// length in bytes; a length of 0 means the file ends inside the record.
struct Record {
    RecordKind kind = RecordKind::nothing;
    std::int64_t dx = 0;
    std::int64_t dy = 0;
    std::size_t bytes = 0;
};

struct RecordFormat {
    std::size_t start;          // where the first record starts
    std::size_t smallest;       // the fewest bytes a record takes
    bool endRecord;             // the records must close with an end record
    const char* invalidRecord;  // the message for an undefined control code
};

// Two signed bytes: dx, then dy counted upwards.
inline Record signedBytePair(RecordKind kind, const std::uint8_t* p, std::size_t bytes) {
    return {kind, static_cast<std::int8_t>(p[0]), -static_cast<std::int64_t>(static_cast<std::int8_t>(p[1])), bytes};
}

// `magnitude`, negated when `negative`; without a branch, as the signs of a
// design's steps follow no pattern a processor could predict.
inline std::int64_t withSign(std::int64_t magnitude, bool negative) {
    const std::int64_t mask = -static_cast<std::int64_t>(negative);
    return (magnitude ^ mask) - mask;
}

// A 3-byte record as DSB, 10O and U01 write it: ctrl, b1, b2 with unsigned
// b1 and b2. dx = b2, negated when ctrl has 0x20; dy = -b1 (y upwards), made
// +b1 when ctrl has 0x40.
inline Record controlFirstRecord(RecordKind kind, const std::uint8_t* p) {
    return {kind, withSign(p[2], (p[0] & 0x20) != 0), withSign(p[1], (p[0] & 0x40) == 0), 3};
}

// Reads the records from format.start on. `decode(at, left)` decodes the
// record at `at`, with left >= 1 bytes from there to the end of the file.
//
// A colour change starts a new pass only when the current one holds a stitch,
// and a pass without a stitch at the end does not count: `colors` is the
// number of passes that hold stitches. A format without an end record ends at
// its last whole record. The design needs a stitch either way.
template <typename Decode>
void readRecords(std::span<const std::uint8_t> bytes, const RecordFormat& format, Design& design, Decode decode) {
    if (bytes.size() < format.start) {
        throw JobError(kUnsupported);
    }
    std::vector<Movement>& moves = design.moves;
    moves.reserve((bytes.size() - format.start) / format.smallest);
    const StepTable& lengths = stepLengthTable();
    // The needle position and the pass are kept here rather than read back
    // from the list of movements.
    std::int64_t x = 0, y = 0, pass = 0;
    bool passHasStitch = false;
    const auto append = [&](const Record& r, bool jump) {
        x += r.dx;
        y += r.dy;
        moves.push_back(Movement{x, y, pass, jump, stepLengthMM(lengths, r.dx, r.dy)});
    };
    const auto finish = [&] {
        if (pass == 0 && !passHasStitch) {
            throw JobError(kUnsupported);
        }
        if (!passHasStitch) {
            // The last pass holds only travel: it joins the pass before it.
            for (auto m = moves.rbegin(); m != moves.rend() && m->color == pass; ++m) {
                m->color = pass - 1;
            }
            --pass;
        }
        design.colors = pass + 1;
    };

    const std::uint8_t* const data = bytes.data();
    for (std::size_t at = format.start; at < bytes.size();) {
        const Record r = decode(data + at, bytes.size() - at);
        if (r.bytes == 0) {
            break;
        }
        at += r.bytes;
        switch (r.kind) {
            case RecordKind::stitch:
                append(r, false);
                passHasStitch = true;
                break;
            case RecordKind::jump:
                append(r, true);
                break;
            case RecordKind::trim:
                if (r.dx != 0 || r.dy != 0) {
                    append(r, true);
                }
                break;
            case RecordKind::colourChange:
                // The travel belongs to the pass that ends.
                if (r.dx != 0 || r.dy != 0) {
                    append(r, true);
                }
                if (passHasStitch) {
                    ++pass;
                    passHasStitch = false;
                }
                break;
            case RecordKind::end:
                finish();
                return;
            case RecordKind::nothing:
                break;
            case RecordKind::invalid:
                throw JobError(format.invalidRecord);
        }
    }
    if (format.endRecord) {
        throw JobError(kUnsupported);
    }
    finish();
}

}  // namespace loomvane::detail
