#include "rules/totals.hpp"

#include <algorithm>
#include <climits>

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
	if (key_ != TotalKey::day) {
		count(key_field(key_, record_of(s)), start, end);
		return true;
	}
	// A session that spans midnight counts on each of its days.
	while (start < end) {
		std::int64_t next = next_day_start(start, zone_);
		std::int64_t piece_end = std::min(end, next);
		count(day_name(start, zone_), start, piece_end);
		start = piece_end;
	}
	return true;
}

void Totals::count(std::string_view key, std::int64_t start, std::int64_t end)
{
	auto it = keys_.find(key);
	if (it == keys_.end()) {
		if (keys_.size() >= most_usage_keys)
			fail_input("more than " +
			    std::to_string(most_usage_keys) +
			    " keys to sum up; narrow the window or the "
			    "filters");
		it = keys_.emplace(std::string(key), Tally{}).first;
	}
	it->second.add(span(start, end));
	it->second.sessions++;
}

} // namespace loginrec
