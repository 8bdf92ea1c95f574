// sessions: the login history paired into sessions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/messages.hpp"
#include "input/history.hpp"
#include "cli/options.hpp"
#include "recordio.hpp"

namespace loginrec {

// Sessions sessions shows: each filter that is set must hold.
struct SessionFilter {
	FieldFilter fields;
	// Sessions that overlap [since, until]; an open one lasts for ever.
	std::optional<std::int64_t> since;
	std::optional<std::int64_t> until;
	std::optional<std::int64_t> present; // sessions open at this time
	std::optional<std::size_t> limit;    // the first N of the output
	// Reboots, shutdowns and changes of the clock: shown among the
	// sessions, left out, or shown alone.
	enum class SystemRows {
		shown,
		left_out,
		alone
	} system = SystemRows::shown;
};

struct SessionsOptions {
	bool json = false;
	bool reverse = false; // oldest first
	bool no_layout_check = false;
	TableOptions table;
	// Empty: this host's, unless the file's times fit only the other.
	std::optional<recordio::ByteOrder> order;
	// Oldest first, as rotation leaves them; none: the history file.
	std::vector<std::string> files;
	SessionFilter filter;
};

CLI::App *add_sessions_command(CLI::App &app, SessionsOptions &options);
Outcome sessions(const SessionsOptions &options);

} // namespace loginrec
