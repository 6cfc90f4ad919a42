/*
 * Builds small embroidery files in memory, writes them to disk and provides a temporary folder
 * that lasts as long as its object.
 */
#include "import/design_files.h"

#include <fstream>
#include <random>
#include <stdexcept>

namespace loomvane::testing {

namespace fs = std::filesystem;

std::vector<std::uint8_t> dstBytes(int stitches) {
    // The header is 512 bytes padded with spaces, so two stitches give 512 + 6 + 3 = 521 bytes.
    std::vector<std::uint8_t> bytes(512, ' ');
    bytes[0] = 'L';
    bytes[1] = 'A';
    bytes[2] = ':';
    for (int i = 0; i < stitches; ++i) {
        bytes.insert(bytes.end(), {0x01, 0x00, 0x03});  // one unit to the right
    }
    bytes.insert(bytes.end(), {0x00, 0x00, 0xF3});  // end
    return bytes;
}

std::vector<std::uint8_t> pesBytes() {
    // "#PES", a version, the PEC offset (12), then the PEC section: "LA:" header,
    // the stitch-stream length at +514, the stream at +528: one stitch and the end.
    std::vector<std::uint8_t> bytes{'#', 'P', 'E', 'S', '0', '0', '0', '1', 12, 0, 0, 0};
    std::vector<std::uint8_t> pec(528, 0x20);
    pec[0] = 'L';
    pec[1] = 'A';
    pec[2] = ':';
    const std::vector<std::uint8_t> stream{0x01, 0x01, 0xFF, 0x00};
    // Counted from +512, so the 16 bytes before the stream are included: 16 + 4 = 20, which fits
    // the lowest of the three length bytes.
    const std::size_t length = 16 + stream.size();
    pec[514] = static_cast<std::uint8_t>(length);
    pec[515] = 0;
    pec[516] = 0;
    pec.insert(pec.end(), stream.begin(), stream.end());
    bytes.insert(bytes.end(), pec.begin(), pec.end());
    return bytes;
}

std::vector<std::uint8_t> damagedBytes() { return {'n', 'o', 't', ' ', 'a', ' ', 'd', 'e', 's', 'i', 'g', 'n'}; }

void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open makes the write fail too, so one check catches both.
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

TemporaryFolder::TemporaryFolder() {
    std::random_device random;
    // create_directories accepts an existing folder, so only the random name keeps two objects
    // apart.
    path_ = fs::temp_directory_path() / ("loomvane-desk-" + std::to_string(random()) + std::to_string(random()));
    fs::create_directories(path_);
}

TemporaryFolder::~TemporaryFolder() {
    // Without the error code, a failed removal would throw out of the destructor and end the
    // program.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

}  // namespace loomvane::testing
