// sessions: the login history paired into sessions.
#pragma once

#include <cstddef>
#include <optional>

#include "base/failure.hpp"
#include "cli/options.hpp"
#include "rules/session_filter.hpp"

namespace loginrec {

struct SessionsOptions {
	bool json = false;
	bool reverse = false; // oldest first
	// Oldest first, as rotation leaves them; none: the history file.
	ReadingOptions reading;
	SessionFilter filter;
	std::optional<std::size_t> limit; // the first N of the output
};

CLI::App *add_sessions_command(CLI::App &app, SessionsOptions &options);
Outcome sessions(const SessionsOptions &options);

} // namespace loginrec
