// How much of a history the tool holds at once: more lines in use at
// once than any system has, or more keys to sum than a host's history
// gives, are refused rather than held, so that no input exhausts memory.
#pragma once

#include <cstddef>

namespace loginrec {

inline constexpr std::size_t most_held = 65536;

// A year of a few thousand users by day, or ten years of them by week.
// A key costs some 350 bytes while it is summed and shown, up to 450
// where both its parts are too long to be held in place: a million, up
// to 450 MB.
inline constexpr std::size_t most_usage_keys = std::size_t{1} << 20;

// A machine of a fleet is named by a directory or on the command line:
// a host's name is at most 63 bytes, and a name is held as a key is.
inline constexpr std::size_t longest_machine_name = 64;

} // namespace loginrec
