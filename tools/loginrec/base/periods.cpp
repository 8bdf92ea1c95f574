/*
 * Turns a day number or an instant into the bounds or the name of the period around it.
 * whole_period does the central work: it gives the first and last day of a week or month, or none,
 * and on none the callers fall back to the single day. Functions that take an instant convert it
 * with day_of first and reckon in day numbers, so the zone matters only at the two ends.
 */
#include "base/periods.hpp"

#include <algorithm>
#include <climits>
#include <fmt/format.h>
#include <optional>

namespace loginrec {
namespace {

// The Monday of week 1, the week that holds the year's 4 January.
std::int64_t first_iso_monday(int year)
{
	std::int64_t fourth = *days_of({year, 1, 4});
	return fourth - weekday(fourth);
}

// The first and last day of the week or month day lies in, when the
// calendar shows it whole.
struct Span {
	std::int64_t first, last;
};

std::optional<Span> whole_period(std::int64_t day, Period period)
{
	if (period == Period::day || day < first_shown_day ||
	    day > last_shown_day)
		return std::nullopt;
	Span s{};
	if (period == Period::week) {
		s.first = day - weekday(day);
		s.last = s.first + 6;
	} else {
		Date d = date_of(day);
		s.first = *days_of({d.year, d.month, 1});
		Date next = d.month == 12 ? Date{d.year + 1, 1, 1}
		                          : Date{d.year, d.month + 1, 1};
		// December 9999 has no following month to look up, so it ends at the last day shown.
		s.last = next.year > 9999 ? last_shown_day : *days_of(next) - 1;
	}
	if (s.first < first_shown_day || s.last > last_shown_day)
		return std::nullopt;
	return s;
}

} // namespace

// 1970-01-01 was a Thursday.
std::int64_t weekday(std::int64_t day)
{
	// Rounding down keeps the result in 0 to 6 before 1970 too: day -4 gives -1 + 7 = 6, a Sunday.
	return day + 3 - 7 * floor_div(day + 3, 7);
}

std::optional<std::int64_t> iso_week_monday(int year, unsigned week)
{
	std::int64_t monday = first_iso_monday(year);
	// First Mondays lie 364 or 371 days apart, hence 52 or 53 weeks.
	std::int64_t weeks = (first_iso_monday(year + 1) - monday) / 7;
	if (week < 1 || week > weeks)
		return std::nullopt;
	return monday + 7 * std::int64_t{week - 1};
}

std::int64_t period_first_day(std::int64_t day, Period period)
{
	std::optional<Span> s = whole_period(day, period);
	return s ? s->first : day;
}

std::int64_t next_period_first_day(std::int64_t day, Period period)
{
	std::optional<Span> s = whole_period(day, period);
	return s ? s->last + 1 : saturated_add(day, 1);
}

std::int64_t next_period_start(std::int64_t t, Period period, Zone zone)
{
	return next_start_of(
	    t, next_period_first_day(day_of(t, zone), period), zone);
}

std::int64_t period_start(std::int64_t t, Period period, Zone zone)
{
	std::int64_t first = period_first_day(day_of(t, zone), period);
	// Keeps the start from falling after t, whatever start_of_day gives.
	return std::min(start_of_day(first, zone), t);
}

std::string period_name(std::int64_t t, Period period, Zone zone)
{
	std::int64_t day = day_of(t, zone);
	std::optional<Span> s = whole_period(day, period);
	if (!s)
		return day_name(t, zone);
	if (period == Period::month) {
		Date d = date_of(s->first);
		return fmt::format("{:04}-{:02}", d.year, d.month);
	}
	// The ISO week belongs to the year of its Thursday.
	Date thursday = date_of(s->first + 3);
	// For 2027-01-01 the Thursday is 2026-12-31, 364 days after 1 January: 364 / 7 + 1 = 53.
	std::int64_t week =
	    (s->first + 3 - *days_of({thursday.year, 1, 1})) / 7 + 1;
	return fmt::format("{:04}-W{:02}", thursday.year, week);
}

} // namespace loginrec
