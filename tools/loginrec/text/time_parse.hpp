// Times as people type and paste them, read into instants.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "base/calendar.hpp"

namespace loginrec {

// What a text reads as: the whole second at or before the instant, and
// whether the instant lies after it, within that second (fractional
// seconds); or why the text is no time.
struct TimeReading {
	std::optional<std::int64_t> time;
	bool fraction = false;
	std::string problem; // a short phrase, when time is none
};

// The forms of loginrec(1)'s TIMES: a time as the tool prints it, with
// "Z", " UTC" or an offset (+01:00, +0100, +01, or with its seconds),
// the same without a zone, with a space for the T or without the
// seconds, with fractional seconds; a date alone, the start of that day;
// the compact YYYYMMDD and YYYYMMDDhhmmss; hh:mm[:ss] today; today,
// yesterday, tomorrow; -5min, +2 h, 3 days ago from now; @N seconds
// since 1970, or N of 9 to 13 digits; now.  A time without a zone, and a
// day, are read in zone; a day starts at the first instant its local
// clock shows, and a time the local clock skips or shows twice is
// refused, saying so.
TimeReading read_time(std::string_view text, Zone zone, std::int64_t now);

// The whole second of read_time(), or none.
std::optional<std::int64_t> parse_time(std::string_view text,
    Zone zone = Zone::utc, std::int64_t now = std::time(nullptr));

// Why text is no time, for a message.
std::string time_problem(std::string_view text, Zone zone = Zone::utc,
    std::int64_t now = std::time(nullptr));

} // namespace loginrec
