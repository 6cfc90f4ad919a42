#include "sample_designs/dst_writer.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "costing/number_text.h"

namespace loomvane::samples {
namespace {

constexpr std::int64_t kLongestStep = 121;  // 1 + 3 + 9 + 27 + 81

// Which bit of which record byte stands for +w and −w of one balanced-ternary digit.
struct DigitBits {
    int weight;
    int byte;
    std::uint8_t plus;
    std::uint8_t minus;
};
// Across: +1/−1 in bits 0/1, +9/−9 in bits 2/3 of the first byte, and so on.
constexpr std::array<DigitBits, 5> kAcross{{
    {1, 0, 0x01, 0x02}, {3, 1, 0x01, 0x02}, {9, 0, 0x04, 0x08}, {27, 1, 0x04, 0x08}, {81, 2, 0x04, 0x08}}};
// Down the design: the machine's y axis points up, so "down" sets the minus bits.
constexpr std::array<DigitBits, 5> kDown{{
    {1, 0, 0x40, 0x80}, {3, 1, 0x40, 0x80}, {9, 0, 0x10, 0x20}, {27, 1, 0x10, 0x20}, {81, 2, 0x10, 0x20}}};

void encode(std::int64_t value, const std::array<DigitBits, 5>& digits, std::array<std::uint8_t, 3>& record) {
    // Balanced ternary, highest digit first: each digit is −1, 0 or +1.
    for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
        const std::int64_t half = (digit->weight - 1) / 2;  // what the lower digits can still make up
        if (value > half) {
            record[digit->byte] |= digit->plus;
            value -= digit->weight;
        } else if (value < -half) {
            record[digit->byte] |= digit->minus;
            value += digit->weight;
        }
    }
}

std::array<std::uint8_t, 3> record(std::int64_t dx, std::int64_t dy, std::uint8_t control) {
    std::array<std::uint8_t, 3> bytes{0, 0, static_cast<std::uint8_t>(control | 0x03)};
    encode(dx, kAcross, bytes);
    encode(dy, kDown, bytes);
    return bytes;
}

constexpr std::uint8_t kStitch = 0x00;
constexpr std::uint8_t kJump = 0x80;
constexpr std::uint8_t kColorChange = 0xC0;
constexpr std::uint8_t kEnd = 0xF0;

std::string rightAligned(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// "+00123"-style signed field of the header.
std::string signedField(std::int64_t value) {
    std::string field(1, value < 0 ? '-' : '+');
    field += rightAligned(text::integer(std::abs(value)), 5);
    return field;
}

}  // namespace

std::vector<std::uint8_t> dstFile(const std::string& label, const std::vector<NeedleStep>& steps) {
    std::vector<std::array<std::uint8_t, 3>> records;
    std::int64_t x = 0, y = 0;
    std::int64_t colorChanges = 0;
    std::int64_t left = 0, right = 0, top = 0, bottom = 0;
    for (const NeedleStep& step : steps) {
        const std::int64_t dx = step.x - x;
        const std::int64_t dy = step.y - y;
        if (step.action == NeedleAction::ColorChange) {
            records.push_back(record(0, 0, kColorChange));
            ++colorChanges;
            continue;
        }
        // A step longer than one record can carry becomes several equal jumps,
        // the last of which is the stitch itself when it is one.
        const std::int64_t longest = std::max(std::abs(dx), std::abs(dy));
        const std::int64_t parts = std::max<std::int64_t>(1, (longest + kLongestStep - 1) / kLongestStep);
        for (std::int64_t i = 1; i <= parts; ++i) {
            const std::int64_t px = dx * i / parts - dx * (i - 1) / parts;
            const std::int64_t py = dy * i / parts - dy * (i - 1) / parts;
            const bool last = i == parts;
            records.push_back(record(px, py, last && step.action == NeedleAction::Stitch ? kStitch : kJump));
        }
        x = step.x;
        y = step.y;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }

    // The header: CR-terminated fields, then an EOF mark, padded with spaces.
    std::string label16 = label.substr(0, 16);
    label16.resize(16, ' ');
    std::string header;
    header += "LA:" + label16 + "\r";
    header += "ST:" + rightAligned(text::integer(static_cast<std::int64_t>(records.size())), 7) + "\r";
    header += "CO:" + rightAligned(text::integer(colorChanges), 3) + "\r";
    header += "+X:" + rightAligned(text::integer(right), 5) + "\r";
    header += "-X:" + rightAligned(text::integer(-left), 5) + "\r";
    header += "+Y:" + rightAligned(text::integer(-top), 5) + "\r";  // the machine's +Y is up
    header += "-Y:" + rightAligned(text::integer(bottom), 5) + "\r";
    header += "AX:" + signedField(x) + "\r";
    header += "AY:" + signedField(-y) + "\r";
    header += "MX:+    0\r";
    header += "MY:+    0\r";
    header += "PD:******\r";
    header += '\x1A';
    header.resize(512, ' ');

    std::vector<std::uint8_t> file(header.begin(), header.end());
    for (const auto& r : records) {
        file.insert(file.end(), r.begin(), r.end());
    }
    const auto end = record(0, 0, kEnd);
    file.insert(file.end(), end.begin(), end.end());
    return file;
}

}  // namespace loomvane::samples
