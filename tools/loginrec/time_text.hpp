// Record times as people read and write them.
#pragma once

#include <cstdint>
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
inline constexpr std::size_t longest_local_time = 25;
char *put_local_time(char *out, std::int64_t time); // room for the longest

// A time as format_time shows it, with a UTC offset instead of the Z
// ("2026-12-22T09:00:00+01:00"), a date alone (the start of that day in
// UTC), last(1)'s YYYYMMDD and YYYYMMDDhhmmss (exactly 8 or 14 digits,
// in UTC), or a number of seconds, bare or after an "@".
std::optional<std::int64_t> parse_time(std::string_view text);

// Why text is no time, for a message: it names a missing zone.
std::string time_problem(std::string_view text);

} // namespace loginrec
