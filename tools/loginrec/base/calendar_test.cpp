// The calendar's arithmetic at the ends of time: what lies past 64 bits
// is held at INT64_MIN or INT64_MAX, never wrapped round to the other
// end, so that a hostile time cannot send a day's start back in time.
#include <climits>
#include <cstdint>
#include <gtest/gtest.h>

#include "base/calendar.hpp"

namespace loginrec {
namespace {

TEST(Calendar, HoldsWhatLiesPastSixtyFourBitsAtTheEnds)
{
	EXPECT_EQ(saturated_add(INT64_MAX, 1), INT64_MAX);
	EXPECT_EQ(saturated_add(INT64_MIN, -1), INT64_MIN);
	EXPECT_EQ(saturated_add(5, -7), -2);
	EXPECT_EQ(floor_div(-1, seconds_per_day), -1);
	EXPECT_EQ(floor_div(INT64_MIN, seconds_per_day),
	    INT64_MIN / seconds_per_day - 1);

	std::int64_t last_day = day_of(INT64_MAX, Zone::utc);
	std::int64_t first_day = day_of(INT64_MIN, Zone::utc);
	EXPECT_EQ(start_of_day(last_day + 1, Zone::utc), INT64_MAX);
	EXPECT_EQ(start_of_day(first_day - 1, Zone::utc), INT64_MIN);
	EXPECT_EQ(next_day_start(INT64_MAX, Zone::utc), INT64_MAX);
	EXPECT_GT(next_day_start(INT64_MAX - 1, Zone::utc), INT64_MAX - 1);
	EXPECT_EQ(day_start(INT64_MIN, Zone::utc), INT64_MIN);
	EXPECT_LE(day_start(INT64_MAX, Zone::utc), INT64_MAX);
	EXPECT_EQ(day_name(INT64_MIN, Zone::utc), "@-9223372036854775808");
	EXPECT_EQ(day_name(0, Zone::utc), "1970-01-01");
}

} // namespace
} // namespace loginrec
