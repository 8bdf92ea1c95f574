// The answer of usage as the rows it shows: the keys in their order,
// those of a two-part key grouped by the first part with a total for
// each group, the periods without a session filled in when asked, and
// only the largest kept when asked.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "rules/totals.hpp"

namespace loginrec {

struct TotalRow {
	// A key's parts, one or two; a group's total has its first alone.
	std::vector<std::string> parts;
	Tally tally;
	bool group_total = false;
};

struct TotalAnswer {
	std::vector<TotalRow> rows;
	// The keys, or for a two-part key the groups, left out by top.
	std::size_t left_out = 0;
};

struct Arrangement {
	const KeyParts &key;
	// Periods without a session shown from the first to the last of the
	// answer, or of the window's ends where it has them.
	bool zeros = false;
	std::optional<std::size_t>
	    top; // only the largest of the keys or groups
	Window window;
	Zone zone = Zone::utc;
};

// Throws an input failure when the periods to fill in pass the keys'
// bound.
TotalAnswer arrange(Totals &totals, const Arrangement &how);

} // namespace loginrec
