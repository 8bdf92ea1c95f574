// How a command prints what it finds, decided once from its command
// line: a table for people, with its header line or not, or for
// programs a line of JSON per item or a row of CSV under a header line;
// and its times.
#pragma once

#include <cstddef>
#include <optional>

#include "text/time_text.hpp"

namespace loginrec {

enum class Layout { table, json, csv };

struct PrintStyle {
	Layout layout = Layout::table;
	// The header line of a table or of CSV.
	bool header = true;
	TimeStyle time;
	bool seconds = false; // durations to the second, "04:05:06"
	// A fleet's run, whose items each show their machine: the width of
	// the table's MACHINE column.
	std::optional<std::size_t> machine_column;
};

// Whether the output is for programs, which are given every item.
inline bool for_programs(const PrintStyle &style)
{
	return style.layout != Layout::table;
}

} // namespace loginrec
