// Internal to the HUS and VIP readers: the compressed sections that hold a
// design's attributes, x steps and y steps.
//
// A section is a Huffman-coded LZ77 stream in blocks. Each block opens with
// its symbol count and three canonical code tables: T codes the lengths of C,
// C codes the symbols (a byte, a copy length or the end code) and D the
// distance classes of copies. A copy may reach back anywhere in what has been
// written so far and may overlap itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace loomvane::detail {

// The first `count` bytes that `section` expands to. The output grows with
// what the section holds and never past `count` bytes, so a section that
// claims more than it holds costs no more than it holds. Throws
// JobError(kUnsupported) when the section is broken or expands to fewer than
// `count` bytes.
std::vector<std::uint8_t> expandHusSection(std::span<const std::uint8_t> section, std::size_t count);

}  // namespace loomvane::detail
