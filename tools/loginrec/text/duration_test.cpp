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
		const char *shown;
	} cases[] = {
	    {0, "00:00"},
	    {59, "00:00"},
	    {3600 + 120, "01:02"},
	    {86399, "23:59"},
	    {86400, "1+00:00"},
	    {3 * 86400 + 4 * 3600 + 5 * 60, "3+04:05"},
	    {-60, "-00:01"},
	    {-86400, "-1+00:00"},
	    {INT64_MAX, "106751991167300+15:30"},
	    {-INT64_MAX, "-106751991167300+15:30"},
	    {INT64_MIN, "-106751991167300+15:30"},
	};
	for (const auto &c : cases) {
		char text[24];
		EXPECT_EQ(
		    std::string(text, put_duration(text, c.seconds)), c.shown)
		    << c.seconds;
	}
}

} // namespace
} // namespace loginrec
