// usage: connect time from the login history, summed per user, per day,
// per line or per host, as the connect-time accounting tools answer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "input/history.hpp"
#include "base/messages.hpp"
#include "cli/options.hpp"
#include "recordio.hpp"

namespace loginrec {

struct UsageOptions {
	enum class By { user, day, line, host } by = By::user;
	bool json = false;
	TableOptions table;
	bool no_layout_check = false;
	std::optional<recordio::ByteOrder> order;
	std::vector<std::string> files; // oldest first; none: the history file
	FieldFilter fields;
	// The window each session is clipped to; open sessions count up to
	// until, or else to the newest record's time.
	std::optional<std::int64_t> since, until;
};

// More keys than this are refused rather than held.
inline constexpr std::size_t most_usage_keys = 65536;

CLI::App *add_usage_command(CLI::App &app, UsageOptions &options);
Outcome usage(const UsageOptions &options);

} // namespace loginrec
