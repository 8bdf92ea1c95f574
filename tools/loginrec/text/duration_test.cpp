// Durations as last(1) shows them: hours and minutes under a day, days
// before them from a day on, negative where the end came first.
#include <climits>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>

#include "text/duration.hpp"

namespace loginrec {
namespace {

TEST(Duration, IsShownAsLastShowsIt)
{
	const struct {
		std::int64_t seconds;
		const char *shown, *to_the_second;
	} cases[] = {
	    {0, "00:00", "00:00:00"},
	    {59, "00:00", "00:00:59"},
	    {3600 + 120, "01:02", "01:02:00"},
	    {86399, "23:59", "23:59:59"},
	    {86400, "1+00:00", "1+00:00:00"},
	    {3 * 86400 + 4 * 3600 + 5 * 60 + 6, "3+04:05", "3+04:05:06"},
	    {-60, "-00:01", "-00:01:00"},
	    {-86400, "-1+00:00", "-1+00:00:00"},
	    {INT64_MAX, "106751991167300+15:30", "106751991167300+15:30:07"},
	    {-INT64_MAX, "-106751991167300+15:30", "-106751991167300+15:30:07"},
	    {INT64_MIN, "-106751991167300+15:30", "-106751991167300+15:30:08"},
	};
	for (const auto &c : cases) {
		char text[28];
		EXPECT_EQ(
		    std::string(text, put_duration(text, c.seconds, false)),
		    c.shown)
		    << c.seconds;
		EXPECT_EQ(
		    std::string(text, put_duration(text, c.seconds, true)),
		    c.to_the_second)
		    << c.seconds;
	}
}

} // namespace
} // namespace loginrec
