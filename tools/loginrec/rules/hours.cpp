#include "rules/hours.hpp"

#include <algorithm>

namespace loginrec {
namespace {

constexpr std::int64_t seconds_per_hour_of_day = 3600;

// The seconds from wall to wall + length, a span of a clock that shows
// wall, in each hour of its day.
void add_wall_span(HourSeconds &hours, std::int64_t wall, std::int64_t length)
{
	std::int64_t whole_days = length / seconds_per_day;
	if (whole_days > 0)
		std::transform(hours.begin(), hours.end(), hours.begin(),
		    [&](std::int64_t h) {
			    return h + whole_days * seconds_per_hour_of_day;
		    });
	std::int64_t rest = length % seconds_per_day;
	std::int64_t at =
	    wall - floor_div(wall, seconds_per_day) * seconds_per_day;
	while (rest > 0) {
		std::int64_t in_hour = at % seconds_per_hour_of_day;
		std::int64_t taken =
		    std::min(rest, seconds_per_hour_of_day - in_hour);
		hours[static_cast<std::size_t>(at / seconds_per_hour_of_day)] +=
		    taken;
		at = (at + taken) % seconds_per_day;
		rest -= taken;
	}
}

} // namespace

HourSeconds seconds_per_hour(std::int64_t start, std::int64_t end, Zone zone)
{
	HourSeconds hours{};
	if (zone == Zone::utc) {
		add_wall_span(hours, start, end - start);
		return hours;
	}
	// Each stretch of one offset is a span of the clock.
	for (std::int64_t t = start; t < end;) {
		std::int64_t next = next_offset_change(t, end);
		add_wall_span(hours, saturated_add(t, offset_at(t)), next - t);
		t = next;
	}
	return hours;
}

std::string hour_name(std::size_t hour)
{
	return {static_cast<char>('0' + hour / 10),
	    static_cast<char>('0' + hour % 10)};
}

} // namespace loginrec
