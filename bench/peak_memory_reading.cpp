// Peak memory of reading the largest DST the reader accepts: the file's bytes,
// already in memory, plus whatever the reader needs on top. Reports the figures
// and fails when the peak exceeds 1.15 x (file + movements x sizeof(Movement)).
#include <cstdio>
#include <fstream>
#include <string>

#include "design/design.h"
#include "synthetic_designs.h"

namespace {

// A "Vm...:  <n> kB" line of /proc/self/status, in bytes.
long long statusBytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::stoll(line.substr(field.size() + 1)) * 1024;
        }
    }
    return -1;
}

// Makes VmHWM start again from the current resident size.
bool resetPeak() {
    std::ofstream clearRefs("/proc/self/clear_refs");
    clearRefs << "5";
    clearRefs.flush();
    return static_cast<bool>(clearRefs);
}

double mb(long long bytes) { return static_cast<double>(bytes) / 1e6; }

}  // namespace

int main() {
    const long long beforeFile = statusBytes("VmRSS");
    const loomvane::testing::Bytes file = loomvane::bench::syntheticDst(loomvane::bench::kLargestDstBytes);
    if (!resetPeak()) {
        std::fprintf(stderr, "cannot reset VmHWM through /proc/self/clear_refs\n");
        return 2;
    }
    const long long withFile = statusBytes("VmRSS");

    const loomvane::Design design = loomvane::Design::read(file, "largest.dst");

    const long long peak = statusBytes("VmHWM");
    const long long fileBytes = static_cast<long long>(file.size());
    const long long movementBytes = static_cast<long long>(design.moves.size() * sizeof(loomvane::Movement));
    const long long budget = fileBytes + movementBytes;
    // The file counts once, as it was when reading began; the reader's own
    // memory is the growth of the peak over that.
    const long long fileResident = withFile - beforeFile;
    const long long readerPeak = peak - withFile;
    const long long used = fileBytes + readerPeak;

    std::printf("file: %lld bytes (resident growth %.1f MB), movements: %zu x %zu bytes = %.1f MB\n", fileBytes,
                mb(fileResident), design.moves.size(), sizeof(loomvane::Movement), mb(movementBytes));
    std::printf("peak growth while reading: %.1f MB; file + reader peak: %.1f MB\n", mb(readerPeak), mb(used));
    std::printf("budget file + movements: %.1f MB; ratio %.3f (limit 1.15)\n", mb(budget),
                static_cast<double>(used) / static_cast<double>(budget));
    return static_cast<double>(used) <= 1.15 * static_cast<double>(budget) ? 0 : 1;
}
