// usage's answer as people read it, a table with the connect time of
// each key (and bars for periods), or as JSON lines or CSV.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/output.hpp"
#include "rules/total_rows.hpp"
#include "text/print_style.hpp"

namespace loginrec {

struct TotalsFormat {
	const KeyParts &key;
	bool hours = false;   // totals as decimal hours, "20.12"
	bool seconds = false; // totals to the second, "04:05:06"
};

// The name of a part, as the header and JSON give it: "user", "day".
const char *part_name(TotalKey part);

// The answer in the style given; all is every session's total, the
// table's last row.
void print_totals(const TotalAnswer &answer, const Tally &all,
    const PrintStyle &style, const TotalsFormat &format, Output &out);

// What the totals leave out, or count in a way a reader may not expect,
// said on the standard error once the answer is out.
struct UsageNotes {
	std::int64_t backwards = 0; // sessions that end before they begin
	std::int64_t open = 0;      // sessions counted up to the newest record
	// Open sessions that begin at or after the newest record, as where
	// the clock was set back since, and so count nothing; how many of
	// them begin after it.
	std::int64_t open_too_late = 0, open_after = 0;
	std::int64_t newest = 0;
	// A fleet's, where each machine's open sessions count up to its own
	// newest record.
	bool newest_of_each = false;
	std::size_t left_out = 0; // keys or groups not shown, in (all)

	// Each a line for the standard error.
	std::vector<std::string> worded(
	    const TotalsFormat &format, const TimeStyle &time) const;
};

} // namespace loginrec
