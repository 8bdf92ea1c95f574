// The written forms of a day and a time of it, each read into a wall
// time (the day and the clock, and the offset if the text gave one), or
// refused naming what is wrong.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/calendar.hpp"
#include "text/time_fields.hpp"

namespace loginrec::time_fields {

// ISO 8601's: "2026-12-22", a month "2026-12" or an ISO week "2026-W50"
// (their first day), a day of a week "2026-W50-2"; a date, "T" or a
// space, a clock and a zone: "2026-12-22T16:09:17.284+01:00".
Problem calendar_form(std::string_view t, Wall &wall);
// A date of 8 digits, or a date and a clock of 14, with no separator:
// "20261222", "20261222160917".
Problem compact_form(std::string_view t, Wall &wall);
// A clock, and a zone, on the day days_from_today away from the day of
// now: on the calendar of the offset given, or else of zone.
Problem clock_form(std::string_view t, Zone zone, std::int64_t now,
    std::int64_t days_from_today, Wall &wall);

// Whether t starts with the name of a weekday or a month, or with a day
// and a month's name: a form of named_form().
bool starts_with_a_name(std::string_view t);
// The forms logs, mail and date(1) write, with the names of months and
// weekdays in English: syslog's "Dec 25 10:00:01" (the latest such
// instant not after now), date(1)'s "Fri Dec 25 10:00:01 UTC 2026",
// the C library's "Fri Dec 25 10:00:01 2026", RFC 5322's "Fri, 25 Dec
// 2026 10:00:01 +0000", and a weekday before any form of
// calendar_form().  A weekday given must be the date's.
Problem named_form(std::string_view t, Zone zone, std::int64_t now, Wall &wall);

} // namespace loginrec::time_fields
