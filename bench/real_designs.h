// The shop's real designs for the benchmarks: every design file of
// ../shared/designs (or the folder in LOOMVANE_DESIGNS), read once.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "design/design.h"
#include "design/formats.h"

namespace loomvane::bench {

// The folder of real designs: LOOMVANE_DESIGNS when set, else the one configured.
inline std::filesystem::path realDesignFolder() {
    const char* fromEnvironment = std::getenv("LOOMVANE_DESIGNS");
    return fromEnvironment != nullptr ? std::filesystem::path(fromEnvironment)
                                      : std::filesystem::path(LOOMVANE_DESIGNS_DIR);
}

// Its design files, sorted by name; none when the folder is absent.
inline std::vector<std::filesystem::path> realDesignFiles() {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(realDesignFolder(), error)) {
        if (isDesignFileName(entry.path().filename().string())) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The readable ones, read once, in that order.
inline const std::vector<Design>& realDesigns() {
    static const std::vector<Design> designs = [] {
        std::vector<Design> list;
        for (const std::filesystem::path& file : realDesignFiles()) {
            std::ifstream in(file, std::ios::binary);
            const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
            try {
                list.push_back(Design::read(bytes, file.filename().string()));
            } catch (const JobError&) {
                // an unreadable file never reaches a work order
            }
        }
        return list;
    }();
    return designs;
}

}  // namespace loomvane::bench
