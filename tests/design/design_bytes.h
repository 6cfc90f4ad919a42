// Builders for small design files of every format, shared by the reader
// tests, the fuzz seed writer and the reading benchmarks. Only the parts the
// readers look at are meaningful; the rest of each header is filler.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace loomvane::testing {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::size_t kDstHeaderBytes = 512;

// A DST header ("LA:" and spaces) followed by the given record bytes.
inline Bytes dstFile(std::initializer_list<std::uint8_t> records) {
    Bytes bytes(kDstHeaderBytes + records.size(), ' ');
    bytes[0] = 'L';
    bytes[1] = 'A';
    bytes[2] = ':';
    std::copy(records.begin(), records.end(), bytes.begin() + kDstHeaderBytes);
    return bytes;
}

enum class DstKind : std::uint8_t { stitch = 0x03, jump = 0x83, colorChange = 0xC3, end = 0xF3 };

// Encodes one step of -121 ... +121 per axis as a DST record of the given kind.
// Each axis is written in balanced ternary, one bit pair per weight.
inline void appendDstRecord(Bytes& out, int dx, int dy, DstKind kind) {
    if (std::abs(dx) > 121 || std::abs(dy) > 121) {
        throw std::invalid_argument("DST step out of range");
    }
    std::uint8_t b[3] = {0, 0, static_cast<std::uint8_t>(kind)};
    // {byte, bit for +, bit for -} of the weights 1, 3, 9, 27, 81.
    struct Pair {
        int byte, plus, minus;
    };
    constexpr Pair xPairs[5] = {{0, 0, 1}, {1, 0, 1}, {0, 2, 3}, {1, 2, 3}, {2, 2, 3}};
    constexpr Pair yPairs[5] = {{0, 6, 7}, {1, 6, 7}, {0, 4, 5}, {1, 4, 5}, {2, 4, 5}};
    auto encode = [&b](int value, const Pair* pairs) {
        for (int digit = 0; digit < 5; ++digit) {
            int r = ((value % 3) + 3) % 3;  // 0, 1 or 2; 2 stands for -1
            if (r == 1) {
                b[pairs[digit].byte] |= static_cast<std::uint8_t>(1 << pairs[digit].plus);
                value -= 1;
            } else if (r == 2) {
                b[pairs[digit].byte] |= static_cast<std::uint8_t>(1 << pairs[digit].minus);
                value += 1;
            }
            value /= 3;
        }
    };
    encode(dx, xPairs);
    encode(dy, yPairs);
    out.insert(out.end(), b, b + 3);
}

inline constexpr std::size_t kPecStreamOffset = 528;  // from the start of the PEC section

// Appends a PEC section (its "LA:" header and the section length L) whose
// stitch stream is `stream`, so that the stream ends exactly at its last byte.
inline void appendPecSection(Bytes& bytes, const Bytes& stream) {
    const std::size_t pecOffset = bytes.size();
    bytes.resize(pecOffset + kPecStreamOffset, 0x20);
    bytes[pecOffset] = 'L';
    bytes[pecOffset + 1] = 'A';
    bytes[pecOffset + 2] = ':';
    const std::uint32_t sectionLength = static_cast<std::uint32_t>(kPecStreamOffset - 512 + stream.size());
    for (int i = 0; i < 3; ++i) {
        bytes[pecOffset + 514 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(sectionLength >> (8 * i));
    }
    bytes.insert(bytes.end(), stream.begin(), stream.end());
}

// A PES file whose PEC section starts at `pecOffset` and whose stitch stream is
// `stream`; the section length is set so the stream ends exactly at its last
// byte. `trailing` bytes follow the stream (outside the section).
inline Bytes pesFile(const Bytes& stream, std::uint32_t pecOffset = 20, const Bytes& trailing = {}) {
    Bytes bytes(pecOffset, 0x20);
    const char magic[] = "#PES0001";
    std::copy(magic, magic + 8, bytes.begin());
    for (int i = 0; i < 4; ++i) {
        bytes[8 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(pecOffset >> (8 * i));
    }
    appendPecSection(bytes, stream);
    bytes.insert(bytes.end(), trailing.begin(), trailing.end());
    return bytes;
}

// A standalone PEC file: "#PEC0001" and the section.
inline Bytes pecFile(const Bytes& stream) {
    Bytes bytes{'#', 'P', 'E', 'C', '0', '0', '0', '1'};
    appendPecSection(bytes, stream);
    return bytes;
}

inline constexpr std::size_t kJefStitchOffset = 16;

// A file of the format with the given lower-case extension around `body`: the
// records of DST, TAP, EXP, JEF, XXX, DSB, DSZ, 10O and U01 files, the stitch
// stream of PES and PEC files. Headers hold only what the readers look at.
inline Bytes designFile(std::string_view extension, const Bytes& body) {
    Bytes bytes;
    if (extension == "pes") {
        return pesFile(body);
    }
    if (extension == "pec") {
        return pecFile(body);
    }
    if (extension == "dst" || extension == "dsb" || extension == "dsz") {
        bytes = dstFile({});  // DSB and DSZ files carry the same 512-byte header
    } else if (extension == "xxx" || extension == "u01") {
        bytes.assign(256, 0x00);
    } else if (extension == "jef") {
        bytes.assign(kJefStitchOffset, 0x00);
        bytes[0] = static_cast<std::uint8_t>(kJefStitchOffset);
    } else if (extension != "tap" && extension != "exp" && extension != "10o") {
        throw std::invalid_argument("no such design format");
    }
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

// Sets the 24-bit section length L of a PES file built by pesFile.
inline void setPecLength(Bytes& pes, std::uint32_t pecOffset, std::uint32_t length) {
    for (int i = 0; i < 3; ++i) {
        pes[pecOffset + 514 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (8 * i));
    }
}

// Appends one PEC coordinate: the short form for -64 ... 63 unless `forceLong`
// or `jump`, else the 12-bit long form (with the jump bit 4 when `jump`).
inline void appendPecCoordinate(Bytes& out, int value, bool jump = false, bool forceLong = false) {
    if (!jump && !forceLong && value >= -64 && value <= 63) {
        out.push_back(static_cast<std::uint8_t>(value & 0x7F));
        return;
    }
    if (value < -2048 || value > 2047) {
        throw std::invalid_argument("PEC coordinate out of range");
    }
    const unsigned raw = static_cast<unsigned>(value) & 0xFFF;
    out.push_back(static_cast<std::uint8_t>(0x80 | (jump ? 0x10 : 0x00) | (raw >> 8)));
    out.push_back(static_cast<std::uint8_t>(raw & 0xFF));
}

}  // namespace loomvane::testing
