// Sessions as the sessions command prints them: a table row each, under
// a header, or one JSON object per line.
#pragma once

#include <cstddef>

#include "commands/sessions.hpp"
#include "base/io.hpp"
#include "rules/pairing.hpp"

namespace loginrec {

// "04:05" under a day, "3+04:05" from a day on, as last(1) shows them:
// days, hours and minutes; negative when the end was recorded before the
// start.  Room for 24 bytes.
char *put_duration(char *out, std::int64_t seconds);

class SessionPrinter {
public:
	explicit SessionPrinter(const SessionsOptions &options);

	void header(); // unless JSON or --no-header
	void session(const Session &s);

	bool failed() const { return out_.failed(); }
	bool finish() { return out_.finish(); }
	int error() const { return out_.error(); }

private:
	static constexpr std::size_t longest_row = 512;

	char *put_when(char *out, std::int64_t time) const;
	void row(const Session &s);
	void json(const Session &s);

	const SessionsOptions &options_;
	Output out_;
	std::size_t time_width_;
};

} // namespace loginrec
