// The times a login record plausibly holds: from 1970 to 2106, as a
// 32-bit unsigned count of seconds holds them.  What looks stored in the
// other byte order is told by this rule, wherever it is asked.
#pragma once

#include <cstdint>

namespace loginrec {

inline constexpr std::int64_t last_plausible_time = (std::int64_t{1} << 32) - 1;
inline constexpr const char *plausible_years = "1970-2106";

constexpr bool plausible_time(std::int64_t t)
{
	return t > 0 && t <= last_plausible_time;
}

} // namespace loginrec
