// Small design files and folder trees for the import and desk suites.
#pragma once

#include <QString>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

// Readable QStrings in test failures.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace loomvane::testing {

// A DST file of `stitches` one-unit stitches, then the end record.
std::vector<std::uint8_t> dstBytes(int stitches = 3);
// A PES file whose PEC section holds one stitch.
std::vector<std::uint8_t> pesBytes();
// Bytes no reader accepts under a .dst or .pes name.
std::vector<std::uint8_t> damagedBytes();

void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// A fresh folder under the system's temporary folder, removed at the end.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& relative) const { return path_ / relative; }

private:
    std::filesystem::path path_;
};

}  // namespace loomvane::testing
