// A time text read in a zone at a fixed now, and the instant it is or
// the refusal it gets: the shape of the tables of the time tests.
#pragma once

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>

#include "labelled.hpp"
#include "text/time_parse.hpp"
#include "zone_set.hpp"

namespace test::time_case {

using loginrec::Zone;

// 2026-12-22T16:09:17Z, a Tuesday.
inline constexpr std::int64_t now = 1797955757;
inline constexpr std::int64_t today = 1797897600, day = 86400, hour = 3600;

inline constexpr const char *cet = "CET-1CEST,M3.5.0,M10.5.0/3";
// Summer time all year but from day 98 to day 100: two changes two days
// apart.
inline constexpr const char *close_changes = "AAA3BBB1,J100/0,J98/0";

struct TimeCase : test::Labelled {
	const char *text;
	const char *tz = ""; // read in the local zone of this TZ; "": UTC
	std::optional<std::int64_t> time;
	const char *fraction = ""; // the digits of the fraction of a second
	const char *problem = "";  // within the refusal
	std::int64_t at = now;
};

inline void expect_reading(const TimeCase &c)
{
	ZoneSet zone(c.tz);
	loginrec::TimeReading r = loginrec::read_time(
	    c.text, *c.tz == '\0' ? Zone::utc : Zone::local, c.at);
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

} // namespace test::time_case
