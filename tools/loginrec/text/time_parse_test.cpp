// How the tool reads times back as people type and paste them: one
// table of inputs, each read in a zone at a fixed now, with the instant
// it is or the refusal it gets.
#include <algorithm>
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

// 2026-12-22T16:09:17Z, a Tuesday.
constexpr std::int64_t now = 1797955757;
// The 00:00 UTC that begins the day of now: now - today is 58157, which is 16 * 3600 + 9 * 60 +
// 17. The two must move together, and so must the rows that depend on the day of now but spell out
// a plain number, such as "08:00" at 1797926400, which is today + 28800.
constexpr std::int64_t today = 1797897600, day = 86400, hour = 3600;

// An aggregate filled by position: the inner braces of a row fill the Labelled base, and the
// values after them follow the order of the fields below. Moving a field or putting a new one in
// the middle shifts the meaning of the rows; a new field with a default belongs at the end, where
// existing rows may leave it out.
struct TimeCase : Labelled {
	// Passed to read_time byte for byte, outer spaces included. Where a row writes bytes as hex
	// escapes, the literal is split after them: an escape takes in as many hex digits as follow,
	// so "\xa0" joined to "08:00" would swallow the 0 and the 8, and "\xaf" joined to "AM" would
	// swallow the A.
	const char *text;
	// Either a POSIX rule such as cet or a name of the zone database. The empty string also
	// decides which Zone the test passes, so a row cannot test Zone::local under an empty TZ.
	const char *tz = ""; // read in the local zone of this TZ; "": UTC
	// The whole second at or before the instant, or nullopt where a refusal is due. Rounding is
	// downwards before 1970 too: "@-1.5" is -2 with the fraction "5", since -2 + 0.5 is -1.5. Zero
	// is a proper reading ("1970-01-01") and differs from nullopt.
	std::optional<std::int64_t> time;
	// Without the point, and empty where the fraction is zero, as for ".000". After minutes the
	// digits are those left once the fraction is turned into seconds: 16:09.999 is 0.999 * 60 =
	// 59.94 seconds past 16:09, so the time is today + 58199 and the fraction "94". A refusal's
	// row writes "" here only to reach the next field.
	const char *fraction = ""; // the digits of the fraction of a second
	// A piece of the message is enough, so a row can pin down the part that matters and leave the
	// rest free. Each refusal needs one: the empty default is found in any string and would let
	// any message pass.
	const char *problem = "";  // within the refusal
	// The instant taken as the present, set in the rows where "today" and its like must fall near
	// a clock change. In local_today it is 1792900800, 05:00 at +01:00, while that day began at
	// +02:00: its start is 1792879200, six hours before by the clock but 21600 seconds would miss
	// it by an hour.
	std::int64_t at = now;
};

// Empty, as the rows carry all that a case needs; it only ties TEST_P to the type of its
// parameter.
class ReadTime : public testing::TestWithParam<TimeCase> {};

// Runs once for each row of time_cases. The checks are EXPECTs, so a row that fails still shows
// its instant, its fraction and its message together.
TEST_P(ReadTime, IsTheInstantOrTheRefusal)
{
	const TimeCase &c = GetParam();
	// Comes before the read, because Zone::local depends on the TZ in force. It needs a name: an
	// unnamed temporary would be destroyed at the end of this statement, before read_time runs.
	ZoneSet zone(c.tz);
	// The present is passed in and not taken from the system clock, so relative forms such as
	// "-5min" and dates without a year give the same answer on any day the test runs.
	TimeReading r =
	    read_time(c.text, *c.tz == '\0' ? Zone::utc : Zone::local, c.at);
	// Compares two optionals, so one check covers both kinds of row: equal instants match, and so
	// do two empty ones. The message carries r.problem, which tells why a text was refused when an
	// instant was expected.
	EXPECT_EQ(r.time, c.time) << c.text << ": " << r.problem;
	// Branches on what the row expects and not on what came back, so a wrong kind of answer is
	// also held against the fields it should have had.
	if (c.time) {
		EXPECT_EQ(r.fraction, c.fraction) << c.text;
		// A reading carries no message: the text of a refusal and an instant exclude each other.
		EXPECT_EQ(r.problem, "") << c.text;
	} else {
		// A search and not an equality, since rows give only a part of the message, such as "no
		// hour 25".
		EXPECT_NE(r.problem.find(c.problem), std::string::npos)
		    << c.text << ": " << r.problem;
		// Bounds the length of a refusal at 99 bytes, also where it quotes the text back, as in
		// "give the time alone: write ...". A longer hint fails here even if its words are right.
		EXPECT_LT(r.problem.size(), 100u) << r.problem;
	}
}

// POSIX counts offsets westward, so CET-1 is one hour east of UTC. Summer time runs from the last
// Sunday of March, at 02:00 by default, to the last Sunday of October at 03:00 summer time. In
// 2026 that skips 02:00 to 03:00 on 29 March and shows 02:00 to 03:00 twice on 25 October.
constexpr const char *cet = "CET-1CEST,M3.5.0,M10.5.0/3";
// Summer time all year but from day 98 to day 100: two changes two days
// apart.
constexpr const char *close_changes = "AAA3BBB1,J100/0,J98/0";
// The general refusal, for text such as "12abc", "@" or an empty string, where no more exact hint
// is given. Kept in one place, so a change of its wording is made once for the rows that expect it
// whole.
constexpr const char *not_a_time = "not a time: see TIMES in loginrec(1)";

// A row reads label, text, TZ, instant, fraction, problem, present, with the tail left out where
// the defaults serve. Expected instants are fixed numbers or sums from now and today, worked out
// apart from the parser: "10:00 Asia/Tokyo" is today + day + hour, because at 16:09 UTC it is
// already the 23rd in Tokyo, and 10:00 there is 01:00 UTC. A text that is near another form needs
// a row for each: "202612" is refused, "20261025" is a date and "202610250" is seconds.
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
        "", "an offset is under 24 hours"},
    {{"offset_past_a_day"}, "2026-12-22T08:00:00-25:00", "", std::nullopt, "",
        "an offset is under 24 hours"},
    {{"offset_minutes_past_59"}, "2026-12-22T08:00:00+01:60", "", std::nullopt,
        "", "no minute 60 in an offset: the minutes are 00 to 59"},
    {{"offset_of_one_digit"}, "2026-12-22T08:00:00+1:00", "", std::nullopt, "",
        "an offset is written +01:00, +0100 or +01"},
    {{"words_after_an_offset"}, "2026-12-22T08:00:00+0100 (CET)", "",
        std::nullopt, "",
        "give the time alone: write 2026-12-22T08:00:00+0100"},
    // RFC 3339 allows a lower-case t and z; UTC's names in any case.
    {{"lowercase_t_and_z"}, "2026-12-22t08:00:00z", "", 1797926400},
    {{"lowercase_utc"}, "2026-12-22 08:00 utc", "", 1797926400},
    {{"gmt"}, "2026-12-22 08:00:00 GMT", "", 1797926400},
    {{"gmt_without_a_space"}, "2026-12-22T09:00:00gmt", "", 1797930000},
    // A zone's name from the zone database is read in that zone; an
    // abbreviation is refused with the offsets it stands for.
    {{"zone_abbreviation"}, "2026-12-22 08:00 CET", "", std::nullopt, "",
        "a zone abbreviation is not taken: for CET write +01:00"},
    {{"abbreviation_of_several_zones"}, "2026-12-22 08:00 CST", "",
        std::nullopt, "",
        "for CST write -06:00 (America), +08:00 (China) or -05:00 (Cuba)"},
    {{"abbreviation_unknown"}, "2026-12-22 08:00 XYZ", "", std::nullopt, "",
        "a zone abbreviation is not taken: give its offset"},
    {{"zone_of_the_database"}, "2026-12-22 08:00 Europe/Berlin", "",
        1797922800},
    {{"zone_east"}, "2012-11-23 23:02:15 Asia/Tokyo", "", 1353679335},
    {{"zone_west"}, "2012-11-23 23:02:15 America/Los_Angeles", "", 1353740535},
    {{"zone_with_dashes"}, "2026-12-22 10:00 America/Port-au-Prince", "",
        1797951600},
    {{"zone_other_than_the_local_one"}, "2012-11-23 23:02:15 Asia/Tokyo",
        "America/Santiago", 1353679335},
    {{"zone_today"}, "10:00 Asia/Tokyo", "", today + day + hour},
    {{"zone_in_date_s_form"}, "Tue Dec 22 10:00:01 Asia/Tokyo 2026", "",
        today + hour + 1},
    {{"zone_skips"}, "2026-03-29 02:30 Europe/Paris", "", std::nullopt, "",
        "the clock skips 2026-03-29 02:30 Europe/Paris (it moves from "
        "+01:00 to +02:00 then)"},
    {{"zone_shows_twice"}, "2026-10-25 02:30 Europe/Paris", "", std::nullopt,
        "", "twice: for Europe/Paris write +02:00 or +01:00"},
    {{"zone_unknown"}, "2026-12-22 10:00 Mars/Olympus", "", std::nullopt, "",
        "no zone Mars/Olympus here"},
    {{"zone_outside_the_database"}, "2026-12-22 10:00 Asia/../../etc/passwd",
        "", std::nullopt, "", "no zone Asia/../../etc/passwd here"},
    {{"a_word_after_the_time"}, "2026-12-22 16:09:17 please", "", std::nullopt,
        "", "unexpected 'please' after the time"},
    {{"a_word_after_the_date"}, "2026-12-22 please", "", std::nullopt, "",
        "unexpected 'please' after the time"},
    {{"spaces_around"}, " \t2026-12-22 08:00\n ", "", 1797926400},
    // Without a zone, without seconds, a space for the T.
    {{"space_for_the_t"}, "2026-12-22 08:00:00", "", 1797926400},
    {{"without_seconds"}, "2026-12-22 08:00", "", 1797926400},
    {{"t_without_seconds"}, "2026-12-22T08:00", "", 1797926400},
    {{"with_an_offset_without_seconds"}, "2026-12-22 09:00+01:00", "",
        1797926400},
    {{"two_spaces"}, "2026-12-22  08:00", "", 1797926400},
    {{"a_tab"}, "2026-12-22\t08:00", "", 1797926400},
    {{"a_no_break_space"},
        "2026-12-22\xc2\xa0"
        "08:00",
        "", 1797926400},
    {{"a_narrow_no_break_space_before_am"},
        "8:00\xe2\x80\xaf"
        "AM",
        "", 1797926400},
    {{"hour_of_one_digit"}, "2026-12-22T8:00", "", std::nullopt, "",
        not_a_time},
    {{"hour_alone"}, "2018-01-02T03", "", std::nullopt, "",
        "give the minutes too, as 2018-01-02T03:00"},
    {{"hour_alone_after_a_space"}, "2018-01-02 03", "", std::nullopt, "",
        "give the minutes too, as 2018-01-02T03:00"},
    {{"a_t_and_nothing"}, "2026-12-22T", "", std::nullopt, "", not_a_time},
    // Fractional seconds, read exactly: the whole second before, and
    // that the instant lies within it.
    {{"milliseconds"}, "2023-09-06T12:49:27.284Z", "", 1694004567, "284"},
    {{"zero_fraction"}, "2023-09-06T12:49:27.000Z", "", 1694004567},
    {{"decimal_comma"}, "2023-09-06 12:49:27,5", "", 1694004567, "5"},
    {{"fraction_of_a_clock_today"}, "12:49:27.5", "", today + 46167, "5"},
    {{"fraction_of_seconds"}, "@1348331662.234567", "", 1348331662, "234567"},
    {{"fraction_before_1970"}, "@-1.5", "", -2, "5"},
    {{"pasted_from_date"}, "1797955757.25", "", 1797955757, "25"},
    {{"a_point_alone"}, "2023-09-06T12:49:27.Z", "", std::nullopt, "",
        not_a_time},
    // A fraction belongs to the last unit written: after the minutes
    // it is a fraction of a minute, never seconds.
    {{"half_a_minute"}, "2026-12-22 16:09.5", "", today + 58170},
    {{"half_a_minute_after_a_comma"}, "16:09,5", "", today + 58170},
    {{"most_of_a_minute"}, "2026-12-22T16:09.999Z", "", today + 58199, "94"},
    {{"a_twentieth_of_a_minute"}, "2026-12-22T16:09.05Z", "", today + 58143},
    {{"a_fraction_of_a_minute_before_an_offset"}, "2026-12-22T17:09.25+01", "",
        today + 58155},
    // Dates, and the compact forms of last(1).
    {{"date_alone"}, "2026-12-22", "", today},
    {{"epoch"}, "1970-01-01", "", 0},
    {{"leap_day"}, "2024-02-29T00:00:00Z", "", 1709164800},
    {{"no_leap_day"}, "2026-02-29T00:00:00Z", "", std::nullopt, "",
        "2026 has no 29 February"},
    {{"no_31_april"}, "2010-04-31", "", std::nullopt, "",
        "2010 has no 31 April"},
    {{"month_thirteen"}, "2026-13-01T00:00:00Z", "", std::nullopt, "",
        "no month 13: the months are 01 to 12"},
    {{"day_zero"}, "2026-12-00", "", std::nullopt, "",
        "no day 00: the days of a month are 01 to 31"},
    {{"hour_24_with_minutes"}, "2026-12-22T24:35:27", "", std::nullopt, "",
        "no hour 24: the hours are 00 to 23"},
    {{"second_61"}, "2026-12-22T23:59:61", "", std::nullopt, "",
        "no second 61: the seconds are 00 to 59"},
    // The periods usage names, read as their first day.
    {{"month"}, "2026-12", "", 1796083200},
    {{"month_on_the_local_clock"}, "2026-12", cet, 1796079600},
    {{"iso_week"}, "2026-W50", "", 1796601600},
    {{"iso_week_53"}, "2020-W53", "", 1609113600},
    {{"iso_week_day"}, "2026-W52-2", "", today},
    {{"iso_week_53_of_2026"}, "2026-W53", "", today + 6 * day},
    {{"no_iso_week_53"}, "2025-W53", "", std::nullopt, "",
        "2025 has no ISO week 53"},
    {{"no_iso_week_day_8"}, "2026-W52-8", "", std::nullopt, "",
        "no day 8 of an ISO week"},
    {{"compact_iso_week"}, "2026W50", "", std::nullopt, "",
        "write the ISO week as 2026-W50"},
    {{"month_thirteen_alone"}, "2026-13", "", std::nullopt, "", "no month 13"},
    {{"compact_date"}, "20261025", "", 1792886400},
    {{"compact_time"}, "20261025030000", "", 1792897200},
    {{"compact_epoch"}, "19700101000000", "", 0},
    {{"compact_no_date"}, "20261399", "", std::nullopt, "", "no month 13"},
    {{"compact_hour_25"}, "20261025250000", "", std::nullopt, "", "no hour 25"},
    // Numbers: seconds after an @, or bare of 9 or 10 digits as date +%s
    // prints them (1973 to 2286); any other bare number is refused with
    // the form it most likely stands for.
    {{"seconds_after_an_at"}, "@1797955757", "", 1797955757},
    {{"negative_seconds"}, "@-1", "", -1},
    {{"seconds_that_look_like_a_date"}, "@20261025030000", "", 20261025030000},
    {{"nine_digits"}, "202610250", "", 202610250},
    {{"ten_digits"}, "1797926400", "", 1797926400},
    {{"touch_form"}, "202612221609", "", std::nullopt, "",
        "write 2026-12-22 16:09"},
    {{"touch_form_with_seconds"}, "202612221609.17", "", std::nullopt, "",
        "write 2026-12-22 16:09:17"},
    {{"milliseconds_bare"}, "1766656801123", "", std::nullopt, "",
        "for milliseconds since 1970, write @1766656801.123"},
    {{"microseconds_bare"}, "1766656801123456", "", std::nullopt, "",
        "for microseconds since 1970, write @1766656801.123456"},
    {{"nanoseconds_bare"}, "1766656801123456789", "", std::nullopt, "",
        "for nanoseconds since 1970, write @1766656801.123456789"},
    {{"eleven_digits"}, "20261222160", "", std::nullopt, "",
        "write @20261222160 for seconds since 1970, or a date as "
        "2026-12-22"},
    {{"compact_time_cut_short"}, "2026122216091", "", std::nullopt, "",
        "write @2026122216091 for seconds since 1970, or a date as "
        "2026-12-22"},
    {{"milliseconds_with_a_fraction"}, "1766656801123.5", "", std::nullopt, "",
        "write @1766656801123.5 for seconds since 1970"},
    {{"clock_without_colons"}, "131015", "", std::nullopt, "",
        "write 13:10:15 for a time of the clock"},
    {{"day_of_the_year_without_a_dash"}, "2009367", "", std::nullopt, "",
        "no day 367 in 2009: its days are 001 to 365"},
    {{"a_long_number"}, "1234567890123456789012345", "", std::nullopt, "",
        "a number of 25 digits is no time"},
    {{"milliseconds_after_an_at"}, "@1766656801123", "", 1766656801123},
    {{"a_year_is_no_number_of_seconds"}, "2026", "", std::nullopt, "",
        "write @2026 for seconds since 1970, or 2026-01-01"},
    {{"a_month_is_no_number_of_seconds"}, "202612", "", std::nullopt, "",
        "write 20:26:12 for a time of the clock, or 2026-12 for the month"},
    {{"fifteen_digits"}, "100000000000000", "", std::nullopt, "",
        "write @100000000000000 for seconds since 1970"},
    {{"signed_number"}, "-5", "", std::nullopt, "", "add a unit: -5min"},
    {{"signed_date"}, "-19700101", "", std::nullopt, "",
        "add a unit: -19700101min"},
    {{"plus_five"}, "+5", "", std::nullopt, "", "add a unit: +5min"},
    {{"past_64_bits"}, "@9223372036854775808", "", std::nullopt, "",
        "beyond 64 bits"},
    {{"at_alone"}, "@", "", std::nullopt, "", not_a_time},
    {{"at_with_a_plus"}, "@+5", "", std::nullopt, "", not_a_time},
    {{"at_twice"}, "@@5", "", std::nullopt, "", not_a_time},
    {{"at_and_a_date"}, "@2026-10-25", "", std::nullopt, "", not_a_time},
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
    {{"two_spaces_before_ago"}, "5min  ago", "", now - 300},
    {{"months_have_no_length"}, "-1month", "", std::nullopt, "",
        "months and years have no fixed length"},
    {{"years_have_no_length"}, "2 years ago", "", std::nullopt, "",
        "months and years have no fixed length"},
    {{"unknown_unit"}, "+1fortnight", "", std::nullopt, "", not_a_time},
    {{"unit_alone"}, "-min", "", std::nullopt, "", not_a_time},
    {{"too_far_in_seconds"}, "+9223372036854775807s", "", std::nullopt, "",
        "too far from now"},
    {{"too_far_in_days"}, "-106751991167301days", "", std::nullopt, "",
        "too far from now"},
    {{"too_far_past_64_bits"}, "-99999999999999999999min", "", std::nullopt, "",
        "too far from now"},
    {{"too_far_ago"}, "99999999999999999999 weeks ago", "", std::nullopt, "",
        "too far from now"},
    {{"clock_on_today"}, "today 10:30", "", today + 37800},
    {{"clock_yesterday"}, "yesterday 12:00", "", today - day + 43200},
    {{"clock_tomorrow_with_an_offset"}, "tomorrow 01:00+02:00", "",
        today + day - 3600},
    {{"clock_today_out_of_range"}, "today 25:00", "", std::nullopt, "",
        "no hour 25"},
    {{"hours_and_minutes_ago"}, "-2h30m", "", now - 9000},
    {{"hours_and_minutes_ahead_with_spaces"}, "+1h 30m", "", now + 5400},
    {{"hours_and_minutes_in_words_ago"}, "1 hour 30 minutes ago", "",
        now - 5400},
    {{"weeks_and_days"}, "-1w2d", "", now - 9 * day},
    {{"a_fraction_of_hours"}, "1.5 hours ago", "", now - 5400},
    {{"a_fraction_of_a_day"}, "+0.5d", "", now + 12 * hour},
    {{"a_fraction_before_another_term"}, "-2.5h30m", "", now - 3 * hour},
    {{"a_fraction_short_of_a_second"}, "-0.3s", "", std::nullopt, "",
        "0.3s: a span comes to whole seconds"},
    {{"a_fraction_past_nine_digits"}, "+1.0000000001min", "", std::nullopt, "",
        "a span comes to whole seconds"},
    {{"a_fraction_without_a_sign"}, "1.5h", "", std::nullopt, "",
        "a span needs a sign: write -1.5h or 1.5h ago"},
    {{"a_term_with_a_year"}, "-1d2y", "", std::nullopt, "",
        "months and years have no fixed length"},
    {{"terms_past_64_bits"}, "-9223372036854775807s1s", "", std::nullopt, "",
        "too far from now"},
    {{"capitalised"}, "Today", "", today},
    {{"in_capitals"}, "TODAY", "", today},
    {{"now_capitalised"}, "Now", "", now},
    {{"yesterday_capitalised_with_a_clock"}, "Yesterday 10:00", "",
        today - day + 10 * hour},
    {{"git_log"}, "Wed Jun 15 16:13:20 2016 +0200", "", 1466000000},
    {{"git_log_of_the_wrong_weekday"}, "Tue Jun 15 16:13:20 2016 +0200", "",
        std::nullopt, "", "2016-06-15 is a Wednesday"},
    {{"quoted"}, "'2026-12-22'", "", std::nullopt, "",
        "remove the quotes around the time"},
    {{"double_quoted"}, "\"now\"", "", std::nullopt, "",
        "remove the quotes around the time"},
    {{"in_brackets"}, "(now)", "", std::nullopt, "",
        "remove the brackets around the time"},
    {{"a_semicolon_after"}, "2026-12-22;", "", std::nullopt, "",
        "remove the ';' after the time"},
    {{"a_span_without_a_sign"}, "2 days", "", std::nullopt, "",
        "a span needs a sign: write -2 days or 2 days ago"},
    {{"a_span_of_months_without_a_sign"}, "3 months", "", std::nullopt, "",
        "months and years have no fixed length: give days or weeks"},
    {{"a_span_of_a_year_in_one_word"}, "1y", "", std::nullopt, "",
        "months and years have no fixed length"},
    {{"trailing_space"}, "yesterday ", "", today - day},
    {{"empty"}, "", "", std::nullopt, "", not_a_time},
    {{"letters_after_digits"}, "12abc", "", std::nullopt, "", not_a_time},
    {{"two_characters"}, "1a", "", std::nullopt, "", not_a_time},
    // The lines of logs, mail and date(1), in English, a weekday given
    // the date's own.  Without a year, the latest such time not after
    // now.
    {{"syslog"}, "Dec 22 10:00:01", "", today + 36001},
    {{"syslog_of_a_day_to_come_is_last_year"}, "Dec 25 10:00:01", "",
        1766656801},
    {{"syslog_with_a_day_of_one_digit"}, "Dec  5 10:00:01", "", 1796464801},
    {{"syslog_with_a_fraction"}, "Dec 22 10:00:01.123456", "", today + 36001,
        "123456"},
    {{"syslog_of_now_itself"}, "Dec 22 16:09:17", "", now},
    {{"syslog_a_moment_after_now"}, "Dec 22 16:09:17.5", "", now - 365 * day,
        "5"},
    {{"syslog_29_february_is_the_last_one"}, "Feb 29 12:00:00", "", 1709208000},
    {{"syslog_on_the_local_clock"}, "Dec 22 10:00:01", cet, today + 32401},
    {{"syslog_of_no_day"}, "Dec 32 10:00:01", "", std::nullopt, "",
        "no day 32"},
    {{"syslog_of_no_clock"}, "Dec 22 10:60:01", "", std::nullopt, "",
        "no minute 60"},
    {{"date_prints"}, "Fri Dec 25 10:00:01 UTC 2026", "", 1798192801},
    {{"date_prints_in_another_zone"}, "Fri Dec 25 10:00:01 CET 2026", "",
        std::nullopt, "", "for CET write +01:00"},
    {{"c_library_prints"}, "Fri Dec 25 10:00:01 2026", "", 1798192801},
    {{"c_library_with_a_day_of_one_digit"}, "Sat Dec  5 10:00:01 2026", "",
        1796464801},
    {{"mail_header"}, "Fri, 25 Dec 2026 10:00:01 +0000", "", 1798192801},
    {{"http_date"}, "Fri, 25 Dec 2026 10:00:01 GMT", "", 1798192801},
    {{"mail_header_without_a_weekday"}, "25 Dec 2026 11:00:01 +0100", "",
        1798192801},
    {{"mail_header_without_seconds"}, "Fri, 25 Dec 2026 05:00 -0500", "",
        1798192800},
    {{"names_in_full_and_any_case"}, "FRIDAY december 25 10:00:01 2026", "",
        1798192801},
    {{"a_weekday_that_is_not_the_dates"}, "Thu Dec 25 10:00:01 UTC 2026", "",
        std::nullopt, "", "2026-12-25 is a Friday"},
    {{"weekday"}, "Tue 2026-12-22", "", today},
    {{"weekday_in_full"}, "Tuesday, 2026-12-22 08:00", "", 1797926400},
    {{"weekday_of_another_day"}, "Mon 2026-12-22", "", std::nullopt, "",
        "2026-12-22 is a Tuesday"},
    {{"word_after_a_log_time"}, "Dec 25 10:00:01 2026 x", "", std::nullopt, "",
        "not a time"},
    // What other tools take and this one refuses, saying why.
    {{"month_first"}, "12/25/2023", "", std::nullopt, "", "write 2023-12-25"},
    {{"day_first"}, "25/12/2023", "", std::nullopt, "", "write 2023-12-25"},
    {{"either_first"}, "01/02/2023", "", std::nullopt, "",
        "write 2023-01-02 (month first) or 2023-02-01 (day first)"},
    {{"day_first_with_points"}, "5.12.2023", "", std::nullopt, "",
        "write 2023-12-05"},
    {{"slashes_for_dashes"}, "2023/12/25 10:00", "", std::nullopt, "",
        "write 2023-12-25"},
    {{"two_digit_year"}, "26-12-22", "", std::nullopt, "",
        "write the year with four digits"},
    {{"two_digit_year_that_is_no_day"}, "97-02-10", "", std::nullopt, "",
        "write 1997-02-10 (the year with four digits)"},
    {{"two_digit_year_first_with_a_clock"}, "97/02/10 17:32:01 UTC", "",
        std::nullopt, "", "write 1997-02-10 17:32:01 UTC"},
    {{"two_digit_year_of_one_digit_fields"}, "72-9-24", "", std::nullopt, "",
        "write the year with four digits"},
    {{"two_digit_year_last"}, "9/24/72", "", std::nullopt, "",
        "write the year with four digits"},
    {{"two_digit_year_after_a_month_name"}, "24-sep-72", "", std::nullopt, "",
        "write the year with four digits"},
    {{"two_digit_year_in_one_word"}, "22DEC78", "", std::nullopt, "",
        "write the year with four digits"},
    {{"two_digit_year_of_rfc_822"}, "21 Nov 97 09:55:06 GMT", "", std::nullopt,
        "", "write the year with four digits"},
    {{"two_digit_year_of_rfc_850"}, "Sunday, 06-Nov-94 08:49:37 GMT", "",
        std::nullopt, "", "write the year with four digits"},
    {{"two_digit_year_after_a_month_and_day"}, "Sep 24, 72", "", std::nullopt,
        "", "write the year with four digits"},
    {{"an_hour_alone_or_seconds"}, "23", "", std::nullopt, "",
        "write 23:00 for a time of the clock, or @23 for seconds"},
    {{"a_mail_header"}, "Date: Tue, 22 Dec 2026 10:00:01 +0000", "",
        std::nullopt, "",
        "give the time alone: write Tue, 22 Dec 2026 10:00:01 +0000"},
    {{"a_mail_header_of_no_time"}, "Date: Tue, 32 Dec 2026", "", std::nullopt,
        "", "no day 32"},
    {{"a_syslog_line"}, "Dec 22 10:00:01 host sshd[12]: Accepted", "",
        std::nullopt, "", "give the time alone: write Dec 22 10:00:01"},
    {{"a_syslog_line_with_its_priority"}, "<34>Oct 11 22:14:15 host su: x", "",
        std::nullopt, "", "give the time alone: write Oct 11 22:14:15"},
    {{"a_line_of_rfc_5424"}, "<34>1 2026-12-22T10:00:01.003Z host su - - x", "",
        std::nullopt, "",
        "give the time alone: write 2026-12-22T10:00:01.003Z"},
    {{"a_line_of_the_journal"}, "2026-12-22T10:00:01+0000 host sshd[1]: x", "",
        std::nullopt, "",
        "give the time alone: write 2026-12-22T10:00:01+0000"},
    {{"midnight_as_24"}, "2026-12-22T24:00:00Z", "", std::nullopt, "",
        "24:00 is not taken"},
    {{"leap_second"}, "2016-12-31T23:59:60Z", "", std::nullopt, "",
        "a leap second"},
    {{"ordinal_date"}, "2026-356", "", today},
    {{"hour_25"}, "25:00", "", std::nullopt, "", "no hour 25"},
    {{"clock_in_utc"}, "16:09.999Z", "", today + 58199, "94"},
    {{"minute_60"}, "23:60", "", std::nullopt, "", "no minute 60"},
    {{"clock_of_one_digit"}, "8:00", "", today + 8 * hour},
    {{"clock_of_one_digit_with_seconds"}, "9:30:00", "", today + 34200},
    // Forms of one meaning, read as they are meant.
    {{"pm"}, "10pm", "", today + 22 * hour},
    {{"am_after_a_space"}, "4 am", "", today + 4 * hour},
    {{"pm_of_a_clock"}, "8:02pm", "", today + 20 * hour + 120},
    {{"twelve_am"}, "12am", "", today},
    {{"am_in_capitals"}, "10:00 AM", "", today + 10 * hour},
    {{"half_past_twelve_am"}, "12:30 AM", "", today + 1800},
    {{"date_and_pm"}, "2026-12-22 10:00:01 PM", "", 1797976801},
    {{"date_prints_am"}, "Tue Dec 22 10:00:01 AM UTC 2026", "", 1797933601},
    {{"thirteen_pm"}, "13:00 PM", "", std::nullopt, "",
        "13:00 PM: a clock of 12 hours runs from 1 to 12"},
    {{"zero_am"}, "00:00 AM", "", std::nullopt, "",
        "00:00 AM: a clock of 12 hours runs from 1 to 12"},
    {{"noon"}, "noon", "", today + 12 * hour},
    {{"midnight"}, "Midnight", "", today},
    {{"basic_date_and_time"}, "20030925T104941", "", 1064486981},
    {{"basic_in_utc"}, "20150101T121030Z", "", 1420114230},
    {{"basic_with_an_offset"}, "20010203T040506+0700", "", 981147906},
    {{"basic_hour_alone"}, "20030925T10", "", std::nullopt, "",
        "give the minutes too"},
    {{"ordinal_without_a_dash"}, "2026356", "", today},
    {{"month_day_comma_year"}, "November 14, 2022", "", 1668384000},
    {{"month_day_year"}, "Dec 25 2026", "", 1798156800},
    {{"day_month_year"}, "14-nov-2022", "", 1668384000},
    {{"month_and_year"}, "June 2008", "", 1212278400},
    {{"month_abbreviated_and_year"}, "Dec 2026", "", 1796083200},
    {{"web_server_log"}, "[22/Dec/2026:10:00:01 +0000]", "", 1797933601},
    {{"web_server_log_bare"}, "22/Dec/2026:10:00:01 +0200", "",
        1797933601 - 7200},
    {{"now_less_an_hour"}, "now-1h", "", now - 3600},
    {{"now_and_a_quarter"}, "now+15m", "", now + 900},
    {{"now_rounded"}, "now/d", "", std::nullopt, "",
        "write today for the start of the day"},
    // On the local clock: the zone's offset, a day's start where its
    // midnight is skipped (the first instant after the change) or
    // repeated (the first midnight), and a clock time inside a change
    // refused naming the offsets.
    {{"local_winter"}, "2026-12-22 12:00", cet, 1797937200},
    {{"local_summer"}, "2026-07-01 12:00", cet, 1782900000},
    {{"local_date"}, "2026-10-25", cet, 1792879200},
    {{"local_today"}, "today", cet, 1792879200, "", "", 1792900800},
    {{"local_offset_given"}, "2026-10-25T12:00:00+01:00", cet, 1792926000},
    {{"local_clock_shown_twice"}, "2026-10-25 02:30", cet, std::nullopt, "",
        "the local clock shows 2026-10-25 02:30 twice: add +02:00 or "
        "+01:00 to choose"},
    {{"local_clock_skipped"}, "2026-03-29 02:30", cet, std::nullopt, "",
        "the local clock skips 2026-03-29 02:30 (it moves from +01:00 to "
        "+02:00 then): give an offset"},
    {{"santiago_day_starts_at_one"}, "2026-09-06", "America/Santiago",
        1788667200},
    {{"santiago_compact_day"}, "20260906", "America/Santiago", 1788667200},
    {{"santiago_today"}, "today", "America/Santiago", 1788667200, "", "",
        1788700000},
    {{"santiago_yesterday"}, "yesterday", "America/Santiago", 1788580800, "",
        "", 1788700000},
    {{"santiago_tomorrow"}, "tomorrow", "America/Santiago", 1788667200, "", "",
        1788600000},
    {{"santiago_midnight_itself"}, "2026-09-06 00:00", "America/Santiago",
        std::nullopt, "", "the local clock skips 2026-09-06 00:00"},
    {{"azores_spring_day_starts_at_one"}, "2026-03-29", "Atlantic/Azores",
        1774746000},
    {{"azores_autumn_day_starts_at_the_first_midnight"}, "2026-10-25",
        "Atlantic/Azores", 1792886400},
    {{"azores_midnight_shown_twice"}, "2026-10-25 00:30", "Atlantic/Azores",
        std::nullopt, "",
        "the local clock shows 2026-10-25 00:30 twice: add +00:00 or "
        "-01:00 to choose"},
    {{"cairo_day_starts_at_one"}, "2026-04-24", "Africa/Cairo", 1776981600},
    {{"cairo_repeated_hour"}, "2026-10-29 23:30", "Africa/Cairo", std::nullopt,
        "", "twice"},
    {{"havana_spring_day_starts_at_one"}, "2026-03-08", "America/Havana",
        1772946000},
    {{"havana_autumn_day_starts_at_the_first_midnight"}, "2026-11-01",
        "America/Havana", 1793505600},
    {{"between_two_close_changes"}, "2026-04-08 12:00", close_changes,
        1775660400},
    {{"the_second_of_two_close_changes_skips"}, "2026-04-10 01:00",
        close_changes, std::nullopt, "",
        "the local clock skips 2026-04-10 01:00 (it moves from -03:00 to "
        "-01:00 then): give an offset"},
    {{"the_first_of_two_close_changes_repeats"}, "2026-04-07 23:00",
        close_changes, std::nullopt, "",
        "the local clock shows 2026-04-07 23:00 twice: add -01:00 or "
        "-03:00 to choose"},
    {{"a_day_whose_midnight_the_second_change_skips"}, "2026-04-10",
        close_changes, 1775790000},
};

// The prefix puts these cases in the suite Table/ReadTime, apart from the plain TESTs of ReadTime
// below, which do not use the fixture class. by_label supplies the names of the cases; googletest
// wants those unique and made of letters, digits and underscores, so a new row needs a label that
// keeps to this.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadTime, testing::ValuesIn(time_cases), by_label);

// What a person writes on following a refusal's hint: the time it says
// to write, without the words that explain it; where it says what to
// write for a word of the text ("for CET write +01:00"), the text with
// that in the word's place.
std::string followed(std::string text, const std::string &hint)
{
	// Looks for "write " first, as most hints here are worded so. at stays the place of the marker
	// itself, which the search for a "for" in front of it needs later on.
	std::size_t at = hint.find("write ");
	// The length of "write ", so that at + skip is the first character of the time to write. It
	// must change with the marker.
	std::size_t skip = 6;
	if (at == std::string::npos) {
		// The other wording, given for a signed number: "-5" gets "add a unit: -5min", and what
		// follows the 12 characters of the marker is the text to read.
		at = hint.find("add a unit: ");
		skip = 12;
	}
	// No marker, so the hint offers nothing to write. The caller takes the empty string as a
	// failure.
	if (at == std::string::npos)
		return "";
	// Runs to the end of the hint for now, with explanations and further choices still attached.
	std::string written = hint.substr(at + skip);
	// Cuts at the first of these marks, so the first choice offered is the one followed: "23:00
	// for a time of the clock, or @23 for seconds" becomes "23:00". A mark that is absent gives
	// npos, and min then keeps the whole length. ", or " has to come before " or ", which would
	// otherwise cut first and leave the comma behind. A comma alone is no mark, as "Tue, 22 Dec
	// 2026 10:00:01 +0000" holds one.
	for (const char *end : {" for ", " (", ", or ", " or "})
		written.resize(std::min(written.size(), written.find(end)));
	// Searches backwards from the marker, so only a "for" in front of it counts: the one in "write
	// 13:10:15 for a time of the clock" explains the time and names no word to replace.
	std::size_t for_at = hint.rfind("for ", at);
	// Nothing is named in front of the marker, so the time written stands for the whole text.
	if (for_at == std::string::npos)
		return written;
	// What lies between "for " and the space before the marker: 4 skips "for ", and 5 takes off
	// those four and that space. In "for CET write +01:00", counted from the "for", the marker is
	// at 8, and 8 - 0 - 5 leaves the three letters of CET.
	std::string word = hint.substr(for_at + 4, at - for_at - 5);
	std::size_t in_text = text.find(word);
	// A phrase such as "milliseconds since 1970," also stands between "for" and "write", but it
	// describes the number and is no word of the text. A space in it, or its absence from the
	// text, tells the two apart, and the time written is then complete by itself.
	if (word.find(' ') != std::string::npos || in_text == std::string::npos)
		return written;
	// Replaces in place and does not append, because the word may stand in the middle: "Fri Dec 25
	// 10:00:01 CET 2026" becomes "Fri Dec 25 10:00:01 +01:00 2026", with the year still last.
	return text.replace(in_text, word.size(), written);
}

// A refusal's hint is a time to write instead: read as the hint says,
// it is the instant the text meant, never midnight or another hour.
TEST(ReadTime, AHintLeadsToTheInstantMeant)
{
	// Each text must be refused with a hint that followed() can use. Where a hint offers several
	// choices, the first has to be the one meant here: CST gives -06:00, so 08:00 becomes 14:00
	// UTC, and the repeated 02:30 in Paris gives +02:00, which is 00:30 UTC.
	const struct {
		const char *text;
		// Worked out from the text and not from the hint, so a hint that drops a part is caught:
		// 10:00:01 PM is today + 79201, and losing the PM would give today + 36001, losing the
		// clock today itself. The size of a bare number matters too: "-5" means five minutes ago,
		// "-1766397601" seconds before 1970.
		std::int64_t meant;
	} cases[] = {
	    {"22/12/2026 10:00:01", 1797933601},
	    {"12/22/2026 10:00:01 AM", 1797933601},
	    {"12/22/2026 10:00:01 PM", 1797976801},
	    {"22.12.2026 10:00:01", 1797933601},
	    {"2026/12/22 10:00:01", 1797933601},
	    {"22/12/2026 10:00:01 +0200", 1797933601 - 7200},
	    {"25/12/2023", 1703462400},
	    {"-1766397601", -1766397601},
	    {"+1766397601", 1766397601},
	    {"-5", now - 300},
	    {"04.08", today + std::int64_t{4} * 3600 + std::int64_t{8} * 60},
	    {"2026.12", 1796083200},
	    {"202612221609", 1797955740},
	    {"23", today + 23 * hour},
	    {"97/02/10 17:32:01 UTC", 855595921},
	    {"2 days", now - 2 * day},
	    {"1.5h", now - 5400},
	    {"2026-12-22 10:00 PDT", today + 17 * hour},
	    {"2026-12-22 08:00 CST", today + 14 * hour},
	    {"Fri Dec 25 10:00:01 CET 2026", 1798189201},
	    {"2026-10-25 02:30 Europe/Paris", 1792888200},
	    {"Date: Tue, 22 Dec 2026 10:00:01 +0000", today + 36001},
	    {"Dec 22 10:00:01 host sshd[12]: Accepted", today + 36001},
	};
	for (const auto &c : cases) {
		// The first of two reads, both in UTC at the same now, so that a hint relative to the
		// present, such as "-2 days", is measured from the same instant.
		TimeReading refused = read_time(c.text, Zone::utc, now);
		// Tests whether there is a reading at all, not whether it is zero. Being an ASSERT, it
		// ends the whole test and the rows after it do not run: without a refusal there is no hint
		// to follow.
		ASSERT_FALSE(refused.time) << c.text;
		std::string written = followed(c.text, refused.problem);
		// Stops here when the refusal has no usable hint; going on would read an empty text and
		// report its refusal in place of the real cause.
		ASSERT_NE(written, "") << c.text << ": " << refused.problem;
		TimeReading reading = read_time(written, Zone::utc, now);
		// An empty optional equals no number, so a hint that is itself refused fails here as well
		// as one that leads to another instant. The message shows the whole path: text, hint, what
		// was written and any second refusal.
		EXPECT_EQ(reading.time, c.meant)
		    << c.text << " -> " << refused.problem << " -> " << written
		    << ": " << reading.problem;
	}
}

// A time read in a zone it names leaves the local zone as it was.
TEST(ReadTime, AZoneNamedLeavesTheLocalOneAsItWas)
{
	// A local zone that differs both from UTC and from the zone read below, so that a leftover of
	// either would show.
	ZoneSet zone(cet);
	// 23:02:15 at +09:00 is 14:02:15 UTC. An ASSERT, since the checks below prove something only
	// if the named zone was really read.
	ASSERT_EQ(
	    read_time("2012-11-23 23:02:15 Asia/Tokyo", Zone::local, now).time,
	    1353679335);
	// The variable itself has to be back. EXPECT_STREQ also copes with the null pointer that
	// getenv returns for a variable that is not set, and counts it as different.
	EXPECT_STREQ(std::getenv("TZ"), cet);
	// The C library keeps its own copy of the zone, taken from TZ by tzset, so a restored variable
	// alone is not enough. In December cet is at +01:00, hence 3600; Tokyo would give 32400.
	EXPECT_EQ(offset_at(now), 3600);
	// The same check through the parser: 12:00 at +01:00 is 11:00 UTC, today + 39600. Were Tokyo
	// still in force, it would be 03:00 UTC.
	EXPECT_EQ(
	    read_time("2026-12-22 12:00", Zone::local, now).time, 1797937200);
}

// A day of usage --by day, on the local clock, starts where a day given
// as a date alone does, so the two agree on every day.
TEST(DayStart, IsWhereADateAloneStarts)
{
	// Zones whose days start or end oddly: midnight is skipped in Santiago and shown twice in the
	// Azores, and cet changes inside the night. With close_changes, 7 April 2026 lasts 26 hours
	// and 10 April only 22, its midnight skipped up to 02:00, so arithmetic with days of 86400
	// seconds fails here.
	for (const char *tz : {"America/Santiago", "Atlantic/Azores",
	         "Africa/Cairo", "America/Havana", cet, close_changes}) {
		ZoneSet zone(tz);
		// Covers 2026 from 1 January to the end of 31 December in UTC, 365 * 8 = 2920 instants for
		// each zone. Steps of three hours land at least seven times even in a day of 22 hours, so
		// a day is tried both before and after a change within it.
		for (std::int64_t t = 1767225600; t < 1798761600;
		     t += 3 * std::int64_t{3600}) {
			std::int64_t start = day_start(t, Zone::local);
			// A round trip: the instant is turned into the name of its local day, and that name,
			// read as a date alone, must lead back to the same start whichever instant of the day
			// was taken.
			EXPECT_EQ(
			    parse_time(day_name(t, Zone::local), Zone::local),
			    start)
			    << tz << " " << t;
			// With the next check this pins the day around t: it starts no later than t, and the
			// next one starts after it. Agreement between day_start and parse_time alone would
			// also hold if both were off by the same day.
			EXPECT_LE(start, t);
			EXPECT_GT(next_day_start(t, Zone::local), t);
		}
	}
}

} // namespace
} // namespace loginrec
