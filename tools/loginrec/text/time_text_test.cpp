// Times shown one after another, as a file's records show them: each
// shown text is that time's, whatever time was shown before it, across
// seconds, minutes, days and 1970.
#include <cstdint>
#include <gtest/gtest.h>

#include "base/calendar.hpp"
#include "text/time_text.hpp"

namespace loginrec {
namespace {

TEST(TimeText, EachTimeInTurnIsShownAsItself)
{
	const struct {
		std::int64_t time;
		const char *shown;
	} in_turn[] = {
	    {1797955757, "2026-12-22T16:09:17Z"},
	    {1797955757, "2026-12-22T16:09:17Z"},
	    {1797955758, "2026-12-22T16:09:18Z"},
	    {1797955739, "2026-12-22T16:08:59Z"},
	    {1797955799, "2026-12-22T16:09:59Z"},
	    {1797955800, "2026-12-22T16:10:00Z"},
	    {1797955757 + 86400, "2026-12-23T16:09:17Z"},
	    {0, "1970-01-01T00:00:00Z"},
	    {-1, "1969-12-31T23:59:59Z"},
	    {-60, "1969-12-31T23:59:00Z"},
	    {-59, "1969-12-31T23:59:01Z"},
	    {-61, "1969-12-31T23:58:59Z"},
	    {59, "1970-01-01T00:00:59Z"},
	    {first_shown, "0000-01-01T00:00:00Z"},
	    {first_shown - 1, "@-62167219201"},
	    {first_shown + 59, "0000-01-01T00:00:59Z"},
	    {last_shown, "9999-12-31T23:59:59Z"},
	    {last_shown + 1, "@253402300800"},
	    {last_shown - 1, "9999-12-31T23:59:58Z"},
	};
	for (const auto &c : in_turn)
		EXPECT_EQ(format_time(c.time), c.shown) << c.time;
}

} // namespace
} // namespace loginrec
