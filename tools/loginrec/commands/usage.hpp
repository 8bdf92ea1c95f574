// usage: connect time from the login history, summed per user, per day,
// per line or per host, as the connect-time accounting tools answer.
#pragma once

#include "base/failure.hpp"
#include "cli/options.hpp"
#include "rules/totals.hpp"

namespace loginrec {

struct UsageOptions {
	TotalKey by = TotalKey::user;
	bool json = false;
	// Its window is the one each session is clipped to; open sessions
	// count up to its end, or else to the newest record's time.
	ReadingOptions reading;
};

CLI::App *add_usage_command(CLI::App &app, UsageOptions &options);
Outcome usage(const UsageOptions &options);

} // namespace loginrec
