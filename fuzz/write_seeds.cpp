// Writes a small seed corpus for the reader fuzz targets: DST and PES files
// that read, and a few that fail in each way, so the fuzzer starts from the
// interesting shapes of both formats.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "design/design_bytes.h"

namespace {

using namespace loomvane::testing;

void write(const std::filesystem::path& folder, const std::string& name, const Bytes& bytes) {
    std::ofstream file(folder / name, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", (folder / name).c_str());
        std::exit(1);
    }
}

Bytes dstWalk(int records, bool withColourChanges, int trailing) {
    Bytes bytes = dstFile({});
    for (int i = 0; i < records; ++i) {
        const int dx = (i * 37) % 243 - 121;
        const int dy = (i * 53) % 243 - 121;
        DstKind kind = DstKind::stitch;
        if (i % 11 == 5) {
            kind = DstKind::jump;
        } else if (withColourChanges && i % 17 == 8) {
            kind = DstKind::colorChange;
        }
        appendDstRecord(bytes, dx, dy, kind);
    }
    appendDstRecord(bytes, 0, 0, DstKind::end);
    bytes.insert(bytes.end(), static_cast<std::size_t>(trailing), 0x00);
    return bytes;
}

Bytes pecWalk(int pairs, bool withColourChanges) {
    Bytes stream;
    for (int i = 0; i < pairs; ++i) {
        if (withColourChanges && i % 13 == 7) {
            stream.insert(stream.end(), {0xFE, 0xB0, static_cast<std::uint8_t>(i)});
        }
        const bool jump = i % 9 == 4;
        // Mostly short steps, every third one long.
        const int x = i % 3 == 0 ? (i * 97) % 4000 - 2000 : (i * 7) % 120 - 60;
        appendPecCoordinate(stream, x, jump);
        appendPecCoordinate(stream, (i * 13) % 128 - 64, false, i % 5 == 0);
    }
    stream.insert(stream.end(), {0xFF, 0x00});
    return stream;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);

    write(folder, "dst-one-stitch", dstFile({0x01, 0x00, 0x03, 0x00, 0x00, 0xF3}));
    write(folder, "dst-jump-change-stitch", dstFile({0x05, 0x00, 0x83, 0x00, 0x00, 0xC3, 0x02, 0x00, 0x03, 0x00, 0x00, 0xF3}));
    write(folder, "dst-end-before-stitch", dstFile({0x00, 0x00, 0xF3}));
    write(folder, "dst-sequin", dstFile({0x01, 0x00, 0x03, 0x00, 0x00, 0x43, 0x00, 0x00, 0xF3}));
    write(folder, "dst-walk", dstWalk(60, false, 0));
    write(folder, "dst-walk-colours", dstWalk(200, true, 2));

    write(folder, "pes-one-stitch", pesFile({0x0A, 0x14, 0xFF, 0x00}, 12));
    write(folder, "pes-lone-end", pesFile({0x0A, 0x14, 0xFF}, 12));
    write(folder, "pes-colour-change", pesFile({0x0A, 0x0A, 0xFE, 0xB0, 0x01, 0x05, 0x05, 0xFF, 0x00}, 40));
    write(folder, "pes-long-forms", pesFile({0x01, 0x01, 0x91, 0x00, 0x90, 0x05, 0x8F, 0xFF, 0x08, 0xA1, 0x00, 0x05, 0xFF, 0x00}, 20));
    write(folder, "pes-walk", pesFile(pecWalk(80, false), 100, {0xFF, 0xFF}));
    write(folder, "pes-walk-colours", pesFile(pecWalk(250, true), 16));
    return 0;
}
