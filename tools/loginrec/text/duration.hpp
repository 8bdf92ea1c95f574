// Spans of time, in days, hours and minutes, as the tables show them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace loginrec {

// The room a duration takes at most: "-106751991167300+15:30:08".
inline constexpr std::size_t longest_duration = 28;

// "04:05" under a day, "3+04:05" from a day on: days, hours and minutes,
// and with to_the_second its seconds, "3+04:05:06"; negative when the
// end was recorded before the start.  Room for longest_duration bytes.
char *put_duration(char *out, std::int64_t seconds, bool to_the_second);

} // namespace loginrec
