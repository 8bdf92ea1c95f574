// How much of a history the tool holds at once: more lines in use at
// once than any system has, or more keys to sum than anyone reads, are
// refused rather than held, so that no input exhausts memory.
#pragma once

#include <cstddef>

namespace loginrec {

inline constexpr std::size_t most_held = 65536;

} // namespace loginrec
