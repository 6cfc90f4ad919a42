// Internal: the format branches of Design::read and their fixed messages.
#pragma once

#include <cstdint>
#include <span>

#include "design/design.h"

namespace loomvane::detail {

inline constexpr const char* kTooLarge = "Design exceeds the 16 MB file limit.";
inline constexpr const char* kUnsupported = "Unsupported design or missing end record.";
inline constexpr const char* kInvalidDstRecord = "Invalid DST record.";
inline constexpr const char* kSequins = "Sequin designs require a dedicated reader.";
inline constexpr const char* kMissingPec = "Missing PEC stitch section.";
inline constexpr const char* kIncompletePec = "Incomplete PEC stitch section.";
inline constexpr const char* kIncompleteCoordinate = "Incomplete coordinate.";
inline constexpr const char* kIncompleteLongCoordinate = "Incomplete long coordinate.";

// Each fills the given empty design or throws JobError.
void readDst(std::span<const std::uint8_t> bytes, Design& design);
void readPes(std::span<const std::uint8_t> bytes, Design& design);

}  // namespace loomvane::detail
