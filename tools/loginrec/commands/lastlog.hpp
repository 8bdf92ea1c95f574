// lastlog: each user's last login in the login history, as lastlog-style
// tools show it, and the users not seen since a time.
#pragma once

#include <cstdint>
#include <optional>

#include "cli/command.hpp"
#include "cli/options.hpp"

namespace loginrec {

// A run of lastlog, resolved from its command line.
struct LastlogRun {
	Reading reading;
	// Only the users whose last login came before it: --before.
	std::optional<std::int64_t> before;
};

Outcome lastlog(const LastlogRun &run);

extern const Command lastlog_command;

} // namespace loginrec
