// usage: connect time from the login history, summed per user, day,
// week, month, line or host, or per two of them, as the connect-time
// accounting tools answer.
#pragma once

#include <optional>
#include <vector>

#include "base/failure.hpp"
#include "cli/options.hpp"
#include "rules/totals.hpp"

namespace loginrec {

struct UsageOptions {
	std::vector<TotalKey> by = {TotalKey::user}; // one part or two
	bool json = false;
	bool zeros = false; // periods without a session too
	bool hours = false; // totals in decimal hours
	std::optional<std::size_t> top;
	// Its window is the one each session is clipped to; open sessions
	// count up to its end, or else to the newest record's time.
	ReadingOptions reading;
};

CLI::App *add_usage_command(CLI::App &app, UsageOptions &options);
Outcome usage(const UsageOptions &options);

} // namespace loginrec
