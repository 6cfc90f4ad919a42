// Internal to the readers: numbers made of a file's bytes, and the walk over
// a header whose fields must all lie in the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "design/readers.h"

namespace loomvane::detail {

// `count` bytes from `p`, least significant first.
inline std::uint64_t littleEndian(const std::uint8_t* p, int count) {
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = (value << 8) | p[i];
    }
    return value;
}

// `count` bytes from `p`, most significant first.
inline std::uint64_t bigEndian(const std::uint8_t* p, int count) {
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i) {
        value = (value << 8) | p[i];
    }
    return value;
}

inline std::int64_t signed16(std::uint64_t value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

inline std::int64_t signed32(std::uint64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// Reads a header field by field from `at` on; a field that does not lie
// wholly in the file makes the design unsupported.
class HeaderWalk {
public:
    HeaderWalk(std::span<const std::uint8_t> bytes, std::uint64_t at) : bytes_(bytes), at_(at) {}

    std::uint64_t at() const { return at_; }

    void skip(std::uint64_t count) { take(count); }
    std::uint64_t u8() { return *take(1); }
    std::uint64_t u16be() { return bigEndian(take(2), 2); }
    std::uint64_t u32be() { return bigEndian(take(4), 4); }
    std::int64_t s32be() { return signed32(u32be()); }

private:
    const std::uint8_t* take(std::uint64_t count) {
        if (at_ > bytes_.size() || count > bytes_.size() - at_) {
            throw JobError(kUnsupported);
        }
        const std::uint8_t* field = bytes_.data() + at_;
        at_ += count;
        return field;
    }

    std::span<const std::uint8_t> bytes_;
    std::uint64_t at_;
};

}  // namespace loomvane::detail
