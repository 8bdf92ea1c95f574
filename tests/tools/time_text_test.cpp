// How the tool shows record times, and reads them back.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "time_text.hpp"

namespace loginrec {
namespace {

TEST(FormatTime, ShowsUtcOrTheBareNumber)
{
	const struct {
		std::int64_t time;
		const char *shown;
	} cases[] = {
	    {0, "1970-01-01T00:00:00Z"},
	    {1797955757, "2026-12-22T16:09:17Z"},
	    {-1, "1969-12-31T23:59:59Z"},
	    {253402300799, "9999-12-31T23:59:59Z"},
	    {951825600, "2000-02-29T12:00:00Z"},
	    {-62167219200, "0000-01-01T00:00:00Z"},
	    {-62167219201, "-62167219201"},
	    {253402300800, "253402300800"},
	    {INT64_MAX, "9223372036854775807"},
	    {INT64_MIN, "-9223372036854775808"},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(format_time(c.time), c.shown) << c.time;
		EXPECT_EQ(parse_time(c.shown), c.time) << c.shown;
	}
}

TEST(ParseTime, RefusesWhatIsNeitherTheShownFormNorSeconds)
{
	for (const char *text :
	    {"", "2026-13-01T00:00:00Z", "2026-02-29T00:00:00Z",
	        "2026-12-22T24:00:00Z", "2026-12-22T08:60:00Z",
	        "2026-12-22T08:00:60Z", "2026-12-22T08:00:00",
	        "2026-12-22 08:00:00Z", "2026-12-22T08:00:00+01:00",
	        "+026-12-22T08:00:00Z", "12abc", " 12", "9223372036854775808"})
		EXPECT_EQ(parse_time(text), std::nullopt) << text;
	EXPECT_EQ(parse_time("2024-02-29T00:00:00Z"), 1709164800);
	EXPECT_EQ(parse_time("-12"), -12);
}

} // namespace
} // namespace loginrec
