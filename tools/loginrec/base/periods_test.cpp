// Days, ISO weeks and months: their names, where they start in UTC and
// on a local clock, and that every instant lies in one period whose
// name holds from its start to the next one's.
#include <cstdint>
#include <gtest/gtest.h>
#include <string>

#include "base/periods.hpp"
#include "zone_set.hpp"

namespace loginrec {
namespace {

TEST(Periods, AreNamedAsTheCalendarNamesThem)
{
	const struct {
		std::int64_t t;
		Period period;
		const char *name;
	} cases[] = {
	    {1798070400, Period::week, "2026-W52"}, // Thursday 2026-12-24
	    {1798675200, Period::week, "2026-W53"}, // Friday 2027-01-01
	    {1735516800, Period::week, "2025-W01"}, // Monday 2024-12-30
	    {1704067200, Period::week, "2024-W01"}, // Monday 2024-01-01
	    {1798070400, Period::month, "2026-12"},
	    {1798761599, Period::month, "2026-12"},
	    {1798761600, Period::month, "2027-01"},
	    {1798070400, Period::day, "2026-12-24"},
	    {0, Period::week, "1970-W01"},
	    {-1, Period::month, "1969-12"},
	    // Outside the calendar a period is a day, named by its start.
	    {first_shown - 1, Period::month, "@-62167305600"},
	    {last_shown + 1, Period::week, "@253402300800"},
	};
	for (const auto &c : cases)
		EXPECT_EQ(period_name(c.t, c.period, Zone::utc), c.name) << c.t;
}

TEST(Periods, StartAtTheirFirstMidnight)
{
	const std::int64_t thursday = 1798070400; // 2026-12-24T00:00:00Z
	EXPECT_EQ(period_start(thursday, Period::week, Zone::utc),
	    thursday - 3 * seconds_per_day);
	EXPECT_EQ(next_period_start(thursday, Period::week, Zone::utc),
	    thursday + 4 * seconds_per_day);
	EXPECT_EQ(period_start(thursday, Period::month, Zone::utc), 1796083200);
	EXPECT_EQ(
	    next_period_start(thursday, Period::month, Zone::utc), 1798761600);
	test::ZoneSet cet("CET-1CEST,M3.5.0,M10.5.0/3");
	// Monday 2026-12-21T00:00 in Berlin is 23:00 on Sunday in UTC.
	EXPECT_EQ(period_start(thursday, Period::week, Zone::local),
	    thursday - 3 * seconds_per_day - 3600);
	// 2026-11-01T00:00+01:00, after summer time.
	EXPECT_EQ(period_start(thursday - 30 * seconds_per_day, Period::month,
	              Zone::local),
	    1793487600);
}

TEST(Periods, HoldEachInstantOnceAndKeepTheirNameThroughout)
{
	for (const char *tz : {"", "CET-1CEST,M3.5.0,M10.5.0/3",
	         "AAA-1BBB,M3.5.0/2,M10.5.0/0:30", "Pacific/Apia"}) {
		test::ZoneSet zone_set(tz);
		Zone zone = *tz == '\0' ? Zone::utc : Zone::local;
		for (Period p : {Period::day, Period::week, Period::month})
			for (std::int64_t t = 1293840000; t < 1830000000;
			     t += 7 * 3600 + 13) {
				std::int64_t start = period_start(t, p, zone),
				             next =
				                 next_period_start(t, p, zone);
				ASSERT_LE(start, t) << tz << " " << t;
				ASSERT_GT(next, t) << tz << " " << t;
				EXPECT_EQ(period_name(next - 1, p, zone),
				    period_name(t, p, zone))
				    << tz << " " << t;
			}
	}
}

} // namespace
} // namespace loginrec
