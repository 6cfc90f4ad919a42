// The worst designs the DST reader accepts for painting: a file just under the
// size limit whose 5.33 million records all cross the whole design, as long
// jumps (each a dashed pink line over the canvas) or as long stitches, forth
// and back or almost so. One stitch leads in, since a DST without stitches has
// no end record.
#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>

#include "design/design.h"
#include "design/design_bytes.h"

namespace loomvane::bench {

// `backY` is the y of every second step: -121 goes back exactly; -120 makes
// long jumps that almost repeat, the needle climbing 0.1 mm every two records.
inline testing::Bytes worstDst(testing::DstKind kind, int backY = -121) {
    constexpr std::size_t kFileBytes = kDesignFileLimitBytes - 1;
    testing::Bytes bytes = testing::dstFile({});
    bytes.reserve(kFileBytes);
    testing::appendDstRecord(bytes, 1, 1, testing::DstKind::stitch);
    for (std::size_t i = 0; bytes.size() + 2 * 3 <= kFileBytes; ++i) {
        const bool forth = i % 2 == 0;
        testing::appendDstRecord(bytes, forth ? 121 : -121, forth ? 121 : backY, kind);
    }
    testing::appendDstRecord(bytes, 0, 0, testing::DstKind::end);
    bytes.resize(kFileBytes, 0x00);
    return bytes;
}

inline Design worstDesign(testing::DstKind kind) {
    return Design::read(worstDst(kind), kind == testing::DstKind::jump ? "long jumps.dst" : "long stitches.dst");
}

// An XXX file of the same size whose 4-byte jump records (7F 01) almost
// repeat: (+121, +121) then (-121, -120).
inline testing::Bytes almostRepeatingXxx() {
    constexpr std::size_t kFileBytes = kDesignFileLimitBytes - 1;
    testing::Bytes body{0x01, 0x01};
    body.reserve(kFileBytes);
    const std::size_t header = testing::designFile("xxx", {}).size();
    for (std::size_t i = 0; header + body.size() + 4 + 2 <= kFileBytes; ++i) {
        const bool forth = i % 2 == 0;
        body.insert(body.end(), {0x7F, 0x01, static_cast<std::uint8_t>(forth ? 121 : -121),
                                 static_cast<std::uint8_t>(forth ? -121 : 120)});
    }
    body.insert(body.end(), {0x7F, 0x7F});
    testing::Bytes bytes = testing::designFile("xxx", body);
    bytes.resize(kFileBytes, 0x00);
    return bytes;
}

inline void writeFile(const std::filesystem::path& path, const testing::Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace loomvane::bench
