// A second, deliberately plain account of how a login history pairs
// into sessions, to hold the sessions command against: every record is
// kept, and each login looks ahead for what ends it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace model {

struct HistoryRecord {
	std::string line, name, host;
	std::int64_t time = 0;
};

struct ExpectedSession {
	std::string name, line, host;
	std::int64_t login = 0;
	std::optional<std::int64_t> logout;
	std::optional<std::string> end; // none for a system event
	std::optional<std::int64_t> duration;

	bool operator==(const ExpectedSession &) const = default;
};

struct SessionQuery {
	bool reverse = false;
	std::optional<std::string> name, line;
	std::optional<std::int64_t> since, until, present;
	std::optional<std::size_t> limit;
};

// The sessions and events of a history given oldest record first, in
// the order and with the filters of the query.
std::vector<ExpectedSession> expected_sessions(
    const std::vector<HistoryRecord> &history, const SessionQuery &query);

} // namespace model
