// The hours of the day a span of time covers, on the clock of UTC or of
// the local zone: what usage --by hour sums.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/calendar.hpp"

namespace loginrec {

using HourSeconds = std::array<std::int64_t, 24>;

// The seconds of [start, end) in each hour of the day on zone's clock;
// end - start fits in 64 bits.  An hour the local clock shows twice, as
// where it is set back, counts both times; one it skips, none.  On the
// local clock the offset is looked at once a day of the span.
HourSeconds seconds_per_hour(std::int64_t start, std::int64_t end, Zone zone);

// "00" to "23".
std::string hour_name(std::size_t hour);

} // namespace loginrec
