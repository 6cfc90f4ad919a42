// Reads a three-record DST design from memory and prints what it found.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "design/design.h"

int main() {
    std::vector<std::uint8_t> file(512, ' ');
    file[0] = 'L';
    file[1] = 'A';
    file[2] = ':';
    // A stitch 1 mm right, a stitch 1 mm down, the end record.
    for (const std::uint8_t byte : {0x00, 0x04, 0x03, 0x00, 0x10, 0x03, 0x00, 0x00, 0xF3}) {
        file.push_back(byte);
    }
    try {
        const loomvane::Design design = loomvane::Design::read(file, "tiny.dst");
        const loomvane::DesignSize size = design.size();
        std::printf("%s: %lld stitches, %.1f x %.1f mm\n", design.name.c_str(), static_cast<long long>(design.stitches()),
                    size.width, size.height);
        return design.stitches() == 2 && size.width == 2.7 && size.height == 2.7 ? 0 : 1;
    } catch (const loomvane::JobError& error) {
        std::printf("unreadable: %s\n", error.what());
        return 1;
    }
}
