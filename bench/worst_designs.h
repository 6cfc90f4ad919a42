// The worst designs the DST reader accepts for painting: a file just under the
// size limit whose 5.33 million records all cross the whole design, as long
// jumps (each a dashed pink line over the canvas) or as long stitches. One
// stitch leads in, since a DST without stitches has no end record.
#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>

#include "design/design.h"
#include "design/design_bytes.h"

namespace loomvane::bench {

inline testing::Bytes worstDst(testing::DstKind kind) {
    constexpr std::size_t kFileBytes = kDesignFileLimitBytes - 1;
    testing::Bytes bytes = testing::dstFile({});
    bytes.reserve(kFileBytes);
    testing::appendDstRecord(bytes, 1, 1, testing::DstKind::stitch);
    for (std::size_t i = 0; bytes.size() + 2 * 3 <= kFileBytes; ++i) {
        const int step = i % 2 == 0 ? 121 : -121;
        testing::appendDstRecord(bytes, step, step, kind);
    }
    testing::appendDstRecord(bytes, 0, 0, testing::DstKind::end);
    bytes.resize(kFileBytes, 0x00);
    return bytes;
}

inline Design worstDesign(testing::DstKind kind) {
    return Design::read(worstDst(kind), kind == testing::DstKind::jump ? "long jumps.dst" : "long stitches.dst");
}

inline void writeFile(const std::filesystem::path& path, const testing::Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace loomvane::bench
