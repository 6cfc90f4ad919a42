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

// The designs sorted by file name; none when the folder is absent.
inline const std::vector<Design>& realDesigns() {
    namespace fs = std::filesystem;
    static const std::vector<Design> designs = [] {
        const char* fromEnvironment = std::getenv("LOOMVANE_DESIGNS");
        const fs::path folder = fromEnvironment != nullptr ? fs::path(fromEnvironment) : fs::path(LOOMVANE_DESIGNS_DIR);
        std::vector<fs::path> files;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error)) {
            if (isDesignFileName(entry.path().filename().string())) {
                files.push_back(entry.path());
            }
        }
        std::sort(files.begin(), files.end());
        std::vector<Design> list;
        for (const fs::path& file : files) {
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
