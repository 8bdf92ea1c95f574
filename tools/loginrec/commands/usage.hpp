// usage: connect time from the login history, summed per user, day,
// week, month, line, host or hour of the day, or per two of them: each
// session clipped to the window, its seconds added to its key's total,
// and every session's total at the end.
#pragma once

#include <optional>
#include <vector>

#include "cli/command.hpp"
#include "cli/options.hpp"
#include "rules/totals.hpp"
#include "text/totals_text.hpp"

namespace loginrec {

// A run of usage, resolved from its command line.
struct UsageRun {
	// Its window is the one each session is clipped to; open sessions
	// count up to its end, or else to the newest record's time.
	Reading reading;
	KeyParts key;       // what the totals are per: --by
	bool hours = false; // totals as decimal hours
	bool zeros = false; // periods without a session too
	std::optional<std::size_t> top;
	EndFilter ends; // only sessions that ended so
};

Outcome usage(const UsageRun &run);

extern const Command usage_command;

} // namespace loginrec
