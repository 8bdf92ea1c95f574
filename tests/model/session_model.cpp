#include "session_model.hpp"

#include <algorithm>
#include <iterator>

namespace model {
namespace {

bool system_event(const HistoryRecord &r)
{
	return r.line == "~" && (r.name == "reboot" || r.name == "shutdown");
}

// The clock before a change, and after: events that end nothing.
bool clock_event(const HistoryRecord &r)
{
	return r.line == "|" || r.line == "{" || r.line == "}";
}

// What ends the login at index i: the first later record on its line,
// or the first later reboot or shutdown, whichever comes first.
ExpectedSession session_of(
    const std::vector<HistoryRecord> &history, std::size_t i)
{
	const HistoryRecord &login = history[i];
	ExpectedSession s{login.name, login.line, login.host, login.time,
	    std::nullopt, "open", std::nullopt};
	for (std::size_t j = i + 1; j < history.size(); j++) {
		const HistoryRecord &r = history[j];
		if (system_event(r))
			s.end = r.name == "reboot" ? "crash" : "down";
		else if (r.line == login.line)
			s.end = r.name.empty() ? "logout" : "gone";
		else
			continue;
		s.logout = r.time;
		// A span past 64 bits has no duration.
		std::int64_t span = 0;
		if (!__builtin_sub_overflow(r.time, login.time, &span))
			s.duration = span;
		break;
	}
	return s;
}

// The boot a reboot at index i starts: up to the next shutdown (down) or
// reboot (crash), or still running.
ExpectedSession boot_of(
    const std::vector<HistoryRecord> &history, std::size_t i)
{
	const HistoryRecord &reboot = history[i];
	ExpectedSession s{reboot.name, reboot.line, reboot.host, reboot.time,
	    std::nullopt, "running", std::nullopt};
	for (std::size_t j = i + 1; j < history.size(); j++) {
		const HistoryRecord &r = history[j];
		if (!system_event(r))
			continue;
		s.end = r.name == "reboot" ? "crash" : "down";
		s.logout = r.time;
		std::int64_t span = 0;
		if (!__builtin_sub_overflow(r.time, reboot.time, &span))
			s.duration = span;
		break;
	}
	return s;
}

bool wanted(const ExpectedSession &s, const SessionQuery &q)
{
	if ((q.name && *q.name != s.name) || (q.line && *q.line != s.line))
		return false;
	if (!s.end) // a system event, an instant
		return !q.present && (!q.since || s.login >= *q.since) &&
		    (!q.until || s.login <= *q.until);
	bool open = !s.logout;
	if (q.present &&
	    (s.login > *q.present || (!open && *q.present >= *s.logout)))
		return false;
	if (q.until && s.login > *q.until)
		return false;
	return !q.since || open || *s.logout >= *q.since;
}

} // namespace

std::vector<ExpectedSession> expected_sessions(
    const std::vector<HistoryRecord> &history, const SessionQuery &query)
{
	std::vector<ExpectedSession> all;
	for (std::size_t i = 0; i < history.size(); i++) {
		const HistoryRecord &r = history[i];
		if (r.line == "~" && r.name == "reboot")
			all.push_back(boot_of(history, i));
		else if (r.line == "~" || clock_event(r))
			all.push_back({r.name, r.line, r.host, r.time,
			    std::nullopt, std::nullopt, std::nullopt});
		else if (r.line != "~" && !r.name.empty())
			all.push_back(session_of(history, i));
	}
	if (!query.reverse)
		std::reverse(all.begin(), all.end());
	std::vector<ExpectedSession> shown;
	std::copy_if(all.begin(), all.end(), std::back_inserter(shown),
	    [&](const ExpectedSession &s) { return wanted(s, query); });
	if (query.limit && shown.size() > *query.limit)
		shown.resize(*query.limit);
	return shown;
}

} // namespace model
