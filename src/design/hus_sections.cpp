#include "design/hus_sections.h"

#include <algorithm>
#include <array>

#include "design/readers.h"

namespace loomvane::detail {
namespace {

[[noreturn]] void broken() {
    throw JobError(kUnsupported);
}

// The bits of a section, the most significant bit of each byte first. Bits
// past the end read as 0.
class SectionBits {
public:
    explicit SectionBits(std::span<const std::uint8_t> bytes)
        : data_(bytes.data()), size_(bytes.size()), totalBits_(std::uint64_t{bytes.size()} * 8) {}

    // Whether every bit of the section has been taken.
    bool exhausted() const { return taken_ >= totalBits_; }

    // The next 16 bits, without taking them.
    std::uint32_t peek16() {
        refill();
        return static_cast<std::uint32_t>(buffer_ >> 48);
    }

    void take(int count) {
        buffer_ <<= count;
        held_ -= count;
        taken_ += static_cast<std::uint64_t>(count);
    }

    // The next `count` (0 to 32) bits as a number, the first one most significant.
    std::uint32_t bits(int count) {
        if (count == 0) {
            return 0;
        }
        refill();
        const auto value = static_cast<std::uint32_t>(buffer_ >> (64 - count));
        take(count);
        return value;
    }

private:
    // Tops the buffer up to at least 57 bits.
    void refill() {
        while (held_ <= 56) {
            const std::uint64_t byte = next_ < size_ ? data_[next_] : 0;
            ++next_;
            buffer_ |= byte << (56 - held_);
            held_ += 8;
        }
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::uint64_t totalBits_;
    std::size_t next_ = 0;      // the next byte to load
    std::uint64_t buffer_ = 0;  // loaded bits, the next one in bit 63
    int held_ = 0;
    std::uint64_t taken_ = 0;
};

constexpr int kLongestCode = 16;
constexpr int kLookupBits = 10;
constexpr std::size_t kMostSymbols = 511;

// A canonical code: codes are given by increasing length, and within a length
// by increasing symbol. Or a single symbol that takes no bits.
class CodeTable {
public:
    void setSingle(unsigned symbol) {
        single_ = true;
        symbol_ = static_cast<std::uint16_t>(symbol);
    }

    // The code lengths of symbols 0, 1, ... (0: the symbol has no code), each
    // at most kLongestCode. A table that over-fills the code space or holds
    // no code is kept, and fails when a symbol is decoded from it.
    void setLengths(std::span<const std::uint8_t> lengths) {
        single_ = false;
        count_.fill(0);
        for (const std::uint8_t length : lengths) {
            ++count_[length];
        }
        count_[0] = 0;
        std::uint32_t space = 0;  // in units of 2^-16 of the code space
        for (int length = 1; length <= kLongestCode; ++length) {
            space += std::uint32_t{count_[length]} << (kLongestCode - length);
        }
        usable_ = space > 0 && space <= (1U << kLongestCode);
        if (!usable_) {
            return;
        }
        std::array<std::uint16_t, kLongestCode + 1> next{};
        std::uint32_t code = 0;
        for (int length = 1; length <= kLongestCode; ++length) {
            first_[length] = code;
            code = (code + count_[length]) << 1;
            if (length < kLongestCode) {
                index_[length + 1] = static_cast<std::uint16_t>(index_[length] + count_[length]);
            }
            next[length] = index_[length];
        }
        for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
            if (lengths[symbol] != 0) {
                sorted_[next[lengths[symbol]]++] = static_cast<std::uint16_t>(symbol);
            }
        }
        lookup_.fill(0);
        for (int length = 1; length <= kLookupBits; ++length) {
            for (std::uint32_t k = 0; k < count_[length]; ++k) {
                const std::uint32_t from = (first_[length] + k) << (kLookupBits - length);
                const std::uint32_t to = (first_[length] + k + 1) << (kLookupBits - length);
                const auto entry = static_cast<std::uint16_t>(sorted_[index_[length] + k] << 5 | length);
                std::fill(lookup_.begin() + from, lookup_.begin() + to, entry);
            }
        }
    }

    unsigned decode(SectionBits& bits) const {
        if (single_) {
            return symbol_;
        }
        if (!usable_) {
            broken();
        }
        const std::uint32_t next = bits.peek16();
        const std::uint16_t entry = lookup_[next >> (kLongestCode - kLookupBits)];
        if (entry != 0) {
            bits.take(entry & 0x1F);
            return entry >> 5;
        }
        // No code of up to kLookupBits bits starts the bits: a longer one, or none.
        for (int length = kLookupBits + 1; length <= kLongestCode; ++length) {
            const std::uint32_t offset = (next >> (kLongestCode - length)) - first_[length];
            if (offset < count_[length]) {
                bits.take(length);
                return sorted_[index_[length] + offset];
            }
        }
        broken();  // bits that match no code
    }

private:
    bool single_ = true;
    bool usable_ = false;
    std::uint16_t symbol_ = 0;
    std::array<std::uint16_t, kLongestCode + 1> count_{};  // codes of each length
    std::array<std::uint32_t, kLongestCode + 1> first_{};  // the first code of each length
    std::array<std::uint16_t, kLongestCode + 1> index_{};  // where its symbols start in sorted_
    std::array<std::uint16_t, kMostSymbols> sorted_{};     // the symbols by code
    // For the first kLookupBits bits: symbol << 5 | code length, or 0 when no
    // code that short starts them.
    std::array<std::uint16_t, 1 << kLookupBits> lookup_{};
};

// A code length: three bits, and when they are 7, one more for every 1 bit
// before the first 0 bit.
std::uint8_t codeLength(SectionBits& bits) {
    std::uint32_t length = bits.bits(3);
    if (length == 7) {
        while (bits.bits(1) == 1) {
            if (++length > kLongestCode) {
                broken();
            }
        }
    }
    return static_cast<std::uint8_t>(length);
}

constexpr unsigned kEndCode = 510;

class SectionDecoder {
public:
    explicit SectionDecoder(std::span<const std::uint8_t> section) : bits_(section) {}

    std::vector<std::uint8_t> expand(std::size_t count) {
        std::vector<std::uint8_t> out;
        while (out.size() < count && !bits_.exhausted()) {
            if (symbolsLeft_ == 0) {
                readBlockHeader();
            }
            --symbolsLeft_;
            const unsigned symbol = symbols_.decode(bits_);
            if (symbol < 256) {
                makeRoom(out, 1, count);
                out.push_back(static_cast<std::uint8_t>(symbol));
                continue;
            }
            if (symbol == kEndCode) {
                break;
            }
            const unsigned distanceClass = distances_.decode(bits_);
            const std::uint64_t distance = distanceClass == 0 ? 0
                                                              : (std::uint64_t{1} << (distanceClass - 1)) +
                                                                    bits_.bits(static_cast<int>(distanceClass - 1));
            const std::uint64_t back = distance + 1;  // 1: the byte just written
            if (back > out.size()) {
                broken();
            }
            // Byte by byte: a copy may overlap what it writes.
            const std::size_t length = std::min<std::size_t>(symbol - 253, count - out.size());
            makeRoom(out, length, count);
            for (std::size_t k = 0; k < length; ++k) {
                out.push_back(out[out.size() - back]);
            }
        }
        if (out.size() < count) {
            broken();
        }
        return out;
    }

private:
    // Grows `out` to hold `more` bytes beyond its size, doubling, but never
    // beyond `count` bytes.
    static void makeRoom(std::vector<std::uint8_t>& out, std::size_t more, std::size_t count) {
        if (out.size() + more > out.capacity()) {
            out.reserve(std::min(count, std::max({2 * out.capacity(), out.size() + more, std::size_t{4096}})));
        }
    }

    void readBlockHeader() {
        symbolsLeft_ = bits_.bits(16);
        if (symbolsLeft_ == 0) {
            broken();
        }
        std::array<std::uint8_t, kMostSymbols> lengths{};

        // T: the code lengths of C's code lengths.
        std::uint32_t n = bits_.bits(5);
        if (n == 0) {
            lengthCodes_.setSingle(bits_.bits(5));
        } else {
            for (std::uint32_t i = 0; i < n;) {
                if (i == 3) {
                    i += bits_.bits(2);  // entries from 3 on without a code
                    if (i > n) {
                        broken();
                    }
                }
                if (i < n) {
                    lengths[i++] = codeLength(bits_);
                }
            }
            lengthCodes_.setLengths(std::span(lengths).first(n));
        }

        // C: the symbols' code lengths, with runs of zero lengths.
        n = bits_.bits(9);
        if (n == 0) {
            symbols_.setSingle(bits_.bits(9));
        } else {
            lengths.fill(0);
            for (std::uint32_t i = 0; i < n;) {
                const unsigned c = lengthCodes_.decode(bits_);
                if (c == 0) {
                    i += 1;
                } else if (c == 1) {
                    i += 3 + bits_.bits(4);
                } else if (c == 2) {
                    i += 20 + bits_.bits(9);
                } else if (c - 2 > kLongestCode) {
                    broken();
                } else {
                    lengths[i++] = static_cast<std::uint8_t>(c - 2);
                }
            }
            symbols_.setLengths(std::span(lengths).first(n));
        }

        // D: the code lengths of the distance classes.
        n = bits_.bits(5);
        if (n == 0) {
            distances_.setSingle(bits_.bits(5));
        } else {
            for (std::uint32_t i = 0; i < n; ++i) {
                lengths[i] = codeLength(bits_);
            }
            distances_.setLengths(std::span(lengths).first(n));
        }
    }

    SectionBits bits_;
    std::uint32_t symbolsLeft_ = 0;  // in the current block
    CodeTable lengthCodes_, symbols_, distances_;
};

}  // namespace

std::vector<std::uint8_t> expandHusSection(std::span<const std::uint8_t> section, std::size_t count) {
    return SectionDecoder(section).expand(count);
}

}  // namespace loomvane::detail
