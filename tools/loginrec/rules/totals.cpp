#include "rules/totals.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <fmt/format.h>
#include <iterator>
#include <utility>
#include <vector>

#include "base/failure.hpp"
#include "recordio/field_scan.hpp"
#include "recordio/recordio.hpp"
#include "rules/hours.hpp"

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

std::optional<std::int64_t> times(
    std::optional<std::int64_t> seconds, std::int64_t sessions)
{
	if (seconds && __builtin_mul_overflow(*seconds, sessions, &*seconds))
		seconds.reset();
	return seconds;
}

const layout::Field &field_of(TotalKey part)
{
	return part == TotalKey::line ? layout::line
	    : part == TotalKey::host  ? layout::host
	                              : layout::name;
}

// A place among places for hash, from its high bits.
std::size_t place_of(std::uint64_t hash, std::size_t places)
{
	return static_cast<std::size_t>(
	    (hash * 0x9e3779b97f4a7c15U >> 32) % places);
}

} // namespace

std::optional<Period> period_of(TotalKey part)
{
	switch (part) {
	case TotalKey::day:
		return Period::day;
	case TotalKey::week:
		return Period::week;
	case TotalKey::month:
		return Period::month;
	case TotalKey::user:
	case TotalKey::line:
	case TotalKey::host:
	case TotalKey::hour:
	case TotalKey::machine:
		break;
	}
	return std::nullopt;
}

bool is_field(TotalKey part)
{
	return part == TotalKey::user || part == TotalKey::line ||
	    part == TotalKey::host;
}

bool in_time_order(TotalKey part)
{
	return part == TotalKey::hour || period_of(part);
}

std::optional<std::size_t> KeyParts::period_part() const
{
	for (std::size_t i = 0; i < parts.size(); i++)
		if (period_of(parts[i]))
			return i;
	return std::nullopt;
}

std::optional<std::size_t> KeyParts::timed_part() const
{
	for (std::size_t i = 0; i < parts.size(); i++)
		if (in_time_order(parts[i]))
			return i;
	return std::nullopt;
}

void Tally::add(std::optional<std::int64_t> more)
{
	if (seconds && more &&
	    !__builtin_add_overflow(*seconds, *more, &*seconds))
		return;
	seconds.reset();
}

Totals::Totals(
    const KeyParts &key, const Window &window, Zone zone, std::size_t most_keys)
    : key_(key), group_key_{{key.parts.front()}}, window_(window), zone_(zone),
      most_keys_(most_keys)
{
	for (std::size_t i = 0; i < key_.size(); i++)
		if (auto p = period_of(key_[i]))
			periods_.push_back(*p);
		else if (key_[i] == TotalKey::hour)
			hour_part_ = i;
	if (key_.size() == 2)
		groups_ = std::make_unique<Totals>(
		    group_key_, window_, zone_, most_keys_);
}

void Totals::from_machine(std::string_view name)
{
	machine_ = name;
	last_tally_ = nullptr;
	if (groups_)
		groups_->from_machine(name);
}

const Keys *Totals::groups()
{
	return groups_ ? &groups_->keys() : nullptr;
}

bool Totals::add(const Session &s, std::int64_t from, std::int64_t to)
{
	auto clipped = window_.clip(from, to);
	if (!clipped)
		return false;
	auto [start, end] = *clipped;
	if (groups_)
		groups_->add(s, from, to);
	all_.add(span(start, end));
	all_.sessions++;
	counted_ = counted_ ? Counted{std::min(counted_->first, start),
	                          std::max(counted_->last, end - 1)}
	                    : Counted{start, end - 1};
	const char *record = record_of(s);
	if (hour_part_) {
		count_hours(fields_of(record), start, end);
		return true;
	}
	if (!periods_.empty()) {
		count_pieces(fields_of(record), start, end);
		return true;
	}
	// The common key, a field alone, is looked up as it lies in the
	// record.
	Tally &t = key_.size() == 1 && is_field(key_[0])
	    ? tally_of(record, field_of(key_[0]))
	    : tally_of(fields_of(record));
	t.add(span(start, end));
	t.sessions++;
	return true;
}

Key Totals::fields_of(const char *record) const
{
	Key fields;
	std::string *next = &fields.first;
	for (TotalKey part : key_.parts)
		if (is_field(part) || part == TotalKey::machine) {
			*next = part == TotalKey::machine
			    ? machine_
			    : recordio::field_view(record, field_of(part));
			next = &fields.second;
		}
	return fields;
}

Key Totals::key_at(const Key &fields, std::int64_t t) const
{
	const std::string *field = &fields.first;
	Key key;
	for (std::size_t i = 0; i < key_.size(); i++) {
		std::string &part = i == 0 ? key.first : key.second;
		if (auto p = period_of(key_[i])) {
			part = period_name(t, *p, zone_);
			continue;
		}
		if (key_[i] == TotalKey::hour)
			continue;
		part = *field;
		field = &fields.second;
	}
	return key;
}

// Where the piece of a session that holds t ends: the first change of
// any of the key's periods after it.
std::int64_t Totals::next_cut(std::int64_t t) const
{
	std::int64_t cut = INT64_MAX;
	for (Period p : periods_)
		cut = std::min(cut, next_period_start(t, p, zone_));
	return cut;
}

// Where the piece that holds t starts, not before floor, itself a cut
// before t: the latest start of the periods that hold t, or a later one
// where the clock went back over midnight and a day came twice.
std::int64_t Totals::piece_start(std::int64_t t, std::int64_t floor) const
{
	std::int64_t piece = floor;
	for (Period p : periods_) {
		std::int64_t start =
		    start_of_day(period_first_day(day_of(t, zone_), p), zone_);
		if (start <= t)
			piece = std::max(piece, start);
	}
	for (std::int64_t next = next_cut(piece); next <= t;
	     next = next_cut(piece))
		piece = next;
	return piece;
}

// A session that spans a change of period counts in each period: its
// first and last pieces at once, the whole pieces between them in bulk
// once every session is in, so that a session costs the same however
// many periods it spans.
void Totals::count_pieces(
    const Key &fields, std::int64_t start, std::int64_t end)
{
	std::int64_t first_end = next_cut(start);
	if (end <= first_end) {
		count_piece(fields, start, span(start, end));
		return;
	}
	count_piece(fields, start, span(start, first_end));
	std::int64_t last_start = piece_start(end - 1, first_end);
	count_piece(fields, last_start, span(last_start, end));
	if (first_end == last_start)
		return;
	cover(fields, first_end, true);
	cover(fields, last_start, false);
}

void Totals::count_piece(
    const Key &fields, std::int64_t t, std::optional<std::int64_t> seconds)
{
	std::int64_t day = day_of(t, zone_);
	if (last_tally_ == nullptr || day != last_day_ ||
	    fields != last_fields_) {
		last_tally_ = &tally_of(key_at(fields, t));
		last_day_ = day;
		last_fields_ = fields;
	}
	last_tally_->add(seconds);
	last_tally_->sessions++;
}

// Each hour of the day the session has time in counts it once.  On the
// local clock a session costs a look at each of its days, bounded over
// the run as the keys are.
void Totals::count_hours(
    const Key &fields, std::int64_t start, std::int64_t end)
{
	std::optional<std::int64_t> length = span(start, end);
	if (zone_ == Zone::local) {
		days_looked_ = saturated_add(days_looked_,
		    length ? *length / seconds_per_day + 1 : INT64_MAX);
		if (days_looked_ > static_cast<std::int64_t>(16 * most_keys_))
			fail_input(
			    fmt::format("sessions of more than {} days to "
			                "count by the hour of the local "
			                "clock; narrow the window or the "
			                "filters",
			        16 * most_keys_));
	}
	if (!length) {
		for (std::size_t h = 0; h < 24; h++)
			count_piece_at_hour(fields, h, std::nullopt);
		return;
	}
	HourSeconds hours = seconds_per_hour(start, end, zone_);
	for (std::size_t h = 0; h < hours.size(); h++)
		if (hours[h] > 0)
			count_piece_at_hour(fields, h, hours[h]);
}

void Totals::count_piece_at_hour(
    const Key &fields, std::size_t hour, std::optional<std::int64_t> seconds)
{
	Key key = key_at(fields, 0);
	(*hour_part_ == 0 ? key.first : key.second) = hour_name(hour);
	Tally &t = tally_of(key);
	t.add(seconds);
	t.sessions++;
}

void Totals::cover(const Key &fields, std::int64_t at, bool starting)
{
	auto [point, is_new] = whole_pieces_[fields].try_emplace(at);
	(starting ? point->second.starting : point->second.ending)++;
	// Each point starts a piece that is counted: past twice the keys'
	// bound (a day may come twice where the clock goes back over
	// midnight), there are more keys than the bound.
	if (is_new && ++whole_points_ > 2 * most_keys_)
		fail_too_many_keys();
}

// Each piece between two points is covered by as many sessions as the
// points before it say: its length counts that many times, each length
// found once.  Where the clock went back over midnight, the periods of
// two sessions may have been found from different instants, and a point
// may cut a piece in two: the sessions that go on past it are counted in
// that period once.
void Totals::count_whole_pieces()
{
	for (const auto &[fields, points] : whole_pieces_) {
		std::int64_t sessions = 0;
		std::optional<Key> cut_key;
		for (auto it = points.begin(); it != points.end(); ++it) {
			sessions += it->second.starting - it->second.ending;
			auto next = std::next(it);
			if (next == points.end())
				break;
			if (sessions == 0) {
				cut_key.reset();
				continue;
			}
			for (std::int64_t piece = it->first;
			     piece < next->first;) {
				std::int64_t natural_end = next_cut(piece);
				std::int64_t piece_end =
				    std::min(natural_end, next->first);
				Key key = key_at(fields, piece);
				Tally &t = tally_of(key);
				t.add(times(span(piece, piece_end), sessions));
				t.sessions +=
				    piece == it->first && key == cut_key
				    ? it->second.starting
				    : sessions;
				if (natural_end > piece_end)
					cut_key = key;
				else
					cut_key.reset();
				piece = piece_end;
			}
		}
	}
	whole_pieces_.clear();
	whole_points_ = 0;
}

const Keys &Totals::keys()
{
	count_whole_pieces();
	return keys_;
}

Tally &Totals::tally_of(const char *record, const layout::Field &f)
{
	std::array<std::uint64_t, 2> words = recordio::text_words(record, f);
	FoundField &found = found_fields_[place_of(
	    words[0] ^ words[1] * 0x9e3779b97f4a7c15U, found_fields_.size())];
	if (found.tally != nullptr && found.words == words)
		return *found.tally;
	std::string_view text = recordio::field_view(record, f);
	auto it = keys_.find(text);
	if (it == keys_.end())
		it = added(Key{std::string(text), {}});
	found = {words, &it->second};
	return it->second;
}

Tally &Totals::tally_of(const Key &key)
{
	std::hash<std::string_view> hash;
	FoundKey &found = found_keys_[place_of(
	    hash(key.first) * 31 + hash(key.second), found_keys_.size())];
	if (found.key != nullptr && *found.key == key)
		return *found.tally;
	auto it = keys_.find(key);
	if (it == keys_.end())
		it = added(key);
	found = {&it->first, &it->second};
	return it->second;
}

// The groups of a two-part key are held as its pairs are, and count
// against the same bound, so that the bound is one of memory.
Keys::iterator Totals::added(Key key)
{
	std::size_t held = keys_.size() + (groups_ ? groups_->keys_.size() : 0);
	if (held >= most_keys_)
		fail_too_many_keys();
	return keys_.emplace(std::move(key), Tally{}).first;
}

void Totals::fail_too_many_keys() const
{
	fail_input(fmt::format(
	    "more than {} keys to sum up; narrow the window or the filters",
	    most_keys_));
}

} // namespace loginrec
