// Which records and sessions a command shows: by their fields, and by
// the window of time they lie in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace loginrec {

// --line, --name and --host, each as often as wanted: a record matches
// when, for every field given, its bytes up to the terminating zero are
// exactly one of the values given.
struct FieldFilter {
	std::vector<std::string> lines, names, hosts;

	bool matches(const char *record) const;
};

// --since and --until, inclusive bounds on a time.
struct Window {
	std::optional<std::int64_t> since, until;

	bool holds(std::int64_t t) const
	{
		return (!since || t >= *since) && (!until || t <= *until);
	}
};

} // namespace loginrec
