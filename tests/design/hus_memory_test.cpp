// A HUS file may claim up to 16,000,000 records in a few bytes. Reading one
// must allocate for what its sections hold, never for what the header claims:
// the largest single allocation is watched through the global operator new.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "design/design.h"
#include "design/design_bytes.h"
#include "design/reading_test_support.h"

namespace {

std::atomic<std::size_t> largestAllocation{0};

}  // namespace

void* operator new(std::size_t size) {
    std::size_t seen = largestAllocation.load();
    while (size > seen && !largestAllocation.compare_exchange_weak(seen, size)) {
    }
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept {
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

namespace loomvane::testing {
namespace {

constexpr std::uint32_t kClaimed = 16'000'000;

// A section of `bytes` once `first`, then copies of 256 of it: a few bytes
// that expand to 1 + 256 x `copies` bytes.
Bytes repeated(std::uint8_t first, std::uint32_t copies) {
    BitWriter bits;
    const auto singleTables = [&](std::uint32_t symbols, unsigned symbol) {
        bits.put(symbols, 16).put(0, 5).put(0, 5).put(0, 9).put(symbol, 9).put(0, 5).put(0, 5);
    };
    singleTables(1, first);
    singleTables(copies, 509);  // copies of 256 from 1 back
    return bits.bytes();
}

std::size_t largestWhileReading(const Bytes& file) {
    largestAllocation = 0;
    EXPECT_EQ(readFailure(file, "hostile.hus"), kUnsupported);
    return largestAllocation.load();
}

TEST(HostileHus, SectionsThatEndEarlyCostWhatTheyHold) {
    // About 100 kB in each section, 16,000,000 claimed.
    const Bytes section = repeated(0x80, 400);
    const std::size_t largest = largestWhileReading(husFile(0xC8, 0x00, kClaimed, section, section, section));
    EXPECT_LE(largest, 4 * (1 + 256 * 400));
}

TEST(HostileHus, AClaimTheSectionsBearAllocatesNoMovementsBeforeTheEnd) {
    // The sections expand to all 16,000,000 bytes, but no end record comes:
    // no list of 16,000,000 movements is made.
    const std::size_t largest = largestWhileReading(
        husFile(0xC8, 0x00, kClaimed, repeated(0x80, 65'535), repeated(0x01, 65'535), repeated(0x01, 65'535)));
    EXPECT_LE(largest, kClaimed);
}

}  // namespace
}  // namespace loomvane::testing
