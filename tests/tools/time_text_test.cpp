// How the tool shows record times, and reads them back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "time_text.hpp"

namespace loginrec {
namespace {

// Checks the conversion between 64-bit second counts and text in both directions, with tables of
// literal inputs and expected results. The first tests cover the UTC form and plain seconds, then
// the compact, relative and clock-only forms that are read against a given now and zone, and last
// the output and reading of times with a zone's offset. Tests of local time share one piece of
// process-wide state, the TZ variable: they set it, call tzset() before converting, and remove it
// at the end.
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
	    // Seconds that would read as a compact date are marked as such.
	    {20261025030000, "@20261025030000"},
	    {99999999999999, "@99999999999999"},
	    {100000000000000, "100000000000000"},
	    {INT64_MAX, "9223372036854775807"},
	    {INT64_MIN, "-9223372036854775808"},
	};
	// Each row is checked both ways, so whatever form is shown must read back as the same second.
	// That is why 20261025030000 needs its "@": the bare 14 digits would be read as 03:00 on
	// 2026-10-25.
	for (const auto &c : cases) {
		EXPECT_EQ(format_time(c.time), c.shown) << c.time;
		EXPECT_EQ(parse_time(c.shown), c.time) << c.shown;
	}
}

TEST(ParseTime, TakesTheCompactFormsOfLastAndSecondsAfterAnAt)
{
	// An expected std::nullopt means the text is refused. The number of digits picks the form:
	// 20261025 has 8 and is a date, 202610250 has 9 and is a count of seconds. After "@" only a
	// count may follow, with a minus sign if need be.
	const struct {
		const char *text;
		std::optional<std::int64_t> time;
	} cases[] = {
	    {"20261025", parse_time("2026-10-25T00:00:00Z")},
	    {"20261025030000", parse_time("2026-10-25T03:00:00Z")},
	    {"19700101000000", 0},
	    {"@1797955757", 1797955757},
	    {"@-1", -1},
	    {"@20261025030000", 20261025030000},
	    // Not 8 or 14 digits: seconds, as before.
	    {"2026102503000", 2026102503000},
	    {"202610250", 202610250},
	    {"1797926400", 1797926400},
	    // 8 or 14 digits that are no date are no time.
	    {"20261399", std::nullopt},
	    {"20260230", std::nullopt},
	    {"20261025250000", std::nullopt},
	    {"@", std::nullopt},
	    {"@+5", std::nullopt},
	    {"@@5", std::nullopt},
	    {"@2026-10-25", std::nullopt},
	};
	for (const auto &c : cases)
		EXPECT_EQ(parse_time(c.text), c.time) << c.text;
}

TEST(ParseTime, RefusesWhatIsNeitherTheShownFormNorSeconds)
{
	// Some rows sit just past a limit: 2026 has no 29 February, and 9223372036854775808 is one
	// more than INT64_MAX.
	for (const char *text :
	    {"", "2026-13-01T00:00:00Z", "2026-02-29T00:00:00Z",
	        "2026-12-22T24:00:00Z", "2026-12-22T08:60:00Z",
	        "2026-12-22T08:00:60Z", "2026-12-22T08:00:00+1:00",
	        "2026-12-22T08:00Z+", "2026-12-22T8:00", "2026-12-22  08:00",
	        "25:00", "12:60", "8:00", "+5", "-5 min", "-5mins", "-min",
	        "+1fortnight", "Today", "yesterday ",
	        "2026-12-22T08:00:00+01:60", "2026-12-22T08:00:00+0100",
	        "2026-12-22T08:00:00z", "2026-12-2", "2026-12-22T",
	        "+026-12-22T08:00:00Z", "12abc", " 12", "9223372036854775808"})
		EXPECT_EQ(parse_time(text), std::nullopt) << text;
	// Near neighbours of refused rows that must still be read: 2024 is a leap year, and a minus
	// sign without a unit is a negative count of seconds, although "+5" is refused.
	EXPECT_EQ(parse_time("2024-02-29T00:00:00Z"), 1709164800);
	EXPECT_EQ(parse_time("-12"), -12);
}

// The forms people type, read against a fixed now: 2026-12-22T16:09:17Z.
TEST(ParseTime, TakesTheFormsPeopleTypeAgainstNow)
{
	// today is the UTC midnight before now: 1797955757 - 1797897600 = 58157 seconds, which is
	// 16:09:17. Likewise 08:00 that day is today + 28800 = 1797926400.
	constexpr std::int64_t now = 1797955757, today = 1797897600,
	                       day = 86400;
	const struct {
		const char *text;
		std::int64_t time;
	} cases[] = {
	    {"2026-12-22 08:00:00", 1797926400},
	    {"2026-12-22 08:00", 1797926400},
	    {"2026-12-22T08:00", 1797926400},
	    {"2026-12-22T08:00:00", 1797926400},
	    {"2026-12-22 09:00+01:00", 1797926400},
	    {"2026-12-22T08:00:00+00:19:32", 1797926400 - 1172},
	    {"08:00", 1797926400},
	    {"08:00:30", 1797926430},
	    {"today", today},
	    {"yesterday", today - 86400},
	    {"tomorrow", today + 86400},
	    {"now", now},
	    {"-5min", now - 300},
	    {"+2h", now + 7200},
	    {"-3days", now - 3 * day},
	    {"+1week", now + 7 * day},
	    {"-1w", now - 7 * day},
	    {"-10s", now - 10},
	    {"-10sec", now - 10},
	    {"+1hour", now + 3600},
	    {"-2hours", now - 7200},
	    {"+1d", now + 86400},
	    {"+1day", now + 86400},
	    {"-2weeks", now - 14 * day},
	};
	for (const auto &c : cases)
		EXPECT_EQ(parse_time(c.text, Zone::utc, now), c.time) << c.text;
	// However far past 64 bits an amount goes, and whatever its unit,
	// it is said the one way.
	for (const char *far :
	    {"+9223372036854775807s", "-9223372036854775808s",
	        "+99999999999999999999s", "-106751991167301days",
	        "+15250284452472weeks", "-99999999999999999999min"})
		EXPECT_EQ(read_time(far, Zone::utc, now).problem, "too far from now")
		    << far;
}

// Read in the local zone: days start at its midnight, and a time its
// clock skips or shows twice is refused, naming the offsets.
TEST(ParseTime, ReadsATimeWithoutAZoneInTheLocalZone)
{
	// POSIX writes the offset with its sign turned round, so CET-1 is one hour ahead of UTC.
	// Summer time runs from the last Sunday of March to the last Sunday of October.
	setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
	// Makes the C library take up the new TZ value before any conversion uses it.
	tzset();
	// 2026-10-25: the clock goes from 03:00 CEST back to 02:00 CET.
	constexpr std::int64_t now = 1792900800; // 2026-10-25T12:00:00+01:00
	EXPECT_EQ(parse_time("2026-10-25", Zone::local, now),
	    parse_time("2026-10-25T00:00:00+02:00"));
	// The day starts at +02:00 though now, after the change, is at +01:00. Taking now's offset for
	// midnight would put the start of the day an hour late.
	EXPECT_EQ(parse_time("today", Zone::local, now),
	    parse_time("2026-10-25T00:00:00+02:00"));
	EXPECT_EQ(parse_time("2026-10-25 12:00", Zone::local, now),
	    parse_time("2026-10-25T12:00:00+01:00"));
	EXPECT_EQ(parse_time("2026-07-01 12:00", Zone::local, now),
	    parse_time("2026-07-01T12:00:00+02:00"));
	// 02:30 comes twice that night, at 00:30 and at 01:30 UTC, so neither is picked.
	EXPECT_EQ(
	    parse_time("2026-10-25 02:30", Zone::local, now), std::nullopt);
	EXPECT_EQ(time_problem("2026-10-25 02:30", Zone::local, now),
	    "the local clock shows 2026-10-25 02:30 twice: add +02:00 or "
	    "+01:00 "
	    "to choose");
	// The clock jumps from 02:00 to 03:00 that night, so 02:30 never shows.
	EXPECT_EQ(
	    parse_time("2026-03-29 02:30", Zone::local, now), std::nullopt);
	EXPECT_EQ(time_problem("2026-03-29 02:30", Zone::local, now),
	    "the local clock skips 2026-03-29 02:30 (it moves from +01:00 to "
	    "+02:00 then): give an offset");
	// In UTC the same text has one meaning, whatever TZ holds.
	EXPECT_EQ(parse_time("2026-10-25 02:30", Zone::utc, now),
	    parse_time("2026-10-25T02:30:00Z"));
	// The environment outlives the test, so the zone is removed lest later tests in this process
	// run under it.
	unsetenv("TZ");
	tzset();
}

TEST(ParseTime, TakesAnOffsetOrADateAlone)
{
	// The first three rows name one instant, 08:00 UTC: an offset is subtracted from the clock
	// time, so 09:00 at +01:00 and 03:00 at -05:00 agree. A date alone is its midnight.
	const struct {
		const char *text;
		std::int64_t time;
	} cases[] = {
	    {"2026-12-22T09:00:00+01:00", 1797926400},
	    {"2026-12-22T03:00:00-05:00", 1797926400},
	    {"2026-12-22T08:00:00+00:00", 1797926400},
	    {"2026-12-22", 1797897600},
	    {"1970-01-01", 0},
	};
	for (const auto &c : cases)
		EXPECT_EQ(parse_time(c.text), c.time) << c.text;
	EXPECT_NE(time_problem("soon").find("not a time"), std::string::npos);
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
		setenv("TZ", c.zone, 1);
		tzset();
		char text[longest_local_time];
		// The returned value marks where the text ends, so the buffer needs no terminating zero.
		EXPECT_EQ(std::string(text, put_local_time(text, 1797926400)),
		    c.shown);
		EXPECT_EQ(parse_time(c.shown), 1797926400) << c.shown;
	}
	unsetenv("TZ");
	tzset();
}

// Past year 9999 once shifted into the zone, a time is shown as seconds,
// as it is in UTC, and never as a calendar date that wrapped.
TEST(LocalTime, ATimeShiftedPastTheCalendarIsShownAsSeconds)
{
	// The zones lie 89999 seconds from UTC. In the first row the time is 86400 seconds before the
	// end of year 9999, so shifting it overshoots by 3599 seconds; the second row mirrors this
	// before year 0. The third lands exactly on the last second and still gets a date. The seconds
	// shown are those of the unshifted time.
	const struct {
		const char *zone;
		std::int64_t time;
		const char *shown;
	} cases[] = {
	    {"AAA-24:59:59", 253402300799 - 86400, "253402214399"},
	    {"AAA+24:59:59", -62167219200 + 86400, "-62167132800"},
	    {"AAA-24:59:59", 253402300799 - 89999,
	        "9999-12-31T23:59:59+24:59:59"},
	};
	for (const auto &c : cases) {
		setenv("TZ", c.zone, 1);
		tzset();
		char text[longest_local_time];
		EXPECT_EQ(
		    std::string(text, put_local_time(text, c.time)), c.shown)
		    << c.zone;
	}
	unsetenv("TZ");
	tzset();
}

} // namespace
} // namespace loginrec
