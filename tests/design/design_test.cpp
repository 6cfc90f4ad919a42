#include <gtest/gtest.h>

#include "design/design.h"

namespace loomvane {
namespace {

std::vector<std::uint8_t> dst(std::initializer_list<std::uint8_t> records) {
    std::vector<std::uint8_t> bytes(512 + records.size(), ' ');
    bytes[0] = 'L';
    bytes[1] = 'A';
    bytes[2] = ':';
    std::copy(records.begin(), records.end(), bytes.begin() + 512);
    return bytes;
}

TEST(DesignRead, DstStitchThenEnd) {
    const auto bytes = dst({0x01, 0x00, 0x03, 0x00, 0x00, 0xF3});
    const Design d = Design::read(bytes, "a.dst");
    ASSERT_EQ(d.moves.size(), 1u);
    EXPECT_EQ(d.moves[0].x, 1);
    EXPECT_EQ(d.moves[0].y, 0);
    EXPECT_DOUBLE_EQ(d.moves[0].distance, 0.1);
    EXPECT_EQ(d.colors, 1);
}

}  // namespace
}  // namespace loomvane
