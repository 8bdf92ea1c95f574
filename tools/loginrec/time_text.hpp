// Record times as people read and write them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace loginrec {

// ISO 8601 in UTC, "2026-12-22T16:09:17Z", or the bare number when the
// calendar cannot show the time with a four-digit year (0000 to 9999).
inline constexpr std::size_t longest_time = 20;
char *put_time(char *out, std::int64_t time); // room for longest_time
std::string format_time(std::int64_t time);

// A time as format_time shows it, or as a number of seconds.
std::optional<std::int64_t> parse_time(std::string_view text);

} // namespace loginrec
