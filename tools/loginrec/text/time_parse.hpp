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
// the decimal digits of the instant's fraction of a second after it
// (none trailing zero, so that two fractions compare as strings); or
// why the text is no time.
struct TimeReading {
	std::optional<std::int64_t> time;
	std::string fraction;
	std::string problem; // a short phrase, when time is none
};

// Whether a lies after b, to the last digit given; both are times.
bool is_after(const TimeReading &a, const TimeReading &b);

// The forms of loginrec(1)'s TIMES, spaces around them ignored: ISO
// 8601's dates, months, weeks and times with a zone or none (a
// fraction belongs to the last unit written); dates of 8 digits and
// dates with clocks of 14; a clock today, yesterday or tomorrow; the
// times syslog, mail headers and date's default output print ("Dec 22
// 16:09:17", "Tue, 22 Dec 2026 16:09:17 +0000", "Tue Dec 22 16:09:17
// UTC 2026"), with English names of months and weekdays; spans from now,
// "-2h30m", "1 hour 30 minutes ago"; seconds since 1970, "@N", or bare
// of 9 or 10 digits; now.  A time without a zone, and a day, are read
// in zone; a day starts at the first instant its local clock shows,
// and a time the local clock skips or shows twice is refused, saying
// so.  Every refusal names what is wrong, and quotes the text only in
// part where it is long.
TimeReading read_time(std::string_view text, Zone zone, std::int64_t now);

// A time as the tool shows it, the one form a file of records written
// by hand may give besides the number: "2026-12-22T16:09:17Z", the same
// with an offset ("+01:00", "-00:19:32"), or "@N"; none for any other
// text.
std::optional<std::int64_t> read_shown_time(std::string_view text);

// The whole second of read_time(), or none.
std::optional<std::int64_t> parse_time(std::string_view text,
    Zone zone = Zone::utc, std::int64_t now = std::time(nullptr));

// text as a message shows it: whole, or its first few dozen bytes.
std::string shortened_time_text(std::string_view text);

} // namespace loginrec
