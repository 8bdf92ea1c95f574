// Days, ISO weeks and months of the calendar of UTC or the local zone:
// where each starts and ends, and its name.  A week or month that the
// calendar cannot show whole (outside the years 0000 to 9999) is cut
// into days, so that every instant lies in exactly one period of each
// kind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/calendar.hpp"

namespace loginrec {

enum class Period { day, week, month };

// The day of the week of day (days since 1970-01-01), Monday 0.
std::int64_t weekday(std::int64_t day);
// The Monday of ISO week `week` of year, in days since 1970-01-01, or
// none where the year has no such week (every year has 52 or 53).
std::optional<std::int64_t> iso_week_monday(int year, unsigned week);

// The first day (days since 1970-01-01) of the period day lies in, and
// the first of the period after it.
std::int64_t period_first_day(std::int64_t day, Period period);
std::int64_t next_period_first_day(std::int64_t day, Period period);

// Where the period after the one t lies in starts, after t unless t is
// INT64_MAX, as next_day_start does for days.
std::int64_t next_period_start(std::int64_t t, Period period, Zone zone);
// Where the period t lies in starts, on zone's calendar.
std::int64_t period_start(std::int64_t t, Period period, Zone zone);

// "2026-12-22", "2026-W52" (the ISO week: Monday first, numbered in the
// year of its Thursday) or "2026-12"; a period outside the calendar is
// named as its day is, "@N".
std::string period_name(std::int64_t t, Period period, Zone zone);

} // namespace loginrec
