// Times read on the clock of a zone: the local one TZ names, with its
// changes of offset, and a zone the text names.
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>

#include "base/calendar.hpp"
#include "text/time_text.hpp"
#include "time_case.hpp"

namespace loginrec {
namespace {

using test::by_label;
using test::ZoneSet;
using namespace test::time_case;

class ReadZonedTime : public testing::TestWithParam<TimeCase> {};

TEST_P(ReadZonedTime, IsTheInstantOrTheRefusal)
{
	expect_reading(GetParam());
}

const TimeCase zone_cases[] = {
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

INSTANTIATE_TEST_SUITE_P(
    Table, ReadZonedTime, testing::ValuesIn(zone_cases), by_label);

// A time read in a zone it names leaves the local zone as it was.
TEST(ReadTime, AZoneNamedLeavesTheLocalOneAsItWas)
{
	ZoneSet zone(cet);
	ASSERT_EQ(
	    read_time("2012-11-23 23:02:15 Asia/Tokyo", Zone::local, now).time,
	    1353679335);
	EXPECT_STREQ(std::getenv("TZ"), cet);
	EXPECT_EQ(offset_at(now), 3600);
	EXPECT_EQ(
	    read_time("2026-12-22 12:00", Zone::local, now).time, 1797937200);
}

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

} // namespace
} // namespace loginrec
