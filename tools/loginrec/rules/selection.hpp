// Which records and sessions a command shows: by their fields, and by
// the window of time they lie in.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "rules/host_pattern.hpp"

namespace loginrec {

// --line, --name and --host, and --not-line, --not-name and --not-host,
// each as often as wanted: a record matches when, for every field
// given, its bytes up to the terminating zero are one of the values
// given, and are none of those given not to be.  A line or a name is
// matched exactly, a host as its pattern says.
struct FieldFilter {
	std::vector<std::string> lines = {}, names = {};
	std::vector<HostPattern> hosts = {};
	std::vector<std::string> not_lines = {}, not_names = {};
	std::vector<HostPattern> not_hosts = {};

	bool matches(const char *record) const;
};

// --since and --until, inclusive bounds on a time.  The one place a
// time or a span is judged against them.
struct Window {
	std::optional<std::int64_t> since, until;

	bool holds(std::int64_t t) const
	{
		return (!since || t >= *since) && (!until || t <= *until);
	}
	// Whether a span that begins at begin and ends at end meets the
	// window: it begins by the window's end and ends at or after its
	// start.  A span still going on ends at INT64_MAX.
	bool overlaps(std::int64_t begin, std::int64_t end) const
	{
		return (!until || begin <= *until) && (!since || end >= *since);
	}
	// The part of [start, end) that lies in the window, or none.
	std::optional<std::pair<std::int64_t, std::int64_t>> clip(
	    std::int64_t start, std::int64_t end) const
	{
		start = std::max(start, since.value_or(INT64_MIN));
		end = std::min(end, until.value_or(INT64_MAX));
		if (end <= start)
			return std::nullopt;
		return std::pair{start, end};
	}
	// Its start, or first where it has none; its end, or last.
	std::int64_t from(std::int64_t first) const
	{
		return since.value_or(first);
	}
	std::int64_t to(std::int64_t last) const
	{
		return until.value_or(last);
	}
	// A start after the end, which no time can meet.
	bool inverted() const { return since && until && *since > *until; }
};

// Which records list shows: those the fields and the window hold, and
// free slots (records with an empty name) only where asked.
struct RecordSelection {
	FieldFilter fields;
	Window window;
	bool free_slots = false;

	bool shows(const char *record, std::int64_t time) const;
	// Whether a free slot of zero bytes, as a hole of a file holds, is
	// shown.
	bool shows_zero_record() const;
};

} // namespace loginrec
