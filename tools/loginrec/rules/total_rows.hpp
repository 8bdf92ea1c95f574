// The answer of usage as the rows it shows: the keys in their order,
// those of a two-part key grouped by the first part with a total for
// each group, the periods without a session filled in when asked, and
// only the largest kept when asked.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/totals.hpp"

namespace loginrec {

// A key's parts, one or two, as views of the totals' keys or of the
// names of the periods an answer fills in: a row costs no copy of them.
class RowParts {
public:
	RowParts() = default;
	explicit RowParts(std::string_view first) : views_{first}, count_(1) {}
	RowParts(std::string_view first, std::string_view second)
	    : views_{first, second}, count_(2)
	{}

	std::size_t size() const { return count_; }
	std::string_view operator[](std::size_t i) const { return views_[i]; }

private:
	std::array<std::string_view, 2> views_{};
	std::size_t count_ = 0;
};

struct TotalRow {
	// A group's total has its first part alone.
	RowParts parts;
	Tally tally;
	bool group_total = false;
};

// The rows, valid while the totals they were arranged from are.
struct TotalAnswer {
	std::vector<TotalRow> rows;
	// The keys, or for a two-part key the groups, left out by top.
	std::size_t left_out = 0;
	// The names of the periods filled in with zeros, which the rows
	// view; a deque keeps each where it was made.
	std::deque<std::string> filled_in;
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
