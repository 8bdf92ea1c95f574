#include "rules/totals.hpp"

#include <algorithm>
#include <climits>
#include <fmt/format.h>

#include "base/failure.hpp"
#include "recordio.hpp"

namespace loginrec {
namespace {

namespace layout = recordio::layout;

std::optional<std::int64_t> span(std::int64_t start, std::int64_t end)
{
	std::int64_t seconds = 0;
	if (__builtin_sub_overflow(end, start, &seconds))
		return std::nullopt;
	return seconds;
}

std::string_view key_field(TotalKey key, const char *record)
{
	const layout::Field &f = key == TotalKey::line ? layout::line
	    : key == TotalKey::host                    ? layout::host
	                                               : layout::name;
	return recordio::field_view(record, f);
}

} // namespace

void Tally::add(std::optional<std::int64_t> more)
{
	if (seconds && more &&
	    !__builtin_add_overflow(*seconds, *more, &*seconds))
		return;
	seconds.reset();
}

bool Totals::add(const Session &s, std::int64_t start, std::int64_t end)
{
	start = std::max(start, window_.since.value_or(INT64_MIN));
	end = std::min(end, window_.until.value_or(INT64_MAX));
	if (end <= start)
		return false;
	all_.add(span(start, end));
	all_.sessions++;
	if (key_ == TotalKey::day)
		count_days(start, end);
	else
		count(key_field(key_, record_of(s)), span(start, end), 1);
	return true;
}

// A session that spans midnight counts on each of its days: its first
// and last day at once, the whole days between them in bulk once every
// session is in, so that a session costs the same however many days it
// spans.
void Totals::count_days(std::int64_t start, std::int64_t end)
{
	std::int64_t first_end = next_day_start(start, zone_);
	if (end <= first_end) {
		count_on_day(start, span(start, end));
		return;
	}
	count_on_day(start, span(start, first_end));
	std::int64_t last_start = day_piece_start(end - 1, first_end);
	count_on_day(last_start, span(last_start, end));
	if (first_end == last_start)
		return;
	cover(first_end, true);
	cover(last_start, false);
	// Each point starts a day that is counted: past twice the keys'
	// bound (a day may come twice where the clock goes back over
	// midnight), there are more days than the bound.
	if (whole_days_.size() > 2 * most_usage_keys)
		fail_too_many_keys();
}

// Where the stretch of one day that holds t starts, not before floor, a
// day's start before t: the day's first instant, or a later one where the
// clock went back over midnight and the day came twice.
std::int64_t Totals::day_piece_start(std::int64_t t, std::int64_t floor) const
{
	std::int64_t piece = start_of_day(day_of(t, zone_), zone_);
	if (piece < floor || piece > t)
		piece = floor;
	for (std::int64_t next = next_day_start(piece, zone_); next <= t;
	     next = next_day_start(piece, zone_))
		piece = next;
	return piece;
}

void Totals::cover(std::int64_t at, bool starting)
{
	Covering &c = whole_days_[at];
	(starting ? c.starting : c.ending)++;
}

// Each day between two points is covered by as many sessions as the
// points before it say: its length counts that many times, each length
// found once.  Where the clock went back over midnight, the days of two
// sessions may have been found from different instants, and a point
// may cut a day in two: the sessions that go on past it are counted on
// that day once.
void Totals::count_whole_days()
{
	std::int64_t sessions = 0;
	std::string cut_day;
	for (auto it = whole_days_.begin(); it != whole_days_.end(); ++it) {
		sessions += it->second.starting - it->second.ending;
		auto next = std::next(it);
		if (next == whole_days_.end())
			break;
		if (sessions == 0) {
			cut_day.clear();
			continue;
		}
		for (std::int64_t day = it->first; day < next->first;) {
			std::int64_t natural_end = next_day_start(day, zone_);
			std::int64_t day_end =
			    std::min(natural_end, next->first);
			std::string name = day_name(day, zone_);
			std::int64_t new_sessions =
			    day == it->first && name == cut_day
			    ? it->second.starting
			    : sessions;
			std::optional<std::int64_t> seconds =
			    span(day, day_end);
			if (seconds &&
			    __builtin_mul_overflow(
			        *seconds, sessions, &*seconds))
				seconds.reset();
			count(name, seconds, new_sessions);
			cut_day = natural_end > day_end ? name : "";
			day = day_end;
		}
	}
	whole_days_.clear();
}

const std::map<std::string, Tally, std::less<>> &Totals::keys()
{
	count_whole_days();
	return keys_;
}

// The day's tally is kept at hand for the next session: sessions come in
// order of time, most of a day's together.
void Totals::count_on_day(std::int64_t t, std::optional<std::int64_t> seconds)
{
	std::int64_t day = day_of(t, zone_);
	if (last_day_tally_ == nullptr || day != last_day_) {
		last_day_tally_ = &tally_of(day_name(t, zone_));
		last_day_ = day;
	}
	last_day_tally_->add(seconds);
	last_day_tally_->sessions++;
}

void Totals::count(std::string_view key, std::optional<std::int64_t> seconds,
    std::int64_t sessions)
{
	Tally &t = tally_of(key);
	t.add(seconds);
	t.sessions += sessions;
}

Tally &Totals::tally_of(std::string_view key)
{
	auto it = keys_.find(key);
	if (it == keys_.end()) {
		if (keys_.size() >= most_usage_keys)
			fail_too_many_keys();
		it = keys_.emplace(std::string(key), Tally{}).first;
	}
	return it->second;
}

void Totals::fail_too_many_keys()
{
	fail_input(fmt::format(
	    "more than {} keys to sum up; narrow the window or the filters",
	    most_usage_keys));
}

} // namespace loginrec
