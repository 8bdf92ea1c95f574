// How a command prints what it finds, decided once from its command
// line: a table for people, with its header line or not, or a line of
// JSON per item for programs; and its times.
#pragma once

#include "text/time_text.hpp"

namespace loginrec {

enum class Layout { table, json };

struct PrintStyle {
	Layout layout = Layout::table;
	// The table's header line: kept when the output is not a terminal,
	// since the columns mean nothing without it.
	bool header = true;
	TimeStyle time;
};

} // namespace loginrec
