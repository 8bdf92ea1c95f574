// Which sessions, boots and events the sessions command shows.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "rules/selection.hpp"
#include "rules/session.hpp"

namespace loginrec {

// --end, as often as wanted: the sessions and boots that ended one of
// the ways given, or are open or running.  An event has no end, and
// none matches.
struct EndFilter {
	std::vector<End> ends; // none: any

	bool matches(const Session &s) const
	{
		return ends.empty() ||
		    (!s.event &&
		        std::find(ends.begin(), ends.end(), s.end) !=
		            ends.end());
	}
};

struct SessionFilter {
	std::optional<std::int64_t> present; // sessions open at this time
	// Reboots, shutdowns and changes of the clock: shown among the
	// sessions, left out, or shown alone.
	enum class SystemRows {
		shown,
		left_out,
		alone
	} system = SystemRows::shown;
	EndFilter ends = {};
};

// Whether s is shown: its fields match, it overlaps the window (an open
// session lasts for ever, an event is an instant) and, when asked, it is
// open at the time present, and ends as asked.
bool shown_by(const Session &s, const SessionFilter &filter,
    const FieldFilter &fields, const Window &window);

} // namespace loginrec
