// sessions: the login history paired into sessions.
#pragma once

#include <cstddef>
#include <optional>

#include "cli/command.hpp"
#include "cli/options.hpp"
#include "input/history.hpp"
#include "rules/session_filter.hpp"

namespace loginrec {

// A run of sessions, resolved from its command line.
struct SessionsRun {
	// Oldest first, as rotation leaves them; none: the history file.
	Reading reading;
	SessionFilter filter;
	bool reverse = false;             // oldest first
	std::optional<std::size_t> limit; // the first N of the output
};

Outcome sessions(const SessionsRun &run);

extern const Command sessions_command;

} // namespace loginrec
