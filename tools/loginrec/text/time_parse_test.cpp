// How the tool shows record times, and reads times back as people type
// and paste them: one table of inputs, each read in a zone at a fixed
// now, with the instant it is or the refusal it gets.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <string>

#include "base/calendar.hpp"
#include "labelled.hpp"
#include "text/time_parse.hpp"
#include "text/time_text.hpp"
#include "zone_set.hpp"

namespace loginrec {
namespace {

using test::by_label;
using test::Labelled;
using test::ZoneSet;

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

// 2026-12-22T16:09:17Z, a Tuesday.
constexpr std::int64_t now = 1797955757;
constexpr std::int64_t today = 1797897600, day = 86400;

struct TimeCase : Labelled {
	const char *text;
	const char *tz = ""; // read in the local zone of this TZ; "": UTC
	std::optional<std::int64_t> time;
	bool fraction = false;
	const char *problem = ""; // within the refusal
	std::int64_t at = now;
};

class ReadTime : public testing::TestWithParam<TimeCase> {};

TEST_P(ReadTime, IsTheInstantOrTheRefusal)
{
	const TimeCase &c = GetParam();
	ZoneSet zone(c.tz);
	TimeReading r =
	    read_time(c.text, *c.tz == '\0' ? Zone::utc : Zone::local, c.at);
	EXPECT_EQ(r.time, c.time) << c.text << ": " << r.problem;
	if (c.time) {
		EXPECT_EQ(r.fraction, c.fraction) << c.text;
		EXPECT_EQ(r.problem, "") << c.text;
	} else {
		EXPECT_NE(r.problem.find(c.problem), std::string::npos)
		    << c.text << ": " << r.problem;
		EXPECT_LT(r.problem.size(), 100u) << r.problem;
	}
}

constexpr const char *cet = "CET-1CEST,M3.5.0,M10.5.0/3";
// Summer time all year but from day 98 to day 100: two changes two days
// apart.
constexpr const char *close_changes = "AAA3BBB1,J100/0,J98/0";
constexpr const char *not_a_time = "not a time: see TIMES in loginrec(1)";

const TimeCase time_cases[] = {
    // As the tool prints them, and with the zones programs print.
    {{"shown_form"}, "2026-12-22T16:09:17Z", "", 1797955757},
    {{"offset"}, "2026-12-22T09:00:00+01:00", "", 1797926400},
    {{"negative_offset"}, "2026-12-22T03:00:00-05:00", "", 1797926400},
    {{"historic_offset"}, "2026-12-22T08:00:00+00:19:32", "",
        1797926400 - 1172},
    {{"offset_as_date_prints_it"}, "2026-12-22T10:00:00+0200", "", 1797926400},
    {{"offset_with_half_hours"}, "2026-12-22T13:30:00+0530", "", 1797926400},
    {{"offset_in_hours"}, "2026-12-22T10:00:00+02", "", 1797926400},
    {{"offset_west_in_hours"}, "2026-12-22T03:00:00-05", "", 1797926400},
    {{"offset_after_a_space"}, "2026-12-22 10:00:00 +0200", "", 1797926400},
    {{"utc_after_a_space"}, "2026-12-22 08:00:00 UTC", "", 1797926400},
    {{"z_after_a_space"}, "2026-12-22 08:00 Z", "", 1797926400},
    {{"offset_of_a_day_is_none"}, "2026-12-22T08:00:00+24:00", "", std::nullopt,
        false, "an offset is under 24 hours"},
    {{"offset_past_a_day"}, "2026-12-22T08:00:00-25:00", "", std::nullopt,
        false, "an offset is under 24 hours"},
    {{"offset_minutes_past_59"}, "2026-12-22T08:00:00+01:60", "", std::nullopt,
        false, not_a_time},
    {{"offset_of_one_digit"}, "2026-12-22T08:00:00+1:00", "", std::nullopt,
        false, not_a_time},
    {{"lowercase_z"}, "2026-12-22T08:00:00z", "", std::nullopt, false,
        "a zone's name is not taken"},
    {{"zone_name"}, "2026-12-22 08:00 CET", "", std::nullopt, false,
        "a zone's name is not taken: give its offset"},
    // Without a zone, without seconds, a space for the T.
    {{"space_for_the_t"}, "2026-12-22 08:00:00", "", 1797926400},
    {{"without_seconds"}, "2026-12-22 08:00", "", 1797926400},
    {{"t_without_seconds"}, "2026-12-22T08:00", "", 1797926400},
    {{"with_an_offset_without_seconds"}, "2026-12-22 09:00+01:00", "",
        1797926400},
    {{"two_spaces"}, "2026-12-22  08:00", "", std::nullopt, false, not_a_time},
    {{"hour_of_one_digit"}, "2026-12-22T8:00", "", std::nullopt, false,
        not_a_time},
    {{"a_t_and_nothing"}, "2026-12-22T", "", std::nullopt, false, not_a_time},
    // Fractional seconds, read exactly: the whole second before, and
    // that the instant lies within it.
    {{"milliseconds"}, "2023-09-06T12:49:27.284Z", "", 1694004567, true},
    {{"zero_fraction"}, "2023-09-06T12:49:27.000Z", "", 1694004567},
    {{"decimal_comma"}, "2023-09-06 12:49:27,5", "", 1694004567, true},
    {{"fraction_of_a_clock_today"}, "12:49:27.5", "", today + 46167, true},
    {{"fraction_of_seconds"}, "@1348331662.234567", "", 1348331662, true},
    {{"fraction_before_1970"}, "@-1.5", "", -2, true},
    {{"pasted_from_date"}, "1797955757.25", "", 1797955757, true},
    {{"a_point_alone"}, "2023-09-06T12:49:27.Z", "", std::nullopt, false,
        not_a_time},
    // Dates, and the compact forms of last(1).
    {{"date_alone"}, "2026-12-22", "", today},
    {{"epoch"}, "1970-01-01", "", 0},
    {{"leap_day"}, "2024-02-29T00:00:00Z", "", 1709164800},
    {{"no_leap_day"}, "2026-02-29T00:00:00Z", "", std::nullopt, false,
        not_a_time},
    {{"month_thirteen"}, "2026-13-01T00:00:00Z", "", std::nullopt, false,
        not_a_time},
    {{"compact_date"}, "20261025", "", 1792886400},
    {{"compact_time"}, "20261025030000", "", 1792897200},
    {{"compact_epoch"}, "19700101000000", "", 0},
    {{"compact_no_date"}, "20261399", "", std::nullopt, false, not_a_time},
    {{"compact_hour_25"}, "20261025250000", "", std::nullopt, false,
        not_a_time},
    // Numbers: seconds after an @, or of 9 to 13 digits as date +%s
    // prints them; anything else is said to be ambiguous.
    {{"seconds_after_an_at"}, "@1797955757", "", 1797955757},
    {{"negative_seconds"}, "@-1", "", -1},
    {{"seconds_that_look_like_a_date"}, "@20261025030000", "", 20261025030000},
    {{"nine_digits"}, "202610250", "", 202610250},
    {{"ten_digits"}, "1797926400", "", 1797926400},
    {{"thirteen_digits"}, "2026102503000", "", 2026102503000},
    {{"a_year_is_no_number_of_seconds"}, "2026", "", std::nullopt, false,
        "write @2026 for seconds since 1970, or 2026-01-01"},
    {{"a_month_is_no_number_of_seconds"}, "202612", "", std::nullopt, false,
        "write @202612 for seconds since 1970, or 2026-12-01"},
    {{"fifteen_digits"}, "100000000000000", "", std::nullopt, false,
        "write @100000000000000 for seconds since 1970"},
    {{"signed_number"}, "-5", "", std::nullopt, false, "add a unit: -5min"},
    {{"signed_date"}, "-19700101", "", std::nullopt, false,
        "add a unit: -19700101min"},
    {{"plus_five"}, "+5", "", std::nullopt, false, "add a unit: +5min"},
    {{"past_64_bits"}, "@9223372036854775808", "", std::nullopt, false,
        "beyond 64 bits"},
    {{"at_alone"}, "@", "", std::nullopt, false, not_a_time},
    {{"at_with_a_plus"}, "@+5", "", std::nullopt, false, not_a_time},
    {{"at_twice"}, "@@5", "", std::nullopt, false, not_a_time},
    {{"at_and_a_date"}, "@2026-10-25", "", std::nullopt, false, not_a_time},
    // From now, in the forms people type.
    {{"now"}, "now", "", now},
    {{"today"}, "today", "", today},
    {{"yesterday"}, "yesterday", "", today - day},
    {{"tomorrow"}, "tomorrow", "", today + day},
    {{"clock_today"}, "08:00", "", 1797926400},
    {{"clock_with_seconds"}, "08:00:30", "", 1797926430},
    {{"minutes_ago"}, "-5min", "", now - 300},
    {{"m_for_minutes"}, "-5m", "", now - 300},
    {{"minutes_in_full"}, "-5minutes", "", now - 300},
    {{"seconds_in_full"}, "-5seconds", "", now - 5},
    {{"secs"}, "-10secs", "", now - 10},
    {{"hours_ahead"}, "+2h", "", now + 7200},
    {{"hr"}, "+2hr", "", now + 7200},
    {{"hrs"}, "-3hrs", "", now - 3 * std::int64_t{3600}},
    {{"days"}, "-3days", "", now - 3 * day},
    {{"a_week"}, "+1week", "", now + 7 * day},
    {{"w"}, "-1w", "", now - 7 * day},
    {{"a_space_before_the_unit"}, "-1 day", "", now - day},
    {{"an_hour_unit_after_a_space"}, "-2 h", "", now - 7200},
    {{"ago"}, "30minutes ago", "", now - 1800},
    {{"ago_after_a_space"}, "2 hours ago", "", now - 7200},
    {{"months_have_no_length"}, "-1month", "", std::nullopt, false,
        "months and years have no fixed length"},
    {{"years_have_no_length"}, "2 years ago", "", std::nullopt, false,
        "months and years have no fixed length"},
    {{"unknown_unit"}, "+1fortnight", "", std::nullopt, false, not_a_time},
    {{"unit_alone"}, "-min", "", std::nullopt, false, not_a_time},
    {{"too_far_in_seconds"}, "+9223372036854775807s", "", std::nullopt, false,
        "too far from now"},
    {{"too_far_in_days"}, "-106751991167301days", "", std::nullopt, false,
        "too far from now"},
    {{"too_far_past_64_bits"}, "-99999999999999999999min", "", std::nullopt,
        false, "too far from now"},
    {{"too_far_ago"}, "99999999999999999999 weeks ago", "", std::nullopt, false,
        "too far from now"},
    {{"capitalised"}, "Today", "", std::nullopt, false, not_a_time},
    {{"trailing_space"}, "yesterday ", "", std::nullopt, false, not_a_time},
    {{"empty"}, "", "", std::nullopt, false, not_a_time},
    {{"letters_after_digits"}, "12abc", "", std::nullopt, false, not_a_time},
    {{"two_characters"}, "1a", "", std::nullopt, false, not_a_time},
    // What other tools take and this one refuses, saying why.
    {{"weekday"}, "Tue 2026-12-22", "", std::nullopt, false,
        "a weekday is not taken"},
    {{"weekday_in_full"}, "Tuesday, 2026-12-22 08:00", "", std::nullopt, false,
        "a weekday is not taken"},
    {{"two_digit_year"}, "26-12-22", "", std::nullopt, false, "four digits"},
    {{"midnight_as_24"}, "2026-12-22T24:00:00Z", "", std::nullopt, false,
        "24:00 is not taken"},
    {{"leap_second"}, "2016-12-31T23:59:60Z", "", std::nullopt, false,
        "a leap second"},
    {{"iso_week"}, "2026-W52", "", std::nullopt, false,
        "an ISO week date is not taken"},
    {{"iso_week_day"}, "2026-W52-2", "", std::nullopt, false,
        "an ISO week date is not taken"},
    {{"ordinal_date"}, "2026-356", "", std::nullopt, false,
        "a day of the year is not taken"},
    {{"hour_25"}, "25:00", "", std::nullopt, false, not_a_time},
    {{"minute_60"}, "12:60", "", std::nullopt, false, not_a_time},
    {{"clock_of_one_digit"}, "8:00", "", std::nullopt, false, not_a_time},
    // On the local clock: the zone's offset, a day's start where its
    // midnight is skipped (the first instant after the change) or
    // repeated (the first midnight), and a clock time inside a change
    // refused naming the offsets.
    {{"local_winter"}, "2026-12-22 12:00", cet, 1797937200},
    {{"local_summer"}, "2026-07-01 12:00", cet, 1782900000},
    {{"local_date"}, "2026-10-25", cet, 1792879200},
    {{"local_today"}, "today", cet, 1792879200, false, "", 1792900800},
    {{"local_offset_given"}, "2026-10-25T12:00:00+01:00", cet, 1792926000},
    {{"local_clock_shown_twice"}, "2026-10-25 02:30", cet, std::nullopt, false,
        "the local clock shows 2026-10-25 02:30 twice: add +02:00 or "
        "+01:00 to choose"},
    {{"local_clock_skipped"}, "2026-03-29 02:30", cet, std::nullopt, false,
        "the local clock skips 2026-03-29 02:30 (it moves from +01:00 to "
        "+02:00 then): give an offset"},
    {{"santiago_day_starts_at_one"}, "2026-09-06", "America/Santiago",
        1788667200},
    {{"santiago_compact_day"}, "20260906", "America/Santiago", 1788667200},
    {{"santiago_today"}, "today", "America/Santiago", 1788667200, false, "",
        1788700000},
    {{"santiago_yesterday"}, "yesterday", "America/Santiago", 1788580800, false,
        "", 1788700000},
    {{"santiago_tomorrow"}, "tomorrow", "America/Santiago", 1788667200, false,
        "", 1788600000},
    {{"santiago_midnight_itself"}, "2026-09-06 00:00", "America/Santiago",
        std::nullopt, false, "the local clock skips 2026-09-06 00:00"},
    {{"azores_spring_day_starts_at_one"}, "2026-03-29", "Atlantic/Azores",
        1774746000},
    {{"azores_autumn_day_starts_at_the_first_midnight"}, "2026-10-25",
        "Atlantic/Azores", 1792886400},
    {{"azores_midnight_shown_twice"}, "2026-10-25 00:30", "Atlantic/Azores",
        std::nullopt, false,
        "the local clock shows 2026-10-25 00:30 twice: add +00:00 or "
        "-01:00 to choose"},
    {{"cairo_day_starts_at_one"}, "2026-04-24", "Africa/Cairo", 1776981600},
    {{"cairo_repeated_hour"}, "2026-10-29 23:30", "Africa/Cairo", std::nullopt,
        false, "twice"},
    {{"havana_spring_day_starts_at_one"}, "2026-03-08", "America/Havana",
        1772946000},
    {{"havana_autumn_day_starts_at_the_first_midnight"}, "2026-11-01",
        "America/Havana", 1793505600},
    {{"between_two_close_changes"}, "2026-04-08 12:00", close_changes,
        1775660400},
    {{"the_second_of_two_close_changes_skips"}, "2026-04-10 01:00",
        close_changes, std::nullopt, false,
        "the local clock skips 2026-04-10 01:00 (it moves from -03:00 to "
        "-01:00 then): give an offset"},
    {{"the_first_of_two_close_changes_repeats"}, "2026-04-07 23:00",
        close_changes, std::nullopt, false,
        "the local clock shows 2026-04-07 23:00 twice: add -01:00 or "
        "-03:00 to choose"},
    {{"a_day_whose_midnight_the_second_change_skips"}, "2026-04-10",
        close_changes, 1775790000},
};

INSTANTIATE_TEST_SUITE_P(
    Table, ReadTime, testing::ValuesIn(time_cases), by_label);

// A day of usage --by day, on the local clock, starts where a day given
// as a date alone does, so the two agree on every day.
TEST(DayStart, IsWhereADateAloneStarts)
{
	for (const char *tz : {"America/Santiago", "Atlantic/Azores",
	         "Africa/Cairo", "America/Havana", cet, close_changes}) {
		ZoneSet zone(tz);
		for (std::int64_t t = 1767225600; t < 1798761600;
		     t += 3 * std::int64_t{3600}) {
			std::int64_t start = day_start(t, Zone::local);
			EXPECT_EQ(
			    parse_time(day_name(t, Zone::local), Zone::local),
			    start)
			    << tz << " " << t;
			EXPECT_LE(start, t);
			EXPECT_GT(next_day_start(t, Zone::local), t);
		}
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
