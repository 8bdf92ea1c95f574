// The hours of the day a span covers: in UTC, and on a local clock that
// skips an hour in spring and shows one twice in autumn.
#include <gtest/gtest.h>
#include <numeric>

#include "rules/hours.hpp"
#include "zone_set.hpp"

namespace loginrec {
namespace {

constexpr std::int64_t hour = 3600, day = 86400;
constexpr std::int64_t dec_21 = 1797811200; // 2026-12-21T00:00:00Z
// Berlin's rule, read without a zone file: summer time from the last
// Sunday of March, 2026-03-29T01:00:00Z, to the last of October,
// 2026-10-25T01:00:00Z.
constexpr const char *berlin = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr std::int64_t mar_29_local = 1774738800; // 2026-03-28T23:00:00Z
constexpr std::int64_t oct_25_local = 1792879200; // 2026-10-24T22:00:00Z

HourSeconds hours_of(std::initializer_list<std::pair<int, std::int64_t>> in)
{
	HourSeconds h{};
	for (auto [at, seconds] : in)
		h[static_cast<std::size_t>(at)] = seconds;
	return h;
}

TEST(Hours, EachHourOfTheClockHoldsItsShareOfTheSpan)
{
	HourSeconds each_day{};
	each_day.fill(3 * hour);
	each_day[0] += hour;
	HourSeconds autumn{}, spring{};
	autumn.fill(hour);
	autumn[2] = 2 * hour;
	spring.fill(hour);
	spring[2] = 0;
	const struct {
		const char *label, *tz;
		std::int64_t start, end;
		HourSeconds want;
	} cases[] = {
	    {"within_three_hours", "", dec_21 + 8 * hour + 1800,
	        dec_21 + 10 * hour + 900,
	        hours_of({{8, 1800}, {9, hour}, {10, 900}})},
	    {"over_midnight", "", dec_21 - hour, dec_21 + 2 * hour,
	        hours_of({{23, hour}, {0, hour}, {1, hour}})},
	    {"three_days_and_an_hour", "", dec_21, dec_21 + 3 * day + hour,
	        each_day},
	    {"before_1970", "", -hour, 0, hours_of({{23, hour}})},
	    {"local_clock_an_hour_east", berlin, dec_21, dec_21 + hour,
	        hours_of({{1, hour}})},
	    {"autumn_day_of_25_hours", berlin, oct_25_local,
	        oct_25_local + 25 * hour, autumn},
	    {"spring_day_of_23_hours", berlin, mar_29_local,
	        mar_29_local + 23 * hour, spring},
	};
	for (const auto &c : cases) {
		test::ZoneSet zone(c.tz);
		HourSeconds got = seconds_per_hour(
		    c.start, c.end, *c.tz == '\0' ? Zone::utc : Zone::local);
		EXPECT_EQ(got, c.want) << c.label;
		EXPECT_EQ(
		    std::accumulate(got.begin(), got.end(), std::int64_t{0}),
		    c.end - c.start)
		    << c.label;
	}
}

TEST(Hours, AreNamedByTwoDigits)
{
	EXPECT_EQ(hour_name(0), "00");
	EXPECT_EQ(hour_name(9), "09");
	EXPECT_EQ(hour_name(23), "23");
}

} // namespace
} // namespace loginrec
