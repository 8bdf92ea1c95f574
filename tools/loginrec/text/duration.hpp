// Spans of time, in days, hours and minutes, as the tables show them.
#pragma once

#include <cstdint>

namespace loginrec {

// "04:05" under a day, "3+04:05" from a day on: days, hours and minutes;
// negative when the end was recorded before the start.  Room for 24
// bytes.
char *put_duration(char *out, std::int64_t seconds);

} // namespace loginrec
