// How the tool shows record times: in UTC or the local zone with its
// offset, as seconds where the calendar cannot show them, and one after
// another, as a file's records show them, each as itself whatever was
// shown before it, across seconds, minutes, days and 1970.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <string>

#include "base/calendar.hpp"
#include "text/time_parse.hpp"
#include "text/time_text.hpp"
#include "zone_set.hpp"

namespace loginrec {
namespace {

using test::ZoneSet;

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

TEST(FormatTime, ShowsUtcOrTheNumberOfSeconds)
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
	    // Past the four-digit years: seconds, marked so that they read
	    // back as seconds whatever their number of digits.
	    {-62167219201, "@-62167219201"},
	    {253402300800, "@253402300800"},
	    {20261025030000, "@20261025030000"},
	    {INT64_MAX, "@9223372036854775807"},
	    {INT64_MIN, "@-9223372036854775808"},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(format_time(c.time), c.shown) << c.time;
		EXPECT_EQ(parse_time(c.shown), c.time) << c.shown;
	}
}

TEST(LocalTime, ShowsTheZonesOffset)
{
	const struct {
		const char *zone;
		const char *shown;
	} cases[] = {
	    {"UTC0", "2026-12-22T08:00:00+00:00"},
	    {"CET-1", "2026-12-22T09:00:00+01:00"},
	    {"EST5", "2026-12-22T03:00:00-05:00"},
	    {"IST-5:30", "2026-12-22T13:30:00+05:30"},
	};
	for (const auto &c : cases) {
		ZoneSet zone(c.zone);
		char text[longest_local_time];
		EXPECT_EQ(std::string(text, put_local_time(text, 1797926400)),
		    c.shown);
		EXPECT_EQ(parse_time(c.shown), 1797926400) << c.shown;
	}
}

// Past year 9999 once shifted into the zone, or in a zone a day or more
// away from UTC (which POSIX allows TZ and no offset can be written
// for), a time is shown as seconds, and never as a calendar date that
// wrapped.
TEST(LocalTime, ATimeTheCalendarCannotShowIsShownAsSeconds)
{
	const struct {
		const char *zone;
		std::int64_t time;
		const char *shown;
	} cases[] = {
	    {"AAA-23:59:59", 253402300799 - 86399, "@253402214400"},
	    {"AAA+23:59:59", -62167219200 + 86399, "@-62167132801"},
	    {"AAA-23:59:59", 253402300799 - 86400,
	        "9999-12-31T23:59:58+23:59:59"},
	    {"AAA-24:00:00", 1797926400, "@1797926400"},
	};
	for (const auto &c : cases) {
		ZoneSet zone(c.zone);
		char text[longest_local_time];
		EXPECT_EQ(
		    std::string(text, put_local_time(text, c.time)), c.shown)
		    << c.zone;
	}
}

} // namespace
} // namespace loginrec
