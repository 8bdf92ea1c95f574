// Record times as people read and write them.
#pragma once

#include <cstdint>
#include <ctime>
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace loginrec {

// ISO 8601 in UTC, "2026-12-22T16:09:17Z", or the bare number when the
// calendar cannot show the time with a four-digit year (0000 to 9999),
// "@N" when the number alone would read as a compact date.
inline constexpr std::size_t longest_time = 20;
char *put_time(char *out, std::int64_t time); // room for longest_time
std::string format_time(std::int64_t time);

// The same in the local zone (TZ), with its offset:
// "2026-12-22T17:09:17+01:00".
inline constexpr std::size_t longest_local_time = 28;
// The width of a column of local times: those of zones a whole minute
// away from UTC, as all are today.
inline constexpr std::size_t local_time_column = 25;
char *put_local_time(char *out, std::int64_t time); // room for the longest

// The zone a time written without one is read in: UTC, or the local
// zone (TZ) when the output is shown in it.
enum class Zone { utc, local };

struct TimeReading {
	std::optional<std::int64_t> time;
	std::string problem; // why not, when it can say more than "not a time"
};

// A time as the tool prints it (UTC, or with an offset, seconds in it
// for a historic zone), the same without a zone, with a space for the T
// or without the seconds; a date alone (the start of that day);
// last(1)'s YYYYMMDD and YYYYMMDDhhmmss; hh:mm[:ss] (that time today);
// today, yesterday, tomorrow (the day's start); -5min, +2h, -3days,
// +1week (s, sec, min, h, hour(s), d, day(s), w, week(s)) from now; a
// number of seconds, bare or after an "@"; or now.  A time without a
// zone, and a day, are read in zone; in the local zone a time its clock
// skips, or shows twice, is refused, saying so.
TimeReading read_time(std::string_view text, Zone zone, std::int64_t now);
std::optional<std::int64_t> parse_time(std::string_view text,
    Zone zone = Zone::utc, std::int64_t now = std::time(nullptr));

// Where the day after the one t lies in, on zone's calendar, starts:
// always after t, and INT64_MAX when that is beyond 64 bits.
std::int64_t next_day_start(std::int64_t t, Zone zone);
// Where the day t lies in starts, INT64_MIN when that is beyond 64 bits.
std::int64_t day_start(std::int64_t t, Zone zone);
// "2026-12-22", the day t lies in on zone's calendar; a day outside the
// years 0000 to 9999 is named by its first second, "@N".
std::string day_name(std::int64_t t, Zone zone);

// Why text is no time, for a message.
std::string time_problem(std::string_view text, Zone zone = Zone::utc,
    std::int64_t now = std::time(nullptr));

} // namespace loginrec
