// usage's answer as people read it, a table with the connect time of
// each key (and bars for periods), or as JSON lines.
#pragma once

#include <vector>

#include "base/output.hpp"
#include "rules/total_rows.hpp"

namespace loginrec {

struct TotalsFormat {
	std::vector<TotalKey> parts;
	bool json = false;
	bool hours = false; // totals as decimal hours, "20.12"
	bool no_header = false;
};

// The name of a part, as the header and JSON give it: "user", "day".
const char *part_name(TotalKey part);

// all is every session's total, the table's last row.
void print_totals(const TotalAnswer &answer, const Tally &all,
    const TotalsFormat &format, Output &out);

} // namespace loginrec
