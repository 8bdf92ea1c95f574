// usage --by day against the plain rule: each session walked day by
// day, each piece counted on the day it lies in.  The sums in bulk must
// agree wherever the sessions start and end: across changes of offset,
// a skipped day, a day that comes twice where the clock goes back over
// midnight, and sessions that span years.
#include <climits>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/calendar.hpp"
#include "base/failure.hpp"
#include "recordio/recordio.hpp"
#include "rules/totals.hpp"
#include "zone_set.hpp"

namespace loginrec {
namespace {

using Spans = std::vector<std::pair<std::int64_t, std::int64_t>>;
using Sums = std::map<std::string, std::pair<std::int64_t, std::int64_t>>;

Sums walked_day_by_day(const Spans &spans, Zone zone)
{
	Sums sums;
	for (auto [start, end] : spans)
		while (start < end) {
			std::int64_t piece_end =
			    std::min(end, next_day_start(start, zone));
			auto &[seconds, sessions] = sums[day_name(start, zone)];
			seconds += piece_end - start;
			sessions++;
			start = piece_end;
		}
	return sums;
}

Sums summed(const Spans &spans, Zone zone)
{
	const Window window;
	const KeyParts by_day{{TotalKey::day}};
	Totals totals(by_day, window, zone);
	const Session s{};
	for (auto [start, end] : spans)
		totals.add(s, start, end);
	Sums sums;
	for (const auto &[key, tally] : totals.keys())
		sums[key.first] = {tally.seconds.value_or(-1), tally.sessions};
	return sums;
}

// Every pair of instants an hour and a half apart around each anchor,
// three days either side, and sessions from the first anchor to each.
Spans sessions_around(const std::vector<std::int64_t> &anchors)
{
	std::vector<std::int64_t> points;
	for (std::int64_t anchor : anchors)
		for (std::int64_t k = -48; k <= 48; k++)
			points.push_back(anchor + k * 5400 + 7);
	Spans spans;
	for (std::size_t i = 0; i < points.size(); i++)
		for (std::size_t j = i + 1; j < points.size() && j < i + 60;
		     j++)
			if (points[i] < points[j])
				spans.emplace_back(points[i], points[j]);
	for (std::int64_t anchor : anchors)
		spans.emplace_back(
		    anchors.front() - std::int64_t{86400} * 3 - 11,
		    anchor + 99);
	return spans;
}

TEST(DayTotals, InBulkAgreeWithWalkingEachSessionDayByDay)
{
	const struct {
		const char *tz;
		std::vector<std::int64_t> anchors;
	} zones[] = {
	    {"", {1774746000, 1792890000}},
	    // Central European rules: the clock skips an hour in March and
	    // repeats one in October.
	    {"CET-1CEST,M3.5.0,M10.5.0/3", {1774746000, 1792890000}},
	    // Summer time ends at 00:30, so the Saturday before comes twice.
	    {"AAA-1BBB,M3.5.0/2,M10.5.0/0:30", {1774746000, 1792881600}},
	    // Samoa skipped 30 December 2011; Sao Paulo's summer time began
	    // at midnight.
	    {"Pacific/Apia", {1325152800}},
	    {"America/Sao_Paulo", {1541300400, 1550368800}},
	};
	for (const auto &z : zones) {
		SCOPED_TRACE(z.tz);
		test::ZoneSet zone_set(z.tz);
		Zone zone = *z.tz == '\0' ? Zone::utc : Zone::local;
		Spans spans = sessions_around(z.anchors);
		Sums got = summed(spans, zone),
		     want = walked_day_by_day(spans, zone);
		EXPECT_EQ(got.size(), want.size());
		for (const auto &[day, sums] : want)
			EXPECT_EQ(got[day], sums) << day;
	}
}

// Sessions that all span the same many days are counted in bulk: their
// days once each, many sessions deep, with the keys' bound still held.
TEST(DayTotals, ManySessionsOverManyDaysAreCountedInBulk)
{
	const std::int64_t day = 86400, days = 60000;
	Spans spans(300, {day / 2, day / 2 + days * day});
	Sums sums = summed(spans, Zone::utc);
	ASSERT_EQ(sums.size(), static_cast<std::size_t>(days + 1));
	EXPECT_EQ(sums["1970-01-01"],
	    std::make_pair(300 * day / 2, std::int64_t{300}));
	EXPECT_EQ(
	    sums["1970-01-02"], std::make_pair(300 * day, std::int64_t{300}));
	EXPECT_EQ(sums.rbegin()->second.second, 300);

	// Ten billion days apart, with none between them covered: only the
	// days of the sessions are looked at, or this would not end.
	const std::int64_t far = 10'000'000'000 * day;
	Spans far_apart = {{0, 3 * day}, {far, far + 3 * day}};
	EXPECT_EQ(summed(far_apart, Zone::utc).size(), 6u);

	// As many days as the bound are summed; one more is refused.
	const Window window;
	const KeyParts by_day{{TotalKey::day}};
	const Session s{};
	Totals as_many(by_day, window, Zone::utc, 1000);
	as_many.add(s, 0, 1000 * day);
	EXPECT_EQ(as_many.keys().size(), 1000u);
	Totals too_many(by_day, window, Zone::utc, 1000);
	too_many.add(s, 0, 1001 * day);
	EXPECT_THROW(too_many.keys(), Failure);
}

// A two-part key holds its pairs and the groups of its first parts:
// both count against the bound, as both take memory.
TEST(Totals, HoldNoMoreKeysAndGroupsThanTheBound)
{
	const Window window;
	const KeyParts by_user_host{{TotalKey::user, TotalKey::host}};
	auto of_users = [&](int users) {
		Totals totals(by_user_host, window, Zone::utc, 4);
		for (int i = 0; i < users; i++) {
			Session s{};
			s.record = recordio::encode(recordio::Record{"pts/1",
			    std::string("u").append(std::to_string(i)), "h",
			    0});
			std::int64_t start = std::int64_t{100} * i;
			totals.add(s, start, start + 10);
		}
		return totals.keys().size();
	};
	EXPECT_EQ(of_users(2), 2u) << "2 pairs and 2 groups";
	EXPECT_THROW(of_users(3), Failure) << "3 pairs and 3 groups";
}

} // namespace
} // namespace loginrec

namespace loginrec {
namespace {

// A sum past 64 bits is none, never a number wrapped round, per key and
// in all; a session counted under two keys is one session in all.
TEST(Totals, SayOverflowRatherThanWrapAround)
{
	const Window window;
	const KeyParts by_user;
	Totals totals(by_user, window, Zone::utc);
	const Session s{};
	constexpr std::int64_t half = std::int64_t{1} << 62;
	EXPECT_TRUE(totals.add(s, 0, half));
	EXPECT_TRUE(totals.add(s, 0, half));
	const Tally &one = totals.keys().begin()->second;
	EXPECT_EQ(one.seconds, std::nullopt);
	EXPECT_EQ(one.sessions, 2);
	EXPECT_EQ(totals.all().seconds, std::nullopt);
	EXPECT_EQ(totals.all().sessions, 2);

	Tally small;
	small.add(60);
	small.add(std::nullopt);
	EXPECT_EQ(small.seconds, std::nullopt) << "an overflow stays one";
	small.add(60);
	EXPECT_EQ(small.seconds, std::nullopt);
}

// Keys met again and again, many more than the table of keys found
// last has places, so that keys share places: each session still counts
// under its own key, of one field or two, whatever bytes follow a
// field's terminating zero and whether it fills its width.
TEST(Totals, KeysMetAgainCountUnderTheirOwn)
{
	namespace layout = recordio::layout;
	constexpr int names = 10000, rounds = 3;
	// Hosts of 1 to 16 bytes: i's digits after i % 13 dots.
	auto host_of = [](int i) {
		return std::string(static_cast<std::size_t>(i % 13), '.') +
		    std::to_string(i);
	};
	auto number_in = [](const std::string &text) {
		return std::stoi(text.substr(text.find_first_of("0123456789")));
	};
	const Window window;
	const KeyParts by_user{{TotalKey::user}}, by_host{{TotalKey::host}},
	    by_user_host{{TotalKey::user, TotalKey::host}};
	Totals users(by_user, window, Zone::utc),
	    hosts(by_host, window, Zone::utc),
	    pairs(by_user_host, window, Zone::utc);
	for (int round = 0; round < rounds; round++)
		for (int i = 0; i < names; i++) {
			Session s{};
			std::string host = host_of(i);
			s.record = recordio::encode(recordio::Record{"pts/1",
			    std::string("u").append(std::to_string(i)), host,
			    0});
			// Bytes after the host's zero, which are no part of it.
			for (std::size_t at = host.size() + 1;
			     at < layout::host.width; at++)
				s.record[layout::host.offset + at] =
				    static_cast<unsigned char>('A' + round);
			std::int64_t start =
			    (std::int64_t{round} * names + i) * 100;
			for (Totals *totals : {&users, &hosts, &pairs})
				totals->add(s, start, start + i + 1);
		}
	for (Totals *totals : {&users, &hosts, &pairs}) {
		ASSERT_EQ(totals->keys().size(), std::size_t{names});
		for (const auto &[key, tally] : totals->keys()) {
			int i = number_in(key.first);
			EXPECT_EQ(tally.sessions, rounds) << key.first;
			EXPECT_EQ(tally.seconds, std::int64_t{rounds} * (i + 1))
			    << key.first;
			std::string second = totals == &pairs ? host_of(i) : "";
			EXPECT_EQ(key.second, second);
		}
	}
}

} // namespace
} // namespace loginrec
