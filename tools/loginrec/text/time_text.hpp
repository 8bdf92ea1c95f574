// Record times as people read them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/calendar.hpp"

namespace loginrec {

// ISO 8601 in UTC, "2026-12-22T16:09:17Z", or "@N", the number of
// seconds, when the calendar cannot show the time with a four-digit
// year (0000 to 9999).
inline constexpr std::size_t longest_time = 21;
// The width of a column of UTC times, as the calendar shows them.
inline constexpr std::size_t time_column = 20;
char *put_time(char *out, std::int64_t time); // room for longest_time
std::string format_time(std::int64_t time);

// The same in the local zone (TZ), with its offset:
// "2026-12-22T17:09:17+01:00".
inline constexpr std::size_t longest_local_time = 28;
// The width of a column of local times: those of zones a whole minute
// away from UTC, as all are today.
inline constexpr std::size_t local_time_column = 25;
char *put_local_time(char *out, std::int64_t time); // room for the longest

// How a command shows its times, and reads those written without a
// zone: in UTC, or in the local zone with its offset.
struct TimeStyle {
	Zone zone = Zone::utc;

	// The width of a column of such times.
	std::size_t column() const
	{
		return zone == Zone::local ? local_time_column : time_column;
	}
	// The time, shown; out has room for longest_local_time.
	char *put(char *out, std::int64_t time) const
	{
		return zone == Zone::local ? put_local_time(out, time)
		                           : put_time(out, time);
	}
	std::string text(std::int64_t time) const;
};

} // namespace loginrec
