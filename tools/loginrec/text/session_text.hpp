// Sessions as the sessions command prints them: a table row each, under
// a header, or one JSON object per line.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/output.hpp"
#include "rules/session.hpp"

namespace loginrec {

// How the sessions are shown: a table in UTC or the local zone, with a
// header or not, or JSON lines.
struct SessionFormat {
	bool json = false;
	bool header = true;
	bool local = false;
};

class SessionPrinter {
public:
	explicit SessionPrinter(SessionFormat format);

	void header(); // unless JSON or without one
	void session(const Session &s);

	bool failed() const { return out_.failed(); }
	Output &out() { return out_; }

private:
	static constexpr std::size_t longest_row = 512;

	char *put_when(char *out, std::int64_t time) const;
	void row(const Session &s);
	void json(const Session &s);

	SessionFormat format_;
	Output out_;
	std::size_t time_width_;
};

} // namespace loginrec
