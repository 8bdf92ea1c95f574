#include "base/calendar.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "base/decimal.hpp"

namespace loginrec {
namespace {

using namespace std::chrono;

// The first second of a day of the UTC calendar, as near as 64 bits go.
std::int64_t utc_day_start(std::int64_t day)
{
	std::int64_t t = 0;
	if (!__builtin_mul_overflow(day, seconds_per_day, &t))
		return t;
	return day < 0 ? INT64_MIN : INT64_MAX;
}

} // namespace

std::int64_t saturated_add(std::int64_t a, std::int64_t b)
{
	std::int64_t sum = 0;
	if (!__builtin_add_overflow(a, b, &sum))
		return sum;
	return b < 0 ? INT64_MIN : INT64_MAX;
}

std::int64_t floor_div(std::int64_t a, std::int64_t b)
{
	std::int64_t q = a / b;
	return a % b < 0 ? q - 1 : q;
}

std::optional<std::int64_t> days_of(Date date)
{
	year_month_day ymd{year{date.year}, month{date.month}, day{date.day}};
	if (!ymd.ok())
		return std::nullopt;
	return sys_days(ymd).time_since_epoch().count();
}

Date date_of(std::int64_t days)
{
	year_month_day ymd{sys_days{std::chrono::days{days}}};
	return {int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day())};
}

std::int64_t offset_at(std::int64_t t)
{
	std::time_t at = static_cast<std::time_t>(t);
	std::tm local{};
	if (::localtime_r(&at, &local) == nullptr)
		return 0;
	return local.tm_gmtoff;
}

char *put_offset(char *out, std::int64_t offset)
{
	*out++ = offset < 0 ? '-' : '+';
	auto east = static_cast<unsigned>(offset < 0 ? -offset : offset);
	out = put_two_digits(out, east / 3600 % 100);
	*out++ = ':';
	out = put_two_digits(out, east / 60 % 60);
	if (east % 60 == 0)
		return out;
	*out++ = ':';
	return put_two_digits(out, east % 60);
}

char *put_date(char *out, const Date &date)
{
	auto y = static_cast<unsigned>(date.year);
	out = put_two_digits(out, y / 100 % 100);
	out = put_two_digits(out, y % 100);
	*out++ = '-';
	out = put_two_digits(out, date.month % 100);
	*out++ = '-';
	return put_two_digits(out, date.day % 100);
}

std::string offset_text(std::int64_t offset)
{
	char text[16];
	return {text, put_offset(text, offset)};
}

std::int64_t day_of(std::int64_t t, Zone zone)
{
	std::int64_t shifted =
	    zone == Zone::local ? saturated_add(t, offset_at(t)) : t;
	return floor_div(shifted, seconds_per_day);
}

// The first instant in [lo, hi] whose day is day or later, where the
// days do not go back between the two: hi when there is none before.
std::int64_t first_of_day(
    std::int64_t lo, std::int64_t hi, std::int64_t day, Zone zone)
{
	while (lo < hi) {
		std::int64_t mid = lo + (hi - lo) / 2;
		if (day_of(mid, zone) >= day)
			hi = mid;
		else
			lo = mid + 1;
	}
	return lo;
}

// The local clock's midnight of the day, the first of two where it
// repeats; where a change of offset skips it, the instant of the change.
namespace {

// Where a day starts on the local clock, found anew.
std::int64_t start_of_local_day(std::int64_t day, std::int64_t midnight)
{
	WallInstants at = local_instants(midnight);
	if (!at.instants.empty())
		return at.instants.front();
	std::int64_t skipped = saturated_add(midnight, -at.before);
	return first_of_day(saturated_add(skipped, -seconds_per_day), skipped,
	    day, Zone::local);
}

// The local days' starts found, by day, while TZ names the same zone:
// the days of a history are asked for again and again.
class LocalDayStarts {
public:
	std::int64_t of(std::int64_t day, std::int64_t midnight)
	{
		const char *tz = std::getenv("TZ");
		if ((tz == nullptr) != !tz_ || (tz != nullptr && *tz_ != tz)) {
			tz_ = tz == nullptr ? std::nullopt
			                    : std::optional<std::string>(tz);
			known_.fill({});
		}
		Known &k =
		    known_[static_cast<std::uint64_t>(day) % known_.size()];
		if (!k.held || k.day != day)
			k = {true, day, start_of_local_day(day, midnight)};
		return k.start;
	}

private:
	struct Known {
		bool held = false;
		std::int64_t day = 0, start = 0;
	};
	std::optional<std::string> tz_;
	std::array<Known, 1024> known_{};
};

} // namespace

std::int64_t start_of_day(std::int64_t day, Zone zone)
{
	static LocalDayStarts local;
	std::int64_t midnight = utc_day_start(day);
	if (zone == Zone::utc || midnight == INT64_MIN || midnight == INT64_MAX)
		return midnight;
	return local.of(day, midnight);
}

std::int64_t next_start_of(std::int64_t t, std::int64_t day, Zone zone)
{
	std::int64_t next = start_of_day(day, zone);
	if (next > t || t == INT64_MAX)
		return next;
	// The clock went back over midnight since: the day starts again
	// after t.
	return first_of_day(saturated_add(t, 1),
	    saturated_add(t, 2 * seconds_per_day), day, zone);
}

std::int64_t next_day_start(std::int64_t t, Zone zone)
{
	return next_start_of(t, day_of(t, zone) + 1, zone);
}

std::int64_t day_start(std::int64_t t, Zone zone)
{
	return std::min(start_of_day(day_of(t, zone), zone), t);
}

std::string day_name(std::int64_t t, Zone zone)
{
	std::int64_t day = day_of(t, zone);
	char text[24];
	if (day < first_shown_day || day > last_shown_day) {
		text[0] = '@';
		char *end = std::to_chars(
		    text + 1, text + sizeof text, day_start(t, zone))
		                .ptr;
		return {text, static_cast<std::size_t>(end - text)};
	}
	char *end = put_date(text, date_of(day));
	return {text, static_cast<std::size_t>(end - text)};
}

namespace {

// A change of the local clock: the first instant of the new offset.
struct Change {
	std::int64_t at, before, after;
};

// The first instant after lo whose offset is not offset, where lo has
// it and hi has not.
std::int64_t first_change(std::int64_t lo, std::int64_t hi, std::int64_t offset)
{
	while (hi - lo > 1) {
		std::int64_t mid = lo + (hi - lo) / 2;
		if (offset_at(mid) == offset)
			lo = mid;
		else
			hi = mid;
	}
	return hi;
}

// The changes of the local clock from from to to, oldest first, as many
// as fit: where its offset at the two ends and between them is the
// same, none; else the offset looked at every few hours, and each
// difference bisected to its second.  A zone's changes may lie days
// apart or hours apart; two that undo each other within one of those
// spans are not seen.
struct Changes {
	std::array<Change, 8> at;
	std::size_t count = 0;
};

Changes changes_between(std::int64_t from, std::int64_t to)
{
	constexpr std::int64_t look_every = std::int64_t{3} * 3600;
	Changes changes;
	std::int64_t offset = offset_at(from);
	std::int64_t middle = from + (to - from) / 2;
	if (offset_at(middle) == offset && offset_at(to) == offset)
		return changes;
	for (std::int64_t t = from; t < to;) {
		std::int64_t next = std::min(saturated_add(t, look_every), to);
		std::int64_t then = offset_at(next);
		while (then != offset && changes.count < changes.at.size()) {
			std::int64_t c = first_change(t, next, offset);
			std::int64_t now = offset_at(c);
			changes.at[changes.count++] = {c, offset, now};
			t = c;
			offset = now;
		}
		t = next;
		offset = then;
	}
	return changes;
}

} // namespace

std::int64_t next_offset_change(std::int64_t t, std::int64_t until)
{
	std::int64_t offset = offset_at(t);
	while (t < until) {
		std::int64_t next =
		    std::min(saturated_add(t, seconds_per_day), until);
		if (offset_at(next) != offset)
			return first_change(t, next, offset);
		t = next;
	}
	return until;
}

// An instant t shows wall where t + offset_at(t) = wall; offsets lie
// within a day and an hour of UTC, so t lies within as much of wall.
// Each offset in force there gives a candidate, kept where the clock
// shows wall at it.  Where none does, the change that jumps over wall
// gives the offsets either side.
WallInstants local_instants(std::int64_t wall)
{
	constexpr std::int64_t reach = std::int64_t{26} * 3600;
	std::int64_t from = saturated_add(wall, -reach);
	std::int64_t to = saturated_add(wall, reach);
	Changes changes = changes_between(from, to);
	const Change *first = changes.at.data();
	const Change *last = first + changes.count;
	std::int64_t offset_before = offset_at(from);
	WallInstants w;
	// Each offset in force there, and the instant it makes show wall.
	auto try_offset = [&](std::int64_t offset) {
		std::int64_t t = saturated_add(wall, -offset);
		if (offset_at(t) != offset ||
		    std::find(w.instants.begin(), w.instants.end(), t) !=
		        w.instants.end())
			return;
		if (w.instants.empty() || t > w.instants.back()) {
			w.instants.push_back(t);
			w.after = offset;
			if (w.instants.size() == 1)
				w.before = offset;
		} else {
			w.instants.insert(w.instants.begin(), t);
			w.before = offset;
		}
	};
	try_offset(offset_before);
	for (const Change *c = first; c != last; c++)
		try_offset(c->after);
	if (!w.instants.empty())
		return w;
	w.before = w.after = offset_before;
	for (const Change *c = first; c != last; c++)
		if (saturated_add(c->at - 1, c->before) < wall &&
		    saturated_add(c->at, c->after) > wall) {
			w.before = c->before;
			w.after = c->after;
		}
	return w;
}

} // namespace loginrec
